/*
 * Joins a device slot with the SAS facts from SESSasDetails, the counterpart of SESArrayDeviceSAS
 * for the other slot type. Live data comes in through the long constructor, saved data through the
 * empty constructor followed by build(parser). In both cases sasPhys follows the PHY descendants
 * of this node.
 */
#include "RaidModel/Interface/Enclosures/Ses/SESDeviceSAS.h"

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Enclosures/Ses/EnumSES.h"
#include "RaidModel/Interface/Channels/SASPhy.h"

STOR_NAMESPACE_BEGIN

SESDeviceSAS::SESDeviceSAS() : SESDevice(6, std::string()) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SESDeviceSAS::SESDeviceSAS()");
  attributeList.setInitElements(10);
}

SESDeviceSAS::SESDeviceSAS(unsigned long statusIN, std::string descriptorIN, bool notAllPhysIN, bool eipIN,
                       bool invalidIN, unsigned long elementIndexIN, unsigned int descriptorTypeIN,
                       unsigned long bayNumberIN, unsigned long numberOfPhysIN)
    : SESDevice(statusIN, std::move(descriptorIN)),
      SESSasDetails(notAllPhysIN, eipIN, invalidIN, elementIndexIN, descriptorTypeIN, bayNumberIN, numberOfPhysIN) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SESDeviceSAS::SESDeviceSAS(...)");
  // Set in the body because the base constructor has already put SES_PROTOCOL_NONE there.
  protocolIdentifier = SES_PROTOCOL_SAS;
}

SESDeviceSAS::~SESDeviceSAS() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SESDeviceSAS::~SESDeviceSAS()");
}

bool SESDeviceSAS::isInstanceOf(const char* name) const {
  if (isClassName(name, "SESDeviceSAS")) return true;
  return SESDevice::isInstanceOf(name);
}

const char* SESDeviceSAS::typeName() const { return "SESDeviceSAS"; }

// The base attributes go out first, then the SAS facts; the PHY list itself is not among them.
void SESDeviceSAS::writeTo(Writer* writer) const {
  SESDevice::writeTo(writer);
  writeSasAttributes(writer);
}

void SESDeviceSAS::descendantAdded(RaidObject* d) {
  SESDevice::descendantAdded(d);
  notePhy(d);
}

// forgetPhy() compares pointers only, so it can be called for a descendant of any kind.
void SESDeviceSAS::descendantRemoved(RaidObject* d) {
  SESDevice::descendantRemoved(d);
  forgetPhy(d);
}

// Expects the parser to stand on the element's first event. Reading comes first because it fills
// both the attribute list and the PHY children that the later steps use.
void SESDeviceSAS::build(SimpleXmlParser& parser) {
  readSasElement(this, parser);
  const XmlAttributeValues values(elementAttributeTable(), attributeList);
  applySlotAttributes(values);
  readSasAttributes(values);
  // The PHYs were read before the element's own number.
  for (SASPhy* phy : sasPhys) phy->getAddr2().itemID = addr2.itemID;
}

STOR_NAMESPACE_END
