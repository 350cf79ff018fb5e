/*
 * Represents one item of an enclosure, known by type and number, with an optional block of FRU
 * texts. An item normally joins its enclosure's children during construction; the Deferred
 * constructor leaves that step to a separate addToEnclosure() call. fruInfo stays null until
 * setFruInfo() or build() has something to store, and writeTo() leaves out the FRU attributes
 * while it is null.
 */
#include "RaidModel/Interface/EnclosureItem.h"

#include <cstring>

#include "RaidLib/Util/StorDebugTracer.h"
#include "RaidLib/Util/XmlEntities.h"
#include "RaidModel/Interface/Enclosure.h"
#include "RaidModel/Serialization/Writer.h"

STOR_NAMESPACE_BEGIN

EnclosureItem::EnclosureItem(Enclosure* enclosureIN, ITEM_TYPE type, unsigned long number, Deferred)
    : enclosure(enclosureIN), itemType(type), itemNum(number), fruInfo(nullptr) {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT,
                         "EnclosureItem::EnclosureItem(Enclosure *, ITEM_TYPE, unsigned long)");
}

EnclosureItem::EnclosureItem(Enclosure* enclosureIN, ITEM_TYPE type, unsigned long number)
    : EnclosureItem(enclosureIN, type, number, Deferred()) {
  // Done last, when the fields are set, so the enclosure receives an item that already has its
  // type and number.
  addToEnclosure();
}

EnclosureItem::~EnclosureItem() {
  StorDebugTracer tracer(getStorLibType(), STOR_DEBUG_TRACE_CORE_CONSTRUCT, "EnclosureItem::~EnclosureItem()");
  // The block belongs to this item alone; deleting null is harmless when there never was one.
  delete fruInfo;
}

void EnclosureItem::addToEnclosure() {
  // An item without an enclosure is allowed and simply stays outside any tree.
  if (enclosure != nullptr) enclosure->addChild(this);
}

bool EnclosureItem::isInstanceOf(const char* name) const {
  if (name != nullptr && std::strcmp(name, "EnclosureItem") == 0) return true;
  return RaidObject::isInstanceOf(name);
}

const char* EnclosureItem::typeName() const { return "EnclosureItem"; }
const char* EnclosureItem::serializedName() const { return "EnclosureItem"; }

void EnclosureItem::setFruInfo(const WoxFruInfo& info) {
  // An existing block is reused, so pointers to it stay valid while its contents are replaced.
  if (fruInfo == nullptr) fruInfo = new WoxFruInfo();
  *fruInfo = info;
}

void EnclosureItem::writeTo(Writer* writer) const {
  RaidObject::writeTo(writer);
  writer->writeInt("itemType", itemType);
  writer->writeULong("itemNum", itemNum);
  if (fruInfo == nullptr) return;
  writer->writeString("fruPartNum", fruInfo->partNum.c_str());
  writer->writeString("fruSerialNum", fruInfo->serialNum.c_str());
  writer->writeString("fruDateOfMfr", fruInfo->dateOfMfr.c_str());
  writer->writeString("fruVendor", fruInfo->vendor.c_str());
  writer->writeString("fruType", fruInfo->type.c_str());
}

void EnclosureItem::writeToXML(Writer*) const {}

void EnclosureItem::build() {
  initBaseAttributes();
  const XmlAttributeList_C& list = attributeList;
  // Attributes that are absent leave the constructor's values in place.
  if (list.Exists("itemType")) itemType = static_cast<ITEM_TYPE>(list.GetLong("itemType"));
  if (list.Exists("itemNum")) itemNum = static_cast<unsigned long>(list.GetLong("itemNum"));
  struct Field {
    const char* name;
    std::string WoxFruInfo::*member;
  };
  // Pairs each attribute name with the string it fills, so a further text needs only another row.
  static const Field fields[] = {{"fruPartNum", &WoxFruInfo::partNum},
                                 {"fruSerialNum", &WoxFruInfo::serialNum},
                                 {"fruVendor", &WoxFruInfo::vendor},
                                 {"fruDateOfMfr", &WoxFruInfo::dateOfMfr},
                                 {"fruType", &WoxFruInfo::type}};
  for (const Field& field : fields) {
    if (!list.Exists(field.name)) continue;
    // Created at the first FRU attribute found. If only "fruVendor" is present, the other texts
    // exist but stay empty.
    if (fruInfo == nullptr) fruInfo = new WoxFruInfo();
    fruInfo->*field.member = decodeXmlText(list.GetValue(field.name));
  }
}

STOR_NAMESPACE_END
