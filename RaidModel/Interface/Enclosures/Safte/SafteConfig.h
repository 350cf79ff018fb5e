#pragma once
// SafteConfig: the decoded SAF-TE configuration page of an enclosure: how
// many fans, power supplies, slots and sensors it has, and whether it has a
// door lock and an audible alarm.

#include "RaidModel/Interface/Tree/RaidObject.h"
#include "RaidModel/Interface/Enclosures/Safte/SafteConfigPage.h"

STOR_NAMESPACE_BEGIN

class Enclosure;
class SimpleXmlParser;

class SafteConfig : public RaidObject {
 public:
  static constexpr unsigned long kReservedSize = 58;

  SafteConfig();
  SafteConfig(SafteConfig& other);
  SafteConfig(Enclosure* enclosure, SimpleXmlParser& parser);
  ~SafteConfig() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;
  virtual void build(SimpleXmlParser& parser);

  void initFieldsFromData(const SAFTE_CONFIG* page);

  unsigned short getFanCount() const { return fanCount; }
  unsigned short getPowerSupplyCount() const { return powerSupplyCount; }
  unsigned short getDeviceSlotCount() const { return slotCount; }
  unsigned short getDoorLockPresent() const { return doorLockPresent; }
  unsigned short getTempSensorCount() const { return tempSensorCount; }
  unsigned short getAudibleAlarmPresent() const { return speakerPresent; }
  unsigned short getVendorUniqueBytes() const { return vendorUniqueBytes; }
  bool isCelsius() const { return celsius; }
  unsigned char* getReserved() { return reserved; }
  // The length of the status page: the four counts plus 5.
  unsigned short getStatusLength() const;

  void setFanCount(unsigned short n) { fanCount = n; }
  void setPowerSupplyCount(unsigned short n) { powerSupplyCount = n; }
  void setDeviceSlotCount(unsigned short n) { slotCount = n; }
  void setDoorLockPresent(unsigned short n) { doorLockPresent = n; }
  void setTempSensorCount(unsigned short n) { tempSensorCount = n; }
  void setAudibleAlarmPresent(unsigned short n) { speakerPresent = n; }
  void setVendorUniqueBytes(unsigned short n) { vendorUniqueBytes = n; }
  void setCelsius(bool on) { celsius = on; }
  // Copies the bytes before the first zero byte, at most 58.
  void setReserved(const unsigned char* bytes);

  unsigned short fanCount;
  unsigned short powerSupplyCount;
  unsigned short slotCount;
  unsigned short doorLockPresent;
  unsigned short tempSensorCount;
  unsigned short speakerPresent;
  unsigned char reserved[kReservedSize];
  unsigned short vendorUniqueBytes;
  bool celsius;
};

STOR_NAMESPACE_END
