/*
 * Gives devices of other types the same two requests, SCSI pass-through and identify, and writes
 * their SCSI address after the inherited fields. The device type comes from the creator and goes
 * straight to the base class.
 */
#include "RaidModel/Implementation/Qel/QelOtherDevice.h"

#include "RaidLib/Util/StorDebug.h"
#include "RaidLib/Util/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/QelAdapter.h"
#include "RaidModel/Implementation/Qel/QelAttachmentCall.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

QelOtherDevice::QelOtherDevice(QelAdapter* adapter, Channel* channel, unsigned long deviceId, EnumPhysicalDeviceType type)
    : OtherDevice(adapter, channel, deviceId, type, "", "", "", "", "") {}

QelOtherDevice::~QelOtherDevice() { StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "QelOtherDevice::~QelOtherDevice()"); }

// A match on the own name ends the test; any other name is left to the base class.
bool QelOtherDevice::isInstanceOf(const char* name) const {
  return isClassName(name, "QelOtherDevice") || OtherDevice::isInstanceOf(name);
}

const char* QelOtherDevice::typeName() const { return "QelOtherDevice"; }

void QelOtherDevice::writeTo(Writer* writer) const {
  OtherDevice::writeTo(writer);
  writer->writeULong("scsiID", scsiID);
  writer->writeULong("scsiLUN", scsiLUN);
  writer->writeULong("scsiDeviceType", scsiDeviceType);
}

// The lambda holds the caller's command by reference, so the attachment works on that very object.
// The message text names the case of a device without an attachment.
Ret QelOtherDevice::scsiPassThruCommand(SCSICommand& command) {
  return qelAttachmentCall(*this, "QelOtherDevice::scsiPassThruCommand()", "OtherDevice object had no attachment",
                           [&](QelPhysicalDeviceAttach& attach, Ret& ret) { attach.doScsiPassThru(command, ret); });
}

Ret QelOtherDevice::identifyDevice(bool on) {
  return qelAttachmentCall(*this, "QelOtherDevice::identifyDevice(bool)", "OtherDevice object had no attachment",
                           [&](QelPhysicalDeviceAttach& attach, Ret& ret) { attach.identifyDevice(on, ret); });
}

STOR_NAMESPACE_END
