#pragma once
// SESDevice: a device slot element (type 1) of an SES-2 enclosure.

#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"

STOR_NAMESPACE_BEGIN

class SESDevice : public SESElement {
 public:
  SESDevice(unsigned long status, std::string descriptor);
  ~SESDevice() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  void writeTo(Writer* writer) const override;
  void build() override;

  // Status byte 1, the slot address; 0x7fffffff for the start status 6 of an
  // element read from XML.
  virtual unsigned long getSlotAddress() const;
  virtual unsigned int getProtocolIdentifier() const;

  unsigned int protocolIdentifier;

 protected:
  // build() from values read with elementAttributeTable().
  void applySlotAttributes(const XmlAttributeValues& values);
};

STOR_NAMESPACE_END
