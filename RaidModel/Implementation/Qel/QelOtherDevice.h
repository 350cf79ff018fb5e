#pragma once
// QelOtherDevice: any other peripheral type on a channel of a controller of the family. The system
// only shows it and passes commands to it; identify and SCSI pass-through go
// through its attachment (QelPhysicalDeviceAttach).

#include <cstdint>

#include "RaidModel/Interface/OtherDevice.h"

STOR_NAMESPACE_BEGIN

class QelAdapter;

class QelOtherDevice : public OtherDevice {
 public:
  QelOtherDevice(QelAdapter* adapter, Channel* channel, unsigned long deviceId, EnumPhysicalDeviceType type);
  ~QelOtherDevice() override;
  QelOtherDevice(const QelOtherDevice&) = delete;
  QelOtherDevice& operator=(const QelOtherDevice&) = delete;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  void writeTo(Writer* writer) const override;
  Ret scsiPassThruCommand(SCSICommand& command) override;
  Ret identifyDevice(bool on) override;

  uint64_t scsiID = 0;
  uint64_t scsiLUN = 0;
  uint64_t scsiDeviceType = 0;
};

STOR_NAMESPACE_END
