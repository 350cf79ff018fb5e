/*
 * Adds a protocol identifier and a slot address to the common element data, for device slots. The
 * slot address is not stored but taken from the status word on each call, and SES2EnclosureDevice
 * uses it as its last source of slot numbers.
 */
#include "RaidModel/Interface/Enclosures/Ses/SESDevice.h"

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Enclosures/Ses/EnumSES.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

SESDevice::SESDevice(unsigned long statusIN, std::string descriptorIN)
    : SESElement(statusIN, std::move(descriptorIN), SES_ELEMENT_DEVICE_SLOT), protocolIdentifier(SES_PROTOCOL_NONE) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SESDevice::SESDevice(unsigned long, std::string)");
}

SESDevice::~SESDevice() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SESDevice::~SESDevice()");
}

bool SESDevice::isInstanceOf(const char* name) const {
  if (isClassName(name, "SESDevice")) return true;
  return SESElement::isInstanceOf(name);
}

const char* SESDevice::typeName() const { return "SESDevice"; }

void SESDevice::writeTo(Writer* writer) const {
  SESElement::writeTo(writer);
  writer->writeInt("protocolIdentifier", static_cast<int>(protocolIdentifier));
}

// Looks the attributes up once and passes them down, so the base class part works on the same
// values.
void SESDevice::build() { applySlotAttributes(XmlAttributeValues(elementAttributeTable(), attributeList)); }

void SESDevice::applySlotAttributes(const XmlAttributeValues& v) {
  applyElementAttributes(v);
  if (v.has(kProtocolIdentifierSlot)) protocolIdentifier = static_cast<unsigned int>(v.asLong(kProtocolIdentifierSlot));
}

unsigned long SESDevice::getSlotAddress() const {
  // The whole word is compared, not just byte 0: status 0x0506 differs from 6 and gives slot
  // address 5, while exactly 6 gives 0x7fffffff.
  if (status == 6) return 0x7fffffff;
  return statusByte(1);
}

unsigned int SESDevice::getProtocolIdentifier() const { return protocolIdentifier; }

STOR_NAMESPACE_END
