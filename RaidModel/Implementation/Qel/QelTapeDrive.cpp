/*
 * Makes a tape drive of the controller family out of the general TapeDrive by adding three SCSI
 * values to its written form and by carrying out device commands. Both commands go through
 * qelAttachmentCall, which receives this object, a trace name, the error text for a drive without
 * an attachment, and a lambda that does the work and reports into the Ret.
 */
#include "RaidModel/Implementation/Qel/QelTapeDrive.h"

#include "RaidLib/Util/StorDebug.h"
#include "RaidLib/Util/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/QelAdapter.h"
#include "RaidModel/Implementation/Qel/QelAttachmentCall.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

QelTapeDrive::QelTapeDrive(QelAdapter* adapter, Channel* channel, unsigned long deviceId)
    : TapeDrive(adapter, channel, deviceId, "", "", "", "", "") {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "QelTapeDrive::QelTapeDrive(QelAdapter *, ...)");
}

QelTapeDrive::~QelTapeDrive() { StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "QelTapeDrive::~QelTapeDrive"); }

bool QelTapeDrive::isInstanceOf(const char* name) const {
  // The base class is asked when the name differs, so the names of the base types are accepted
  // too.
  return isClassName(name, "QelTapeDrive") || TapeDrive::isInstanceOf(name);
}

const char* QelTapeDrive::typeName() const { return "QelTapeDrive"; }

void QelTapeDrive::writeTo(Writer* writer) const {
  TapeDrive::writeTo(writer);
  writer->writeULong("scsiID", scsiID);
  writer->writeULong("scsiLUN", scsiLUN);
  writer->writeULong("scsiDeviceType", scsiDeviceType);
}

Ret QelTapeDrive::scsiPassThruCommand(SCSICommand& command) {
  return qelAttachmentCall(*this, "QelTapeDrive::scsiPassThruCommand()", "TapeDrive object had no attachment",
                           [&](QelPhysicalDeviceAttach& attach, Ret& ret) { attach.doScsiPassThru(command, ret); });
}

Ret QelTapeDrive::identifyDevice(bool on) {
  return qelAttachmentCall(*this, "QelTapeDrive::identifyDevice(bool)", "TapeDrive object had no attachment",
                           [&](QelPhysicalDeviceAttach& attach, Ret& ret) { attach.identifyDevice(on, ret); });
}

STOR_NAMESPACE_END
