#pragma once
// EnclosureItem: one part of a SAF-TE enclosure (a slot, power supply, fan,
// temperature sensor or another part), numbered among the items of its kind,
// with optional field-replaceable-unit texts. A child of its Enclosure.

#include "RaidModel/Interface/Tree/RaidObject.h"
#include "RaidModel/Interface/Enclosures/Safte/WoxFruInfo.h"

STOR_NAMESPACE_BEGIN

class Enclosure;

class EnclosureItem : public RaidObject {
 public:
  enum ITEM_TYPE : int {
    ITEM_SLOT = 1,
    ITEM_POWER_SUPPLY = 2,
    ITEM_FAN = 3,
    ITEM_TEMPERATURE_SENSOR = 4,
  };

  // Adds itself to the enclosure as a child.
  EnclosureItem(Enclosure* enclosure, ITEM_TYPE type, unsigned long number);
  ~EnclosureItem() override;
  EnclosureItem(const EnclosureItem&) = delete;
  EnclosureItem& operator=(const EnclosureItem&) = delete;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;
  void writeToXML(Writer* writer) const override;
  // Reads the item's attributes from the list already filled.
  virtual void build();

  // The attributes the SAF-TE item classes read, after the common node
  // attributes: one table for the family, so that an item takes its own
  // fields and the common ones in one pass.
  enum AttributeSlot : unsigned int {
    kItemTypeSlot = RaidObject::baseAttributeCount,
    kItemNumSlot,
    kFruPartNumSlot,
    kFruSerialNumSlot,
    kFruVendorSlot,
    kFruDateOfMfrSlot,
    kFruTypeSlot,
    kFanStatusSlot,
    kPowerSupplyStatusSlot,
    kScsiIDSlot,
    kDeviceInsertedSlot,
    kReadyForInsertionRemovalSlot,
    kPreparedForOperationSlot,
    kTemperatureSlot,
    kOutOfRangeSlot,
  };
  static const XmlAttributeTable& itemAttributeTable();

  Enclosure* getEnclosure() const { return enclosure; }
  ITEM_TYPE getItemType() const { return itemType; }
  unsigned long getItemNum() const { return itemNum; }
  WoxFruInfo* getFruInfo() const { return fruInfo; }
  // Replaces the FRU texts (the item owns them).
  void setFruInfo(const WoxFruInfo& info);

  Enclosure* enclosure;
  ITEM_TYPE itemType;
  unsigned long itemNum;
  WoxFruInfo* fruInfo;

 protected:
  // For the item kinds: they add themselves once their own part is built,
  // so that the enclosure files them under their kind.
  struct Deferred {};
  EnclosureItem(Enclosure* enclosure, ITEM_TYPE type, unsigned long number, Deferred);
  void addToEnclosure();
  // build() from values read with itemAttributeTable().
  void applyItemAttributes(const XmlAttributeValues& values);
};

STOR_NAMESPACE_END
