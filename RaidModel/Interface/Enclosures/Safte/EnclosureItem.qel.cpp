/*
 * Holds what the parts of an enclosure have in common: kind, number and optional FRU texts, with
 * their writing and reading back. Derived kinds use the Deferred constructor, fill their own
 * fields and then call addToEnclosure(), because the enclosure sorts an item by its class at that
 * moment. One attribute table serves the whole family, so a derived build() reads the common and
 * its own fields from a single set of values.
 */
#include "RaidModel/Interface/Enclosures/Safte/EnclosureItem.h"

#include <cstring>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/XmlReading/XmlEntities.h"
#include "RaidModel/Interface/Enclosures/Safte/Enclosure.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

EnclosureItem::EnclosureItem(Enclosure* enclosureIN, ITEM_TYPE type, unsigned long number, Deferred)
    : enclosure(enclosureIN), itemType(type), itemNum(number), fruInfo(nullptr) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "EnclosureItem::EnclosureItem(Enclosure *, ITEM_TYPE, unsigned long)");
}

EnclosureItem::EnclosureItem(Enclosure* enclosureIN, ITEM_TYPE type, unsigned long number)
    : EnclosureItem(enclosureIN, type, number, Deferred()) {
  // For a plain item only: the object is still an EnclosureItem at this point, so the enclosure
  // files it under its other items.
  addToEnclosure();
}

EnclosureItem::~EnclosureItem() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "EnclosureItem::~EnclosureItem()");
  delete fruInfo;
}

void EnclosureItem::addToEnclosure() {
  // With a null enclosure the item stays unattached, and its creator must keep track of it.
  if (enclosure != nullptr) enclosure->addChild(this);
}

bool EnclosureItem::isInstanceOf(const char* name) const {
  if (isClassName(name, "EnclosureItem")) return true;
  return RaidObject::isInstanceOf(name);
}

const char* EnclosureItem::typeName() const { return "EnclosureItem"; }
const char* EnclosureItem::serializedName() const { return "EnclosureItem"; }

void EnclosureItem::setFruInfo(const WoxFruInfo& info) {
  // An existing record is overwritten in place, so a pointer from getFruInfo() stays valid.
  if (fruInfo == nullptr) fruInfo = new WoxFruInfo();
  *fruInfo = info;
}

void EnclosureItem::writeTo(Writer* writer) const {
  RaidObject::writeTo(writer);
  writer->writeInt("itemType", itemType);
  writer->writeULong("itemNum", itemNum);
  // Without FRU texts the five attributes are left out altogether, and reading the item back
  // leaves fruInfo null.
  if (fruInfo == nullptr) return;
  writer->writeString("fruPartNum", fruInfo->partNum.c_str());
  writer->writeString("fruSerialNum", fruInfo->serialNum.c_str());
  writer->writeString("fruDateOfMfr", fruInfo->dateOfMfr.c_str());
  writer->writeString("fruVendor", fruInfo->vendor.c_str());
  writer->writeString("fruType", fruInfo->type.c_str());
}

void EnclosureItem::writeToXML(Writer*) const {}

const XmlAttributeTable& EnclosureItem::itemAttributeTable() {
  // The names must stay in the order of AttributeSlot, since a slot is an index into this table
  // after the base attributes. A name inserted in one place only would shift the fields after it.
  static const XmlAttributeTable table(
      RaidObject::baseAttributeTable(),
      {"itemType", "itemNum", "fruPartNum", "fruSerialNum", "fruVendor", "fruDateOfMfr", "fruType", "fanStatus",
       "powerSupplyStatus", "scsiID", "deviceInserted", "readyForInsertionRemoval", "preparedForOperation",
       "temperature", "outOfRange"});
  return table;
}

void EnclosureItem::build() { applyItemAttributes(XmlAttributeValues(itemAttributeTable(), attributeList)); }

void EnclosureItem::applyItemAttributes(const XmlAttributeValues& v) {
  applyBaseAttributes(v);
  // Absent attributes keep the kind and number given to the constructor.
  if (v.has(kItemTypeSlot)) itemType = static_cast<ITEM_TYPE>(v.asLong(kItemTypeSlot));
  if (v.has(kItemNumSlot)) itemNum = static_cast<unsigned long>(v.asLong(kItemNumSlot));
  struct Field {
    unsigned int slot;
    std::string WoxFruInfo::*member;
  };
  static const Field fields[] = {{kFruPartNumSlot, &WoxFruInfo::partNum},
                                 {kFruSerialNumSlot, &WoxFruInfo::serialNum},
                                 {kFruVendorSlot, &WoxFruInfo::vendor},
                                 {kFruDateOfMfrSlot, &WoxFruInfo::dateOfMfr},
                                 {kFruTypeSlot, &WoxFruInfo::type}};
  for (const Field& field : fields) {
    if (!v.has(field.slot)) continue;
    // Created at the first FRU attribute found, so an item with only fruVendor gets a record and
    // an item with none stays without.
    if (fruInfo == nullptr) fruInfo = new WoxFruInfo();
    fruInfo->*field.member = decodeXmlText(v.text(field.slot));
  }
}

STOR_NAMESPACE_END
