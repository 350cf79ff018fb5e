#pragma once
// OtherDevice: any other peripheral (printer, scanner, medium changer, removable drive ...); its element name follows
// its device type. It carries nothing beyond PhysicalDevice.

#include "RaidModel/Interface/Devices/PhysicalDevice.h"

STOR_NAMESPACE_BEGIN

class OtherDevice : public PhysicalDevice {
 public:
  OtherDevice();
  OtherDevice(Adapter* adapter, Channel* channel, unsigned long deviceID, EnumPhysicalDeviceType type,
              const char* vendor, const char* model, const char* serialNumber, const char* firmwareLevel,
              const char* fruNumber);
  OtherDevice(const OtherDevice& other);
  OtherDevice(Adapter* adapter, Channel* channel, SimpleXmlParser& parser);
  ~OtherDevice() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;

  using PhysicalDevice::build;
  // Reads the device's element and everything inside it.
  virtual void build(SimpleXmlParser& parser);
};

STOR_NAMESPACE_END
