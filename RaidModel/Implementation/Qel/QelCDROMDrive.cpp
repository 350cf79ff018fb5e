/*
 * Sends SCSI pass-through and identify requests to a CD-ROM drive and adds its SCSI address to the
 * serialised form. Both requests go through qelAttachmentCall, with a lambda that uses the device
 * attachment and puts the outcome in a Ret.
 */
#include "RaidModel/Implementation/Qel/QelCDROMDrive.h"

#include "RaidLib/Util/StorDebug.h"
#include "RaidLib/Util/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/QelAdapter.h"
#include "RaidModel/Implementation/Qel/QelAttachmentCall.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

QelCDROMDrive::QelCDROMDrive(QelAdapter* adapter, Channel* channel, unsigned long deviceId)
    : CDROMDrive(adapter, channel, deviceId, "", "", "", "", "") {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "QelCDROMDrive::QelCDROMDrive(QelAdapter *, ...)");
}

QelCDROMDrive::~QelCDROMDrive() { StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "QelCDROMDrive::~QelCDROMDrive()"); }

// Accepts its own class name first and then asks the base class, so the names of its ancestors
// match too.
bool QelCDROMDrive::isInstanceOf(const char* name) const {
  return isClassName(name, "QelCDROMDrive") || CDROMDrive::isInstanceOf(name);
}

const char* QelCDROMDrive::typeName() const { return "QelCDROMDrive"; }

// The base class writes first, so the three SCSI fields follow the inherited ones in the output.
void QelCDROMDrive::writeTo(Writer* writer) const {
  CDROMDrive::writeTo(writer);
  writer->writeULong("scsiID", scsiID);
  writer->writeULong("scsiLUN", scsiLUN);
  writer->writeULong("scsiDeviceType", scsiDeviceType);
}

Ret QelCDROMDrive::scsiPassThruCommand(SCSICommand& command) {
  return qelAttachmentCall(*this, "QelCDROMDrive::scsiPassThruCommand()", "pAttach==NULL",
                           [&](QelPhysicalDeviceAttach& attach, Ret& ret) { attach.doScsiPassThru(command, ret); });
}

Ret QelCDROMDrive::identifyDevice(bool on) {
  return qelAttachmentCall(*this, "QelCDROMDrive::identifyDevice(bool)", "pAttach==NULL",
                           [&](QelPhysicalDeviceAttach& attach, Ret& ret) { attach.identifyDevice(on, ret); });
}

STOR_NAMESPACE_END
