/*
 * Gives tape drives their class name, element name and default type, and leaves fields, parsing
 * and output to PhysicalDevice. The default constructor and the one with plain values fix the type
 * to DEVICE_TYPE_TAPE, whereas copying and reading from XML take it from their source.
 */
#include "RaidModel/Interface/Devices/TapeDrive.h"

#include <cstring>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"

STOR_NAMESPACE_BEGIN

TapeDrive::TapeDrive() : PhysicalDevice(nullptr, nullptr, 0, DEVICE_TYPE_TAPE, "", "", "", "", DEVICE_STATE_3, "") {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "TapeDrive::TapeDrive()");
}

TapeDrive::TapeDrive(Adapter* adapter, Channel* channel, unsigned long deviceID, const char* vendor, const char* model,
                     const char* serialNumber, const char* firmwareLevel, const char* fruNumber)
    : PhysicalDevice(adapter, channel, deviceID, DEVICE_TYPE_TAPE, vendor, model, serialNumber, firmwareLevel,
                     DEVICE_STATE_3, fruNumber) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "TapeDrive::TapeDrive(Adapter *, ...)");
}

// Only the identity is copied; the link fields take their initial values.
TapeDrive::TapeDrive(const TapeDrive& other)
    : PhysicalDevice(other.adapter, other.channel, other.addr2.deviceID, other.deviceType, other.vendor, other.model,
                     other.serialNumber, other.firmwareLevel, other.state, other.fruNumber) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "TapeDrive::TapeDrive(const TapeDrive &)");
}

TapeDrive::TapeDrive(Adapter* adapterIN, Channel* channelIN, SimpleXmlParser& parser) : TapeDrive() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "TapeDrive::TapeDrive(Adapter *, Channel *, SimpleXmlParser &)");
  // build() is virtual, but during construction the call reaches TapeDrive's version even when the
  // object is of a class derived from it. The type set by the delegated constructor is then
  // replaced by the attribute's value, or by 0 if that is absent.
  readLinked(adapterIN, channelIN, 35, [&] { build(parser); });
}

TapeDrive::~TapeDrive() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "TapeDrive::~TapeDrive()");
}

bool TapeDrive::isInstanceOf(const char* name) const {
  if (isClassName(name, "TapeDrive")) return true;
  return PhysicalDevice::isInstanceOf(name);
}

const char* TapeDrive::typeName() const { return "TapeDrive"; }
const char* TapeDrive::serializedName() const { return "TapeDrive"; }
void TapeDrive::writeTo(Writer* writer) const { PhysicalDevice::writeTo(writer); }

void TapeDrive::build(SimpleXmlParser& parser) {
  // Attributes are ignored until an element with exactly this name appears, so the literal has to
  // stay equal to what serializedName() returns.
  readPlainDevice(parser, "TapeDrive");
}

STOR_NAMESPACE_END
