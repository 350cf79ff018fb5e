// The counterpart of a drive or a logical drive in another controller tree,
// found by its address.
#include "CIM_Providers/monitor/BaseRaidMonitor.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"

CIM_NAMESPACE_BEGIN

BaseRaidMonitor::PhysicalDevice* BaseRaidMonitor::findPD(HardDrive* drive, Adapter* adapter) {
  if (adapter == nullptr) {
    if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: BaseRaidMonitor::findPD adapter is NULL!!!\n");
    return nullptr;
  }
  if (drive == nullptr) {
    if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: BaseRaidMonitor::findPD hardDrive is NULL!!!\n");
    return nullptr;
  }
  STORLIB_NS::Addr address;
  // The controller ID comes from the tree being searched, not from the drive's own controller,
  // because the two trees may number the same controller differently.
  address.adapterID = adapter->getAddr2().adapterID;
  // A drive without a channel leaves the address's channel ID at its initial value, and the lookup
  // goes ahead with that.
  if (drive->getChannel() != nullptr) address.channelID = drive->getChannel()->getChannelID();
  address.deviceID = drive->getAddr2().deviceID;
  // Only a device is handed out as one: another node at that address is no counterpart.
  STORLIB_NS::RaidObject* found = adapter->getObject(address);
  if (found == nullptr || !found->isInstanceOf("PhysicalDevice")) return nullptr;
  return static_cast<PhysicalDevice*>(found);
}

BaseRaidMonitor::LogicalDrive* BaseRaidMonitor::findLD(LogicalDrive* drive, Adapter* adapter) {
  if (adapter == nullptr) {
    if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: BaseRaidMonitor::findLD adapter is NULL!!!\n");
    return nullptr;
  }
  if (drive == nullptr) {
    if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: BaseRaidMonitor::findLD logicalDrive is NULL!!!\n");
    return nullptr;
  }
  STORLIB_NS::Addr address;
  address.adapterID = adapter->getAddr2().adapterID;
  // A logical drive is addressed by controller and logical drive ID alone, so no channel or device
  // is filled in.
  address.logicalDriveID = drive->getAddr2().logicalDriveID;
  STORLIB_NS::RaidObject* found = adapter->getObject(address);
  if (found == nullptr || !found->isInstanceOf("LogicalDrive")) return nullptr;
  LogicalDrive* counterpart = static_cast<LogicalDrive*>(found);
  // An ID can be reused by a different logical drive, so the RAID level must match too. If ID 3
  // was level 5 in one tree and is level 6 in the other, the result is null and the caller sees no
  // counterpart.
  return counterpart->getRaidLevel() == drive->getRaidLevel() ? counterpart : nullptr;
}

CIM_NAMESPACE_END
