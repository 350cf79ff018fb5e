#pragma once
// SaftePowerSupply: a power supply of a SAF-TE enclosure with its SAF-TE status byte.

#include "RaidModel/Interface/Enclosures/Safte/EnclosureItem.h"

STOR_NAMESPACE_BEGIN

class SimpleXmlParser;

class SaftePowerSupply : public EnclosureItem {
 public:
  // The SAF-TE status byte, stored as the enclosure reports it.
  enum STATUS : int {};

  SaftePowerSupply(Enclosure* enclosure, STATUS status, unsigned long number);
  SaftePowerSupply(Enclosure* enclosure, unsigned long number, SimpleXmlParser& parser);
  ~SaftePowerSupply() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;
  void writeToXML(Writer* writer) const override;
  using EnclosureItem::build;
  // Collects the element's attributes and reads them.
  virtual void build(SimpleXmlParser& parser);

  STATUS powerSupplyStatus;
};

STOR_NAMESPACE_END
