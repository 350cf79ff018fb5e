/*
 * Joins an array device slot with the SAS facts from SESSasDetails. SESArrayDevice supplies the
 * tree node and the common attributes, SESSasDetails the bay number and PHY list, and the
 * overrides here call both in turn. Adding or removing a descendant keeps sasPhys in step with the
 * tree.
 */
#include "RaidModel/Interface/Enclosures/Ses/SESArrayDeviceSAS.h"

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Interface/Enclosures/Ses/EnumSES.h"
#include "RaidModel/Interface/Channels/SASPhy.h"

STOR_NAMESPACE_BEGIN

SESArrayDeviceSAS::SESArrayDeviceSAS() : SESArrayDevice(6, std::string()) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SESArrayDeviceSAS::SESArrayDeviceSAS()");
  attributeList.setInitElements(10);
}

SESArrayDeviceSAS::SESArrayDeviceSAS(unsigned long statusIN, std::string descriptorIN, bool notAllPhysIN, bool eipIN,
                       bool invalidIN, unsigned long elementIndexIN, unsigned int descriptorTypeIN,
                       unsigned long bayNumberIN, unsigned long numberOfPhysIN)
    : SESArrayDevice(statusIN, std::move(descriptorIN)),
      SESSasDetails(notAllPhysIN, eipIN, invalidIN, elementIndexIN, descriptorTypeIN, bayNumberIN, numberOfPhysIN) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SESArrayDeviceSAS::SESArrayDeviceSAS(...)");
  // Replaces the SES_PROTOCOL_NONE set by the base constructor; an element made for XML reading
  // keeps that value until its attributes are applied.
  protocolIdentifier = SES_PROTOCOL_SAS;
}

SESArrayDeviceSAS::~SESArrayDeviceSAS() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SESArrayDeviceSAS::~SESArrayDeviceSAS()");
}

bool SESArrayDeviceSAS::isInstanceOf(const char* name) const {
  if (isClassName(name, "SESArrayDeviceSAS")) return true;
  return SESArrayDevice::isInstanceOf(name);
}

const char* SESArrayDeviceSAS::typeName() const { return "SESArrayDeviceSAS"; }

void SESArrayDeviceSAS::writeTo(Writer* writer) const {
  SESArrayDevice::writeTo(writer);
  writeSasAttributes(writer);
}

// The base call hands the item number to any descendant; notePhy() then picks out the PHYs.
void SESArrayDeviceSAS::descendantAdded(RaidObject* d) {
  SESArrayDevice::descendantAdded(d);
  notePhy(d);
}

void SESArrayDeviceSAS::descendantRemoved(RaidObject* d) {
  SESArrayDevice::descendantRemoved(d);
  forgetPhy(d);
}

// The attribute list is complete only after readSasElement() has reached the end event, so the
// values are looked up after it. One lookup serves both the slot and the SAS attributes.
void SESArrayDeviceSAS::build(SimpleXmlParser& parser) {
  readSasElement(this, parser);
  const XmlAttributeValues values(elementAttributeTable(), attributeList);
  applySlotAttributes(values);
  readSasAttributes(values);
  // The PHYs were read before the element's own number.
  for (SASPhy* phy : sasPhys) phy->getAddr2().itemID = addr2.itemID;
}

STOR_NAMESPACE_END
