/*
 * Makes a fan item from a given status or from a Fan element, and writes and reads its status next
 * to the common item fields. Both constructors use the deferred base constructor and attach the
 * fan as their last step.
 */
#include "RaidModel/Interface/Enclosures/Safte/SafteFan.h"

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

SafteFan::SafteFan(Enclosure* enclosureIN, STATUS status, unsigned long number)
    : EnclosureItem(enclosureIN, ITEM_FAN, number, Deferred()), fanStatus(status) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SafteFan::SafteFan(Enclosure *, STATUS, unsigned long)");
  addToEnclosure();
}

SafteFan::SafteFan(Enclosure* enclosureIN, unsigned long number, SimpleXmlParser& parser)
    : EnclosureItem(enclosureIN, ITEM_FAN, number, Deferred()), fanStatus(static_cast<STATUS>(0)) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SafteFan::SafteFan(Enclosure *, unsigned long, SimpleXmlParser &)");
  attributeList.setInitElements(7);
  build(parser);
  // Attaching comes after build(), so the enclosure sees a complete SafteFan and files it with the
  // fans. If build() throws, the enclosure holds no pointer to the half-built object.
  addToEnclosure();
}

SafteFan::~SafteFan() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SafteFan::~SafteFan()");
}

bool SafteFan::isInstanceOf(const char* name) const {
  if (isClassName(name, "SafteFan")) return true;
  return EnclosureItem::isInstanceOf(name);
}

const char* SafteFan::typeName() const { return "SafteFan"; }
// Enclosure::build() compares element names with this same text, so the two must change together.
const char* SafteFan::serializedName() const { return "Fan"; }

void SafteFan::writeTo(Writer* writer) const {
  EnclosureItem::writeTo(writer);
  writer->writeInt("fanStatus", fanStatus);
}

void SafteFan::writeToXML(Writer*) const {}

void SafteFan::build(SimpleXmlParser& parser) {
  readElementAttributes(parser, serializedName());
  const XmlAttributeValues v(itemAttributeTable(), attributeList);
  applyItemAttributes(v);
  // Without the attribute the status stays 0 from the constructor.
  if (v.has(kFanStatusSlot)) fanStatus = static_cast<STATUS>(v.asULong(kFanStatusSlot));
}

STOR_NAMESPACE_END
