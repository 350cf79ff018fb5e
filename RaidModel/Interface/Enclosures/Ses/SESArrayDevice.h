#pragma once
// SESArrayDevice: an array device slot element (type 0x17) of an SES-2
// enclosure.

#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"

STOR_NAMESPACE_BEGIN

class SESArrayDevice : public SESElement {
 public:
  SESArrayDevice(unsigned long status, std::string descriptor);
  ~SESArrayDevice() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  void writeTo(Writer* writer) const override;
  void build() override;

  unsigned int protocolIdentifier;

 protected:
  // build() from values read with elementAttributeTable().
  void applySlotAttributes(const XmlAttributeValues& values);
};

STOR_NAMESPACE_END
