#pragma once
// The devices a controller's channels carry that the system only shows and
// passes commands to: optical drives, tape drives and every other peripheral
// type. One template gives each object-model class the family's three SCSI
// fields, its attributes, and identify and pass-through through the device's
// attachment (QelPhysicalDeviceAttach); the members differ only in names.

#include <cstdint>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Devices/QelAttachmentCall.h"
#include "RaidModel/Interface/Devices/CDROMDrive.h"
#include "RaidModel/Interface/Devices/OtherDevice.h"
#include "RaidModel/Interface/Devices/TapeDrive.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

// Names: `name`, the destructor's tracer, the two operations' tracers and
// the text written when the device has no attachment.
template <class Base, class Names>
class QelShownDevice : public Base {
 public:
  template <class... TypeArgument>
  QelShownDevice(QelAdapter* adapter, Channel* channel, unsigned long deviceId, TypeArgument... type)
      : Base(adapter, channel, deviceId, type..., "", "", "", "", "") {
    if (Names::constructorTrace != nullptr) {
      StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, Names::constructorTrace);
    }
  }
  ~QelShownDevice() override {
    StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, Names::destructorTrace);
  }
  QelShownDevice(const QelShownDevice&) = delete;
  QelShownDevice& operator=(const QelShownDevice&) = delete;

  bool isInstanceOf(const char* name) const override {
    return isClassName(name, Names::name) || Base::isInstanceOf(name);
  }
  const char* typeName() const override { return Names::name; }
  void writeTo(Writer* writer) const override {
    Base::writeTo(writer);
    writer->writeULong("scsiID", scsiID);
    writer->writeULong("scsiLUN", scsiLUN);
    writer->writeULong("scsiDeviceType", scsiDeviceType);
  }
  Ret scsiPassThruCommand(SCSICommand& command) override {
    return qelAttachmentCall(*this, Names::passThruTrace, Names::missingText,
                             [&](QelPhysicalDeviceAttach& attach, Ret& ret) { attach.doScsiPassThru(command, ret); });
  }
  Ret identifyDevice(bool on) override {
    return qelAttachmentCall(*this, Names::identifyTrace, Names::missingText,
                             [&](QelPhysicalDeviceAttach& attach, Ret& ret) { attach.identifyDevice(on, ret); });
  }

  uint64_t scsiID = 0;
  uint64_t scsiLUN = 0;
  uint64_t scsiDeviceType = 0;
};

struct QelCDROMDriveNames {
  static constexpr const char* name = "QelCDROMDrive";
  static constexpr const char* constructorTrace = "QelCDROMDrive::QelCDROMDrive(QelAdapter *, ...)";
  static constexpr const char* destructorTrace = "QelCDROMDrive::~QelCDROMDrive()";
  static constexpr const char* identifyTrace = "QelCDROMDrive::identifyDevice(bool)";
  static constexpr const char* passThruTrace = "QelCDROMDrive::scsiPassThruCommand()";
  static constexpr const char* missingText = "pAttach==NULL";
};
struct QelTapeDriveNames {
  static constexpr const char* name = "QelTapeDrive";
  static constexpr const char* constructorTrace = "QelTapeDrive::QelTapeDrive(QelAdapter *, ...)";
  static constexpr const char* destructorTrace = "QelTapeDrive::~QelTapeDrive";
  static constexpr const char* identifyTrace = "QelTapeDrive::identifyDevice(bool)";
  static constexpr const char* passThruTrace = "QelTapeDrive::scsiPassThruCommand()";
  static constexpr const char* missingText = "TapeDrive object had no attachment";
};
struct QelOtherDeviceNames {
  static constexpr const char* name = "QelOtherDevice";
  static constexpr const char* constructorTrace = nullptr;
  static constexpr const char* destructorTrace = "QelOtherDevice::~QelOtherDevice()";
  static constexpr const char* identifyTrace = "QelOtherDevice::identifyDevice(bool)";
  static constexpr const char* passThruTrace = "QelOtherDevice::scsiPassThruCommand()";
  static constexpr const char* missingText = "OtherDevice object had no attachment";
};

// QelCDROMDrive(adapter, channel, deviceId), QelTapeDrive(adapter, channel,
// deviceId), QelOtherDevice(adapter, channel, deviceId, type).
using QelCDROMDrive = QelShownDevice<CDROMDrive, QelCDROMDriveNames>;
using QelTapeDrive = QelShownDevice<TapeDrive, QelTapeDriveNames>;
using QelOtherDevice = QelShownDevice<OtherDevice, QelOtherDeviceNames>;

STOR_NAMESPACE_END
