/*
 * Implements the CD/DVD device as a thin layer over PhysicalDevice, fixing the device type and the
 * initial state. The parser constructor starts from the default object and passes the links and a
 * callback to readLinked(); the callback runs build(), which leaves the reading to
 * readPlainDevice(). Nothing is added on output, so the base class decides what is written.
 */
#include "RaidModel/Interface/Devices/CDROMDrive.h"

#include <cstring>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"

STOR_NAMESPACE_BEGIN

CDROMDrive::CDROMDrive() : PhysicalDevice(nullptr, nullptr, 0, DEVICE_TYPE_CDROM, "", "", "", "", DEVICE_STATE_3, "") {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "CDROMDrive::CDROMDrive()");
}

// The state is not a parameter: a drive made this way starts in DEVICE_STATE_3, as the default one
// does.
CDROMDrive::CDROMDrive(Adapter* adapter, Channel* channel, unsigned long deviceID, const char* vendor,
                       const char* model, const char* serialNumber, const char* firmwareLevel, const char* fruNumber)
    : PhysicalDevice(adapter, channel, deviceID, DEVICE_TYPE_CDROM, vendor, model, serialNumber, firmwareLevel,
                     DEVICE_STATE_3, fruNumber) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "CDROMDrive::CDROMDrive(Adapter *, ...)");
}

// Only the identity is copied; the link fields take their initial values.
CDROMDrive::CDROMDrive(const CDROMDrive& other)
    : PhysicalDevice(other.adapter, other.channel, other.addr2.deviceID, other.deviceType, other.vendor, other.model,
                     other.serialNumber, other.firmwareLevel, other.state, other.fruNumber) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "CDROMDrive::CDROMDrive(const CDROMDrive &)");
}

// Delegation leaves adapter and channel null at first; the caller's links reach the object through
// readLinked().
CDROMDrive::CDROMDrive(Adapter* adapterIN, Channel* channelIN, SimpleXmlParser& parser) : CDROMDrive() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "CDROMDrive::CDROMDrive(Adapter *, Channel *, SimpleXmlParser &)");
  // The lambda holds the parser by reference, so it must not be kept beyond this call.
  readLinked(adapterIN, channelIN, 35, [&] { build(parser); });
}

CDROMDrive::~CDROMDrive() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "CDROMDrive::~CDROMDrive()");
}

bool CDROMDrive::isInstanceOf(const char* name) const {
  if (isClassName(name, "CDROMDrive")) return true;
  return PhysicalDevice::isInstanceOf(name);
}

const char* CDROMDrive::typeName() const { return "CDROMDrive"; }
const char* CDROMDrive::serializedName() const { return "CDROMDrive"; }
void CDROMDrive::writeTo(Writer* writer) const { PhysicalDevice::writeTo(writer); }

void CDROMDrive::build(SimpleXmlParser& parser) {
  // This name must equal what serializedName() returns, or elements written under that name would
  // not be matched on reading.
  readPlainDevice(parser, "CDROMDrive");
}

STOR_NAMESPACE_END
