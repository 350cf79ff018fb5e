/*
 * Adds a protocol identifier to the common element data, for array device slots. Construction
 * fixes the element type, and the attribute list may later replace the start values through
 * build(). The reading step is split off as applySlotAttributes() so that a derived class can pass
 * in values it has already looked up.
 */
#include "RaidModel/Interface/Enclosures/Ses/SESArrayDevice.h"

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Enclosures/Ses/EnumSES.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

SESArrayDevice::SESArrayDevice(unsigned long statusIN, std::string descriptorIN)
    : SESElement(statusIN, std::move(descriptorIN), SES_ELEMENT_ARRAY_DEVICE_SLOT),
      protocolIdentifier(SES_PROTOCOL_NONE) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SESArrayDevice::SESArrayDevice(unsigned long, std::string)");
}

SESArrayDevice::~SESArrayDevice() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SESArrayDevice::~SESArrayDevice()");
}

// Answers for its own name first and then asks the base class, so a filter for "SESElement"
// accepts this object too.
bool SESArrayDevice::isInstanceOf(const char* name) const {
  if (isClassName(name, "SESArrayDevice")) return true;
  return SESElement::isInstanceOf(name);
}

const char* SESArrayDevice::typeName() const { return "SESArrayDevice"; }

void SESArrayDevice::writeTo(Writer* writer) const {
  SESElement::writeTo(writer);
  writer->writeInt("protocolIdentifier", static_cast<int>(protocolIdentifier));
}

void SESArrayDevice::build() { applySlotAttributes(XmlAttributeValues(elementAttributeTable(), attributeList)); }

void SESArrayDevice::applySlotAttributes(const XmlAttributeValues& v) {
  applyElementAttributes(v);
  // An absent attribute leaves the protocol given by the constructor.
  if (v.has(kProtocolIdentifierSlot)) protocolIdentifier = static_cast<unsigned int>(v.asLong(kProtocolIdentifierSlot));
}

STOR_NAMESPACE_END
