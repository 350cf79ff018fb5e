#pragma once
// Channel: one bus of a controller (parallel SCSI, SATA ports or a SAS
// domain) and the parent of the devices found on it. The channel's number is
// the channelID of its address. Its vectors index the devices below it by
// kind; they point at nodes the tree owns.

#include <vector>

#include "RaidLib/Util/Ret.h"
#include "RaidModel/Interface/Channels/EnumChannelType.h"
#include "RaidModel/Interface/Tree/RaidObject.h"

STOR_NAMESPACE_BEGIN

class Adapter;
class Enclosure;
class HardDrive;
class PhysicalDevice;
class SES2EnclosureDevice;
class SimpleXmlParser;

class Channel : public RaidObject {
 public:
  Channel();
  Channel(Adapter* adapter, unsigned long channelID, EnumChannelType type, EnumSpeed speed);
  Channel(const Channel& other);
  Channel(Adapter* adapter, const Channel& other);
  ~Channel() override;

  bool isInstanceOf(const char* name) const override;
  const char* typeName() const override;
  const char* serializedName() const override;
  void writeTo(Writer* writer) const override;
  void descendantAdded(RaidObject* descendant) override;
  void descendantRemoved(RaidObject* descendant) override;

  virtual Ret identifyDevice(bool on);
  virtual Ret setTransferSpeed(EnumSpeed speed);
  // Applies the base attributes, "transferSpeed" and "channelType" from the
  // attribute list.
  virtual void build();

  bool operator==(const Channel& other) const;
  bool operator!=(const Channel& other) const { return !(*this == other); }
  Channel& operator=(const Channel& other);

  Adapter* getAdapter() const { return adapter; }
  unsigned long getChannelID() const { return addr2.channelID; }
  EnumSpeed getTransferSpeed() const { return transferSpeed; }
  EnumChannelType getChannelType() const { return channelType; }
  HardDrive* getHardDrive(unsigned long i) const;
  Enclosure* getEnclosure(unsigned long i) const;
  SES2EnclosureDevice* getSES2EnclosureDevice(unsigned long i) const;
  PhysicalDevice* getPhysicalDevice(unsigned long i) const;
  PhysicalDevice* getOtherPhysicalDevice(unsigned long i) const;
  unsigned long getHardDriveCount() const { return hardDrives.size(); }
  unsigned long getPhysicalDeviceCount() const { return physicalDevices.size(); }

  std::vector<HardDrive*> hardDrives;
  std::vector<Enclosure*> enclosures;
  std::vector<SES2EnclosureDevice*> ses2EnclosureDevices;
  std::vector<PhysicalDevice*> physicalDevices;
  std::vector<PhysicalDevice*> otherPhysicalDevices;
  Adapter* adapter;
  EnumSpeed transferSpeed;
  EnumChannelType channelType;

 protected:
  // The channel element's reader shared by the three bus classes: collects
  // the channel's attributes, creates its devices by element name (the SES-2
  // enclosure device only where sesDevices is true) and applies build().
  // A device that fails to read is freed, and so is everything added so far.
  void readChannelElement(Adapter* adapter, SimpleXmlParser& parser, bool sesDevices);
};

STOR_NAMESPACE_END
