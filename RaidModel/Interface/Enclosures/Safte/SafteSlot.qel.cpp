/*
 * Models one slot of a SAF-TE enclosure: a SCSI ID and three flags, filled either from a raw
 * status byte or from parsed XML attributes. Both constructors pass Deferred() to the base class
 * and call addToEnclosure() as their last step, so the slot's own fields are set before that call.
 * The same fields go back out through writeTo().
 */
#include "RaidModel/Interface/Enclosures/Safte/SafteSlot.h"

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

SafteSlot::SafteSlot(Enclosure* enclosureIN, unsigned long scsiIDIN, unsigned char slotStatus, unsigned long number)
    : EnclosureItem(enclosureIN, ITEM_SLOT, number, Deferred()),
      scsiID(scsiIDIN),
      deviceInserted(false),
      readyForInsertionRemoval(false),
      preparedForOperation(false) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SafteSlot::SafteSlot(Enclosure *, unsigned long, unsigned char, unsigned long)");
  setSlotStatus(slotStatus);
  addToEnclosure();
}

SafteSlot::SafteSlot(Enclosure* enclosureIN, unsigned long number, SimpleXmlParser& parser)
    : EnclosureItem(enclosureIN, ITEM_SLOT, number, Deferred()), scsiID(0), deviceInserted(false), readyForInsertionRemoval(false), preparedForOperation(false) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "SafteSlot::SafteSlot(Enclosure *, unsigned long, SimpleXmlParser &)");
  attributeList.setInitElements(7);
  build(parser);
  addToEnclosure();
}

SafteSlot::~SafteSlot() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "SafteSlot::~SafteSlot()");
}

bool SafteSlot::isInstanceOf(const char* name) const {
  if (isClassName(name, "SafteSlot")) return true;
  return EnclosureItem::isInstanceOf(name);
}

const char* SafteSlot::typeName() const { return "SafteSlot"; }
// build() hands this name to readElementAttributes(), so changing it also changes which XML
// element is read.
const char* SafteSlot::serializedName() const { return "Slot"; }

void SafteSlot::writeTo(Writer* writer) const {
  EnclosureItem::writeTo(writer);
  writer->writeULong("scsiID", scsiID);
  // The flags are written as the numbers 0 and 1, not with writeBool().
  writer->writeULong("deviceInserted", deviceInserted ? 1 : 0);
  writer->writeULong("readyForInsertionRemoval", readyForInsertionRemoval ? 1 : 0);
  writer->writeULong("preparedForOperation", preparedForOperation ? 1 : 0);
}

void SafteSlot::writeToXML(Writer*) const {}

void SafteSlot::build(SimpleXmlParser& parser) {
  readElementAttributes(parser, serializedName());
  const XmlAttributeValues v(itemAttributeTable(), attributeList);
  applyItemAttributes(v);
  // An attribute that is absent leaves its field as it was, which during construction means 0 or
  // false.
  if (v.has(kScsiIDSlot)) scsiID = v.asULong(kScsiIDSlot);
  if (v.has(kDeviceInsertedSlot)) deviceInserted = v.asBool(kDeviceInsertedSlot);
  if (v.has(kReadyForInsertionRemovalSlot)) readyForInsertionRemoval = v.asBool(kReadyForInsertionRemovalSlot);
  if (v.has(kPreparedForOperationSlot)) preparedForOperation = v.asBool(kPreparedForOperationSlot);
}

// Bits 0 to 2 each drive one flag and higher bits are ignored. A status of 0x05 gives
// deviceInserted true, readyForInsertionRemoval false and preparedForOperation true.
void SafteSlot::setSlotStatus(unsigned char status) {
  deviceInserted = (status & 0x01) != 0;
  readyForInsertionRemoval = (status & 0x02) != 0;
  preparedForOperation = (status & 0x04) != 0;
}

STOR_NAMESPACE_END
