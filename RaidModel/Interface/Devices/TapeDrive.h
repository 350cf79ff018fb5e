#pragma once
// TapeDrive: a tape drive (peripheral type 1). It carries nothing beyond PhysicalDevice.

#include "RaidModel/Interface/Devices/PhysicalDevice.h"

STOR_NAMESPACE_BEGIN

class TapeDrive : public PhysicalDevice {
 public:
  TapeDrive();
  TapeDrive(Adapter* adapter, Channel* channel, unsigned long deviceID, const char* vendor, const char* model,
            const char* serialNumber, const char* firmwareLevel, const char* fruNumber);
  TapeDrive(const TapeDrive& other);
  TapeDrive(Adapter* adapter, Channel* channel, SimpleXmlParser& parser);
  ~TapeDrive() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;

  using PhysicalDevice::build;
  // Reads the device's element and everything inside it.
  virtual void build(SimpleXmlParser& parser);
};

STOR_NAMESPACE_END
