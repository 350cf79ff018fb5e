/*
 * Makes a power supply item from a given status or from a PowerSupply element, and writes and
 * reads its status next to the common item fields. Attaching to the enclosure is the last step of
 * both constructors, since the enclosure picks the list by the item's class.
 */
#include "RaidModel/Interface/Enclosures/Safte/SaftePowerSupply.h"

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

SaftePowerSupply::SaftePowerSupply(Enclosure* enclosureIN, STATUS status, unsigned long number)
    : EnclosureItem(enclosureIN, ITEM_POWER_SUPPLY, number, Deferred()), powerSupplyStatus(status) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SaftePowerSupply::SaftePowerSupply(Enclosure *, STATUS, unsigned long)");
  addToEnclosure();
}

SaftePowerSupply::SaftePowerSupply(Enclosure* enclosureIN, unsigned long number, SimpleXmlParser& parser)
    : EnclosureItem(enclosureIN, ITEM_POWER_SUPPLY, number, Deferred()), powerSupplyStatus(static_cast<STATUS>(0)) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SaftePowerSupply::SaftePowerSupply(Enclosure *, unsigned long, SimpleXmlParser &)");
  attributeList.setInitElements(7);
  // Reading before attaching means that an exception here leaves no pointer to this object in the
  // enclosure.
  build(parser);
  addToEnclosure();
}

SaftePowerSupply::~SaftePowerSupply() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SaftePowerSupply::~SaftePowerSupply()");
}

bool SaftePowerSupply::isInstanceOf(const char* name) const {
  if (isClassName(name, "SaftePowerSupply")) return true;
  return EnclosureItem::isInstanceOf(name);
}

const char* SaftePowerSupply::typeName() const { return "SaftePowerSupply"; }
// This is the element name that Enclosure::build() looks for and that build() below passes on, and
// it differs from the class name.
const char* SaftePowerSupply::serializedName() const { return "PowerSupply"; }

void SaftePowerSupply::writeTo(Writer* writer) const {
  EnclosureItem::writeTo(writer);
  writer->writeInt("powerSupplyStatus", powerSupplyStatus);
}

void SaftePowerSupply::writeToXML(Writer*) const {}

void SaftePowerSupply::build(SimpleXmlParser& parser) {
  readElementAttributes(parser, serializedName());
  const XmlAttributeValues v(itemAttributeTable(), attributeList);
  // The common fields and the status come from the same values, so the attribute list is matched
  // against the family table only once.
  applyItemAttributes(v);
  // The number is stored unchecked, as STATUS names no values; without the attribute it stays 0.
  if (v.has(kPowerSupplyStatusSlot)) powerSupplyStatus = static_cast<STATUS>(v.asULong(kPowerSupplyStatusSlot));
}

STOR_NAMESPACE_END
