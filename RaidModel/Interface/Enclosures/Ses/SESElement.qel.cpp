/*
 * Holds the state common to all SES elements and moves it between the status word, the tree and
 * XML. Derived classes extend writeTo() and build() by calling the versions here first. Reading
 * gathers attributes into attributeList, looks them up in one shared table and overwrites only the
 * fields that are present. Control bytes travel the other way, through the parent enclosure.
 */
#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/XmlReading/XmlEntities.h"
#include "RaidModel/Interface/Enclosures/Ses/EnumSES.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

SESElement::SESElement() : status(0), elementType(0) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SESElement::SESElement()");
}

SESElement::SESElement(unsigned long statusIN, std::string descriptorIN, unsigned int elementTypeIN)
    : status(statusIN), descriptor(std::move(descriptorIN)), elementType(elementTypeIN) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SESElement::SESElement(unsigned long, std::string, unsigned int)");
}

SESElement::~SESElement() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SESElement::~SESElement()");
}

bool SESElement::isInstanceOf(const char* name) const { return isClassName(name, "SESElement"); }
const char* SESElement::typeName() const { return "SESElement"; }
// SESSasDetails::readSasElement() recognises an element's events by this name, so it has to stay
// the same for the derived kinds.
const char* SESElement::serializedName() const { return "SESElement"; }

void SESElement::writeTo(Writer* writer) const {
  RaidObject::writeTo(writer);
  // Goes through getStatus(), so an audible alarm is written as its state and not as the raw word.
  writer->writeULong("status", getStatus());
  writer->writeString("descriptor", descriptor.c_str());
  writer->writeInt("elementType", static_cast<int>(elementType));
}

void SESElement::descendantAdded(RaidObject* d) {
  RaidObject::descendantAdded(d);
  // Copies the number as it is at this moment; a later change of addr2 does not reach the
  // descendant by itself.
  if (d != nullptr) d->getAddr2().itemID = addr2.itemID;
}

unsigned int SESElement::getType() const { return elementType; }
const char* SESElement::getDescriptor() const { return descriptor.c_str(); }

unsigned long SESElement::getStatus() const {
  if (elementType == SES_ELEMENT_AUDIBLE_ALARM) return alarmState();
  return status;
}

// 1 enabled, 2 disabled, 3 quiet, 4 sounding, 0 no usable alarm.
unsigned long SESElement::alarmState() const {
  const unsigned char byte0 = statusByte(0);
  const unsigned char byte3 = statusByte(3);
  // The low four bits of byte 0 choose the group. For 1 to 4 the tests run in order of priority,
  // disabled, quiet, sounding: byte 0 of 0x01 with byte 3 of 0x42 gives 3, with 0x02 gives 4 and
  // with 0x00 gives 1. Codes 5 and 9 to 15 fall to the default.
  switch (byte0 & 0x0f) {
    case 1:
    case 2:
    case 3:
    case 4:
      if (byte0 & 0x20) return 2;
      if (byte3 & 0x40) return 3;
      if (byte3 & 0x0f) return 4;
      return 1;
    case 0:
    case 6:
    case 7:
    case 8:
      return 2;
    default:
      return 0;
  }
}

const XmlAttributeTable& SESElement::elementAttributeTable() {
  // The names must stand in the order of AttributeSlot, since a slot is the index of its name
  // after the base attributes. A new name needs its enumerator at the same place.
  static const XmlAttributeTable table(RaidObject::baseAttributeTable(),
                                       {"status", "descriptor", "elementType", "protocolIdentifier", "elementIndex",
                                        "bayNumber", "descriptorType", "notAllPhys", "eip", "invalid"});
  return table;
}

void SESElement::buildElementAttributes() {
  applyElementAttributes(XmlAttributeValues(elementAttributeTable(), attributeList));
}

void SESElement::applyElementAttributes(const XmlAttributeValues& v) {
  applyBaseAttributes(v);
  if (v.has(kStatusSlot)) status = v.asULong(kStatusSlot);
  if (v.has(kDescriptorSlot)) descriptor = decodeXmlText(v.text(kDescriptorSlot));
  if (v.has(kElementTypeSlot)) elementType = static_cast<unsigned int>(v.asLong(kElementTypeSlot));
}

void SESElement::build() { buildElementAttributes(); }

// build() is virtual, so a derived element picks up its own attributes here as well.
void SESElement::readElement(SimpleXmlParser& parser) {
  readElementAttributes(parser, "SESElement");
  build();
}

Ret SESElement::setControlBytes(unsigned char b0, unsigned char b1, unsigned char b2, unsigned char b3) {
  RaidObject* parent = getParent();
  // The kind check guards the downcast below; an element without a parent gets the same refusal.
  if (parent == nullptr || !parent->isInstanceOf("SES2EnclosureDevice")) return Ret(RETURN_NOT_SUPPORTED);
  return static_cast<SES2EnclosureDevice*>(parent)->setElementControlBytes(this, b0, b1, b2, b3);
}

STOR_NAMESPACE_END
