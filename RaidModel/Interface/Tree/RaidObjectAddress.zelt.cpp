/*
 * Gives a tree node its lookups, attribute writers and attribute reader in the tiering flavour.
 * Each lookup ends in getObjectHelper, whatever form the address comes in. The writers leave out
 * fields that are unset, and the reader takes back only the library type and the driver index from
 * the attribute list.
 */
#include "RaidModel/Interface/Tree/RaidObject.h"

// The tiering library's address forms of RaidObject: an object is found and
// written by its driver index (and its library type and logical-drive name).

#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

RaidObject* RaidObject::getObject(const Addr& address) { return getObjectHelper(address); }
RaidObject* RaidObject::getObject(const Addr2& address) { return getObjectHelper(address); }
RaidObject* RaidObject::getObject(unsigned long index) { return getObjectHelper(Addr(index)); }

void RaidObject::writeTo(Writer* writer) const {
  writer->writeString("typeName", typeName());
  if (pAttachment != nullptr) {
    writer->writeString("attachmentType", pAttachment->typeName());
    // The attachment writes its own attributes to the same writer, so they come after its type and
    // before this node's address fields.
    pAttachment->writeTo(writer);
  } else {
    writer->writeString("attachmentType", "none");
  }
  if (addr2.storlibType != 0) writer->writeInt("storlibType", addr2.storlibType);
  if (addr2.jovIndex != STORID_UNSET) writer->writeULong("jovIndex", addr2.jovIndex);
  if (!addr2.logicalDriveName.empty()) writer->writeString("logicalDeviceName", addr2.getLogicalDriveName());
}

void RaidObject::writeToXML(Writer* writer) const {
  writer->writeString("typeName", typeName());
  if (addr2.storlibType != 0) writer->writeInt("storlibType", addr2.storlibType);
  if (addr2.jovIndex != STORID_UNSET) writer->writeULong("jovIndex", addr2.jovIndex);
  if (!addr2.logicalDriveName.empty()) writer->writeString("logicalDriveName", addr2.getLogicalDriveName());
}

void RaidObject::initBaseAttributes() {
  // Slots follow the table's order: 0 is storlibType and 1 is jovIndex. An attribute missing from
  // the list leaves its field as it was.
  static const XmlAttributeTable table{"storlibType", "jovIndex"};
  XmlAttributeValues values(table, attributeList);
  if (values.has(0)) addr2.storlibType = static_cast<EnumStorLibType>(values.asULong(0));
  if (values.has(1)) addr2.jovIndex = values.asULong(1);
}

STOR_NAMESPACE_END
