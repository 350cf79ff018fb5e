#pragma once
// Enclosure: a SAF-TE enclosure (a SCSI processor device in a drive cage) on
// a channel. Its items (fans, power supplies, slots, temperature sensors and
// other parts) are its children; it keeps the decoded SAF-TE configuration
// and status pages that the controller family reads and answers status
// questions from them.

#include <vector>

#include "RaidLib/Util/EnumAlarmState.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"

STOR_NAMESPACE_BEGIN

class EnclosureItem;
class SafteConfig;
class SafteFan;
class SaftePowerSupply;
class SafteSlot;
class SafteStatus;
class SafteTempSensor;

class Enclosure : public PhysicalDevice {
 public:
  Enclosure();
  Enclosure(Adapter* adapter, Channel* channel, unsigned long deviceID, char* vendor, char* model, char* serialNumber,
            char* firmwareLevel, EnumPhysicalDeviceState state, char* fruNumber);
  Enclosure(Adapter* adapter, Channel* channel, SimpleXmlParser& parser);
  // The device part only: no items, no SAF-TE records.
  Enclosure(const Enclosure& other);
  Enclosure& operator=(const Enclosure&) = delete;
  ~Enclosure() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;
  // Each child takes the next item number.
  void addChild(RaidObject* child) override;
  void addChild(RaidObject* child, unsigned long position) override;
  void descendantAdded(RaidObject* descendant) override;
  void descendantRemoved(RaidObject* descendant) override;

  virtual Ret setAlarmState(EnumAlarmState state);
  virtual void build(SimpleXmlParser& parser);

  bool isSafteDataValid() const { return safteDataValid; }
  SafteConfig* getSafteConfig() const { return safteConfig; }
  SafteStatus* getSafteStatus() const { return safteStatus; }
  // The enclosure owns the records it is given; the data is valid once set.
  void setSafteConfig(SafteConfig* config);
  void setSafteStatus(SafteStatus* status);
  void setSafteDataValid(bool valid) { safteDataValid = valid; }

  unsigned short getFanCount() const;
  unsigned short getPowerSupplyCount() const;
  unsigned char getFanStatus(unsigned short n) const;
  unsigned char getPowerSupplyStatus(unsigned short n) const;
  bool isTempOutOfRange() const;
  int getSlotNumberFromDeviceID(int id) const;

  EnclosureItem* getEnclosureItem(unsigned long i) const;
  EnclosureItem* getOtherEnclosureItem(unsigned long i) const;
  SafteFan* getSafteFan(unsigned long i) const;
  SaftePowerSupply* getSaftePowerSupply(unsigned long i) const;
  SafteSlot* getSafteSlot(unsigned long i) const;
  SafteTempSensor* getSafteTempSensor(unsigned long i) const;

  std::vector<EnclosureItem*> items;
  std::vector<EnclosureItem*> otherItems;
  std::vector<SafteFan*> fans;
  std::vector<SaftePowerSupply*> powerSupplies;
  std::vector<SafteSlot*> slots;
  std::vector<SafteTempSensor*> tempSensors;
  bool safteDataValid;
  SafteConfig* safteConfig;
  SafteStatus* safteStatus;
  unsigned long nextItemNumber;
};

STOR_NAMESPACE_END
