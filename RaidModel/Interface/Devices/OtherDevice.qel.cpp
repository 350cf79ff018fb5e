/*
 * Supplies a PhysicalDevice subclass that keeps its device type as data and derives its XML
 * element name from it. The fields, the texts and the handling of children come from the base
 * class; the constructors here choose the starting values, and the reading constructor fills the
 * node from a parser through readLinked() and build(). Since the element name varies with the
 * type, reading accepts whatever element the parser stands on.
 */
#include "RaidModel/Interface/Devices/OtherDevice.h"

#include <cstring>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"

STOR_NAMESPACE_BEGIN

OtherDevice::OtherDevice()
    : PhysicalDevice(nullptr, nullptr, 0, DEVICE_TYPE_NOT_READ, "", "", "", "", DEVICE_STATE_3, "") {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "OtherDevice::OtherDevice()");
}

OtherDevice::OtherDevice(Adapter* adapter, Channel* channel, unsigned long deviceID, EnumPhysicalDeviceType type,
                         const char* vendor, const char* model, const char* serialNumber, const char* firmwareLevel,
                         const char* fruNumber)
    : PhysicalDevice(adapter, channel, deviceID, type, vendor, model, serialNumber, firmwareLevel, DEVICE_STATE_3,
                     fruNumber) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "OtherDevice::OtherDevice(Adapter *, ...)");
}

// Only the identity is copied; the link fields take their initial values.
OtherDevice::OtherDevice(const OtherDevice& other)
    : PhysicalDevice(other.adapter, other.channel, other.addr2.deviceID, other.deviceType, other.vendor, other.model,
                     other.serialNumber, other.firmwareLevel, other.state, other.fruNumber) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "OtherDevice::OtherDevice(const OtherDevice &)");
}

// Because this delegates to the default constructor, the object already counts as constructed when
// reading starts. If readLinked() rethrows, ~OtherDevice() and the base destructors therefore
// still run.
OtherDevice::OtherDevice(Adapter* adapterIN, Channel* channelIN, SimpleXmlParser& parser) : OtherDevice() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "OtherDevice::OtherDevice(Adapter *, Channel *, SimpleXmlParser &)");
  // The type set by the default constructor does not outlast this call: build() takes deviceType
  // from the attributes, and an absent one gives 0, which serializedName() turns into
  // "RemovableDrive".
  readLinked(adapterIN, channelIN, 35, [&] { build(parser); });
}

OtherDevice::~OtherDevice() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "OtherDevice::~OtherDevice()");
}

// The own name is tried first and the rest is left to the base, so the object also answers to
// "PhysicalDevice".
bool OtherDevice::isInstanceOf(const char* name) const {
  if (isClassName(name, "OtherDevice")) return true;
  return PhysicalDevice::isInstanceOf(name);
}

const char* OtherDevice::typeName() const { return "OtherDevice"; }

// The element name follows the device type.
const char* OtherDevice::serializedName() const {
  // A type without a case, 5 for example, ends in the default.
  switch (static_cast<int>(deviceType)) {
    case 0:
      return "RemovableDrive";
    case 2:
      return "Printer";
    case 4:
      return "WormDrive";
    case 6:
      return "Scanner";
    case 7:
      return "OpticalDrive";
    case 8:
      return "MediaChanger";
    case 9:
      return "CommDevice";
    default:
      return "UnknownDevice";
  }
}
void OtherDevice::writeTo(Writer* writer) const { PhysicalDevice::writeTo(writer); }

void OtherDevice::build(SimpleXmlParser& parser) {
  // The own element is the one the reader was started on, whatever its name.
  readPlainDevice(parser, nullptr);
}

STOR_NAMESPACE_END
