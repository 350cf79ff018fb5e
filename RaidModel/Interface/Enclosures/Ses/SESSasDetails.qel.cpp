/*
 * Keeps the SAS facts of a slot and reads and writes them for the two SAS element classes that
 * inherit it. It is not a tree node itself: the owner passes its descendants to notePhy() and
 * forgetPhy(), and readSasElement() gets the owner as an argument. Reading has two phases, first
 * the events into the owner's attribute list and children, then readSasAttributes() from that
 * list.
 */
#include "RaidModel/Interface/Enclosures/Ses/SESSasDetails.h"

#include <cstring>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidLib/Util/XmlReading/XmlAttributeTable.h"
#include "RaidModel/Interface/Enclosures/Ses/SESElement.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Interface/Tree/UnsetField.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

SESSasDetails::SESSasDetails()
    : notAllPhys(false),
      eip(false),
      invalid(false),
      elementIndex(kUnsetField),
      descriptorType(0),
      bayNumber(kUnsetField),
      numberOfPhys(0),
      sasAddress{0, 0} {}

// numberOfPhys is the count passed in and is independent of sasPhys, which starts empty and grows
// as PHYs are added to the owner.
SESSasDetails::SESSasDetails(bool notAllPhysIN, bool eipIN, bool invalidIN, unsigned long elementIndexIN,
                             unsigned int descriptorTypeIN, unsigned long bayNumberIN, unsigned long numberOfPhysIN)
    : notAllPhys(notAllPhysIN),
      eip(eipIN),
      invalid(invalidIN),
      elementIndex(elementIndexIN),
      descriptorType(descriptorTypeIN),
      bayNumber(bayNumberIN),
      numberOfPhys(numberOfPhysIN),
      sasAddress{0, 0} {}

void SESSasDetails::writeSasAttributes(Writer* writer) const {
  writer->writeBool("notAllPhys", notAllPhys);
  writer->writeBool("eip", eip);
  writer->writeBool("invalid", invalid);
  writer->writeULong("elementIndex", elementIndex);
  // Only the low 16 bits are written: a type of 0x10001 would appear as 1.
  writer->writeUShort("descriptorType", static_cast<unsigned short>(descriptorType & 0xffff));
  writer->writeULong("bayNumber", bayNumber);
}

// Fields without an attribute keep their constructor values, so a missing bay number stays
// kUnsetField.
void SESSasDetails::readSasAttributes(const XmlAttributeValues& v) {
  if (v.has(SESElement::kElementIndexSlot)) elementIndex = v.asULong(SESElement::kElementIndexSlot);
  if (v.has(SESElement::kBayNumberSlot)) bayNumber = v.asULong(SESElement::kBayNumberSlot);
  if (v.has(SESElement::kDescriptorTypeSlot))
    descriptorType = static_cast<unsigned int>(v.asLong(SESElement::kDescriptorTypeSlot));
  if (v.has(SESElement::kNotAllPhysSlot)) notAllPhys = v.asBool(SESElement::kNotAllPhysSlot);
  if (v.has(SESElement::kEipSlot)) eip = v.asBool(SESElement::kEipSlot);
  if (v.has(SESElement::kInvalidSlot)) invalid = v.asBool(SESElement::kInvalidSlot);
}

void SESSasDetails::notePhy(RaidObject* d) {
  // The kind check makes the downcast valid. The pointer is borrowed, so it must be taken out
  // through forgetPhy() before it goes stale.
  if (d != nullptr && d->isInstanceOf("SASPhy")) sasPhys.push_back(static_cast<SASPhy*>(d));
}

void SESSasDetails::forgetPhy(RaidObject* d) {
  for (auto it = sasPhys.begin(); it != sasPhys.end();) {
    if (static_cast<RaidObject*>(*it) == d) {
      // erase() returns the following position, so the iterator advances only in the other branch.
      // The loop goes on after a hit and removes repeated entries too.
      it = sasPhys.erase(it);
    } else {
      ++it;
    }
  }
}

void SESSasDetails::readSasElement(RaidObject* owner, SimpleXmlParser& parser) {
  bool more = true;
  // The current event is handled before parseNext() is called, because the caller leaves the
  // parser on an event that belongs to this element. Running out of input also ends the loop, with
  // what was collected so far kept.
  while (more) {
    const char* name = parser.elementName;
    const uint64_t flags = parser.eventFlags;
    if (isClassName(name, "SESElement")) {
      if (flags & SimpleXmlParser::EVENT_ELEMENT_END) return;
      // The name test above keeps attributes of nested elements with other names out of the
      // owner's list.
      if (flags & SimpleXmlParser::EVENT_ATTRIBUTE) owner->attributeList.Append(parser.attrName, parser.attrValue);
    } else if (isClassName(name, "SASPhy") && (flags & SimpleXmlParser::EVENT_ELEMENT_START)) {
      // The PHY reads its whole element; the loop goes on with the next event.
      owner->addChild(new SASPhy(parser));
    }
    more = parser.parseNext();
  }
}

STOR_NAMESPACE_END
