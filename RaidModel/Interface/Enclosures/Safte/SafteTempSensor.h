#pragma once
// SafteTempSensor: a temperature sensor of a SAF-TE enclosure: degrees and the out-of-range flag.

#include "RaidModel/Interface/Enclosures/Safte/EnclosureItem.h"

STOR_NAMESPACE_BEGIN

class SimpleXmlParser;

class SafteTempSensor : public EnclosureItem {
 public:
  SafteTempSensor(Enclosure* enclosure, int temperature, bool outOfRange, unsigned long number);
  SafteTempSensor(Enclosure* enclosure, unsigned long number, SimpleXmlParser& parser);
  ~SafteTempSensor() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;
  void writeToXML(Writer* writer) const override;
  using EnclosureItem::build;
  // Collects the element's attributes and reads them.
  virtual void build(SimpleXmlParser& parser);
  // The SAF-TE temperature byte carries an offset of 10.
  void setTemperature(unsigned char raw);

  int temperature;
  bool outOfRange;
};

STOR_NAMESPACE_END
