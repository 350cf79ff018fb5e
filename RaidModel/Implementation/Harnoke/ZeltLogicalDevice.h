#pragma once
// A logical device as the tiering driver lists it: a device that pools can be
// built from.

#include <stdint.h>

#include "RaidModel/Implementation/Harnoke/JovIoctlRecords.h"
#include "RaidModel/Interface/Tiering/LogicalDevice.h"

STOR_NAMESPACE_BEGIN

class ZeltLogicalDevice : public LogicalDevice {
 public:
  ZeltLogicalDevice();
  ZeltLogicalDevice(const ZeltLogicalDevice& other);
  ZeltLogicalDevice& operator=(const ZeltLogicalDevice&) = delete;
  ~ZeltLogicalDevice() override;

  // The device of record `index` of the logical-device reply.
  static ZeltLogicalDevice* build(_JOV_IOCTL_DEVICES_BUFFER* buffer, unsigned index);

  virtual const char* getLogicalDeviceName() const { return name; }
  virtual const char* getSerialNum() const { return serialNum; }
  virtual const char* getWwid() const { return wwid; }
  const char* getVendor() const { return vendor; }
  const char* getModel() const { return model; }
  uint64_t getLdCapacity() const { return capacity; }
  uint32_t getDeviceNumber() const { return deviceNumber; }
  uint32_t getDeviceType() const { return deviceType; }
  uint32_t getDeviceProp() const { return deviceProp; }
  uint32_t getInterfaceType() const { return interfaceType; }
  uint32_t getStatus() const { return status; }
  bool hasPartition() const { return partition; }
  bool isBootable() const { return bootable; }
  bool isUsedByVandrellPro() const { return usedByVandrellPro; }
  bool isOffline() const { return offline; }
  bool isOnline() const { return online; }
  bool isSubOptimal() const { return subOptimal; }

  static constexpr size_t kNameSize = 32, kSerialSize = 64, kWwidSize = 8, kVendorSize = 32, kModelSize = 32;

  char* name;       // owned, kNameSize bytes
  char* serialNum;  // owned, kSerialSize bytes
  char* wwid;       // owned, kWwidSize bytes
  char* vendor;     // owned, kVendorSize bytes
  char* model;      // owned, kModelSize bytes
  uint64_t capacity;  // sectors
  uint32_t deviceNumber;
  uint32_t deviceType;
  uint32_t deviceProp;
  uint32_t interfaceType;
  uint32_t status;
  bool partition;
  bool bootable;
  bool usedByVandrellPro;
  bool offline;
  bool online;
  bool subOptimal;
};

STOR_NAMESPACE_END
