#pragma once
// CDROMDrive: a CD/DVD drive (peripheral type 5). It carries nothing beyond PhysicalDevice.

#include "RaidModel/Interface/Devices/PhysicalDevice.h"

STOR_NAMESPACE_BEGIN

class CDROMDrive : public PhysicalDevice {
 public:
  CDROMDrive();
  CDROMDrive(Adapter* adapter, Channel* channel, unsigned long deviceID, const char* vendor, const char* model,
             const char* serialNumber, const char* firmwareLevel, const char* fruNumber);
  CDROMDrive(const CDROMDrive& other);
  // Assigns as the base does: it has no fields of its own.
  CDROMDrive& operator=(const CDROMDrive& other) = default;
  CDROMDrive(Adapter* adapter, Channel* channel, SimpleXmlParser& parser);
  ~CDROMDrive() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;

  using PhysicalDevice::build;
  // Reads the device's element and everything inside it.
  virtual void build(SimpleXmlParser& parser);
};

STOR_NAMESPACE_END
