#pragma once
// PhysicalDevice: one device on a channel of a controller: its kind (the SCSI
// peripheral device type), state, identity texts, link facts and the SAS PHYs
// below it. The per-device operations answer "not supported" until the
// controller family overrides them.

#include <cstdint>
#include <functional>
#include <vector>

#include "RaidLib/Util/Ret.h"
#include "RaidModel/Interface/Channels/EnumChannelType.h"
#include "RaidModel/Interface/Devices/EnumPhysicalDevice.h"
#include "RaidModel/Interface/Tree/RaidObject.h"

STOR_NAMESPACE_BEGIN

class Adapter;
class Channel;
class SASPhy;
class SATACommand;
class SCSICommand;
class SimpleXmlParser;
class XmlPendingAttributes;

class PhysicalDevice : public RaidObject {
 public:
  static const unsigned long kTextSize = 33;           // 32 characters and the terminator
  static const unsigned long kSerialNumberSize = 257;  // 256 characters and the terminator
  static const unsigned long kWwnSize = 17;            // 16 hexadecimal digits and the terminator

  PhysicalDevice();
  PhysicalDevice(Adapter* adapter, Channel* channel, unsigned long deviceID, EnumPhysicalDeviceType type,
                 const char* vendor, const char* model, const char* serialNumber, const char* firmwareLevel,
                 EnumPhysicalDeviceState state, const char* fruNumber);
  PhysicalDevice(const PhysicalDevice& other);
  ~PhysicalDevice() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;
  void writeToXML(Writer* writer) const override;
  void descendantAdded(RaidObject* descendant) override;
  void descendantRemoved(RaidObject* descendant) override;

  virtual Ret setState(EnumPhysicalDeviceState state);
  virtual Ret setITNexusLossTime(unsigned short time);
  virtual Ret scsiPassThruCommand(SCSICommand& command);
  virtual Ret sataPassThruCommand(SATACommand& command);
  virtual Ret upgradeFirmware(const char* path, bool flag);
  virtual Ret identifyDevice(bool on);

  bool operator==(const PhysicalDevice& other) const;
  bool operator!=(const PhysicalDevice& other) const { return !(*this == other); }
  PhysicalDevice& operator=(const PhysicalDevice& other);

  Adapter* getAdapter() const { return adapter; }
  Channel* getChannel() const { return channel; }
  unsigned long getDeviceID() const { return addr2.deviceID; }
  EnumPhysicalDeviceType getDeviceType() const { return deviceType; }
  const char* getVendor() const { return vendor; }
  const char* getModel() const { return model; }
  const char* getSerialNumber() const { return serialNumber; }
  const char* getFirmwareLevel() const { return firmwareLevel; }
  const char* getFruNumber() const { return fruNumber; }
  EnumPhysicalDeviceState getState() const { return state; }
  EnumSpeed getMaxSpeed() const { return maxSpeed; }
  EnumSpeed getNegotiatedSpeed() const { return negotiatedSpeed; }
  EnumSpeed getProgrammedMaxSpeed() const { return programmedMaxSpeed; }
  uint64_t getWwn0() const { return wwn0; }
  uint64_t getWwn1() const { return wwn1; }
  const char* getWwn() const { return wwn; }
  unsigned short getITNexusLossTime() const { return I_T_nexusLossTime; }
  bool getITNexusLossTimeChangeable() const { return I_T_nexusLossTimeChangeable; }
  EnumChannelType getInterfaceType() const { return interfaceType; }
  int32_t getSataPort() const { return sataPort; }
  int32_t getSataMultiplierPort() const { return sataMultiplierPort; }
  uint64_t getUnsupportedDeviceReason() const { return unsupportedDeviceReason; }
  SASPhy* getSASPhy(unsigned long n) const;
  unsigned long getSASPhyCount() const { return sasPhys.size(); }

  void setAdapter(Adapter* a) { adapter = a; }
  void setChannel(Channel* c) { channel = c; }
  void setDeviceType(EnumPhysicalDeviceType type) { deviceType = type; }
  void setVendor(const char* text);
  void setModel(const char* text);
  void setSerialNumber(const char* text);
  void setFirmwareLevel(const char* text);
  void setFruNumber(const char* text);
  // Stores the state without a controller command (unlike setState).
  void setStateProperty(EnumPhysicalDeviceState s) { state = s; }
  void setMaxSpeed(EnumSpeed speed) { maxSpeed = speed; }
  void setNegotiatedSpeed(EnumSpeed speed) { negotiatedSpeed = speed; }
  void setProgrammedMaxSpeed(EnumSpeed speed) { programmedMaxSpeed = speed; }
  void setWwn0(uint64_t word);
  void setWwn1(uint64_t word);
  void setITNexusLossTimeProperty(unsigned short time) { I_T_nexusLossTime = time; }
  void setITNexusLossTimeChangeable(bool changeable) { I_T_nexusLossTimeChangeable = changeable; }
  void setInterfaceType(EnumChannelType type) { interfaceType = type; }
  void setSataPort(int32_t port) { sataPort = port; }
  void setSataMultiplierPort(int32_t port) { sataMultiplierPort = port; }
  void setUnsupportedDeviceReason(uint64_t reason) { unsupportedDeviceReason = reason; }

  // The device's location for messages; the caller owns the text (delete[]).
  char* getlocation(Adapter* adapter, PhysicalDevice* device) const;

  // Applies the base attributes and those of this class from the list.
  void build();
  // The attributes every device reads: the common node attributes, then
  // those of this class. A device class that reads more builds its table on
  // this one and numbers its own slots from deviceAttributeCount.
  static const XmlAttributeTable& deviceAttributeTable();
  static constexpr unsigned int deviceAttributeCount = RaidObject::baseAttributeCount + 18;
  // build() from values read with such a table.
  void applyDeviceAttributes(const XmlAttributeValues& values);

  Adapter* adapter;
  Channel* channel;
  EnumPhysicalDeviceType deviceType;
  // The writer clears the high bit of these texts in place.
  mutable char vendor[kTextSize];
  mutable char model[kTextSize];
  mutable char serialNumber[kSerialNumberSize];
  mutable char firmwareLevel[kTextSize];
  EnumPhysicalDeviceState state;
  mutable char fruNumber[kTextSize];
  EnumSpeed maxSpeed;
  EnumSpeed negotiatedSpeed;
  EnumSpeed programmedMaxSpeed;
  uint64_t wwn0;
  uint64_t wwn1;
  mutable char wwn[kWwnSize];
  unsigned short I_T_nexusLossTime;
  bool I_T_nexusLossTimeChangeable;
  EnumChannelType interfaceType;
  int32_t sataPort;
  int32_t sataMultiplierPort;
  uint64_t unsupportedDeviceReason;
  std::vector<SASPhy*> sasPhys;

 protected:
  // Reads one device element from the event the parser stands on to the end
  // of the element: its attributes go to the attribute list ("deviceID" also
  // into the address at once, so children read afterwards carry it) and
  // "SASPhy" children are read and added. An element is the device's own when
  // ownName is null and it is the element the parser started on, or when its
  // name equals (contains, with nameContains) ownName. readChild may take
  // other child elements at their start and answers whether it did.
  void readDeviceElement(SimpleXmlParser& parser, const char* ownName, bool nameContains,
                         const std::function<bool(SimpleXmlParser&)>& readChild);
  // The same, collecting the pairs in pending (made on this device's list),
  // which afterwards gives the names' lengths.
  void readDeviceElement(SimpleXmlParser& parser, const char* ownName, bool nameContains,
                         const std::function<bool(SimpleXmlParser&)>& readChild, XmlPendingAttributes& pending);
  // Deletes what was added below the device when reading it failed.
  void discardChildren();
  // Reads a device that has no attributes or children beyond the base ones.
  void readPlainDevice(SimpleXmlParser& parser, const char* ownName);
  // The reading constructors' share: links the device, sizes the attribute
  // list for attributeCount entries and runs readOwn; what reading added below
  // the device is deleted when it fails.
  void readLinked(Adapter* adapterIN, Channel* channelIN, unsigned long attributeCount,
                  const std::function<void()>& readOwn);

 private:
  void rebuildWwn();
};

STOR_NAMESPACE_END
