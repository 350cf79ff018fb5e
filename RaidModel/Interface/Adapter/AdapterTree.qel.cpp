// The controller's per-kind index lists and the lane masks of its connectors.

#include <algorithm>

#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Logical/LogicalDrive.h"
#include "RaidModel/Interface/Channels/SASChannel.h"
#include "RaidModel/Interface/Channels/SASConnector.h"
#include "RaidModel/Interface/Channels/SASPhy.h"
#include "RaidModel/Interface/Channels/SATAChannel.h"
#include "RaidModel/Interface/Channels/SCSIChannel.h"

STOR_NAMESPACE_BEGIN

namespace {

// Entries are compared by address: every listed class has RaidObject as its
// one base, at the start of the object. A node is listed at most once; a whole
// subtree is deleted front to back, so the entry is usually found first.
template <typename T>
void drop(std::vector<T*>& list, RaidObject* node) {
  const void* gone = node;
  auto it =
      std::find_if(list.begin(), list.end(), [gone](T* entry) { return static_cast<const void*>(entry) == gone; });
  if (it != list.end()) list.erase(it);
}

// The enclosure classes are declared only; like every device class they
// derive from PhysicalDevice alone, so the node is the enclosure object.
template <typename T>
T* asDeclaredDevice(RaidObject* node) {
  return reinterpret_cast<T*>(node);
}

}  // namespace

// Every node entering the subtree takes the controller's ID and flavour and
// is filed by kind. Logical drives nested in a logical drive are not listed.
void Adapter::descendantAdded(RaidObject* node) {
  if (node == nullptr) return;
  node->addr2.adapterID = addr2.adapterID;
  node->addr2.storlibType = addr2.storlibType;
  // Chunks, most of a tree, are filed in no list here.
  if (node->isInstanceOf("Chunk")) return;
  if (node->isInstanceOf("Channel")) {
    channelList.push_back(static_cast<Channel*>(node));
    if (node->isInstanceOf("SCSIChannel")) {
      scsiChannelList.push_back(static_cast<SCSIChannel*>(node));
    } else if (node->isInstanceOf("SASChannel")) {
      sasChannelList.push_back(static_cast<SASChannel*>(node));
    } else if (node->isInstanceOf("SATAChannel")) {
      sataChannelList.push_back(static_cast<SATAChannel*>(node));
    }
  } else if (node->isInstanceOf("LogicalDrive")) {
    RaidObject* parent = node->getParent();
    if (parent == nullptr || !parent->isInstanceOf("LogicalDrive"))
      logicalDriveList.push_back(static_cast<LogicalDrive*>(node));
  } else if (node->isInstanceOf("PhysicalDevice")) {
    PhysicalDevice* device = static_cast<PhysicalDevice*>(node);
    physicalDeviceList.push_back(device);
    if (node->isInstanceOf("HardDrive")) {
      hardDriveList.push_back(static_cast<HardDrive*>(node));
    } else if (node->isInstanceOf("Enclosure")) {
      enclosureList.push_back(asDeclaredDevice<Enclosure>(node));
    } else if (node->isInstanceOf("SES2EnclosureDevice")) {
      ses2EnclosureList.push_back(asDeclaredDevice<SES2EnclosureDevice>(node));
    } else {
      otherDeviceList.push_back(device);
    }
  } else if (node->isInstanceOf("SASConnector")) {
    connectorList.push_back(static_cast<SASConnector*>(node));
  }
}

// A node about to be deleted leaves the index lists it was filed in, so no
// lookup hands out a freed node. Only the lists of its kind are searched:
// most nodes (chunks, disk PHYs) are in none; the controller's own PHYs are
// in its PHY list.
void Adapter::descendantRemoved(RaidObject* node) {
  if (node == nullptr) return;
  if (node->isInstanceOf("Channel")) {
    drop(channelList, node);
    drop(scsiChannelList, node);
    drop(sasChannelList, node);
    drop(sataChannelList, node);
  } else if (node->isInstanceOf("LogicalDrive")) {
    drop(logicalDriveList, node);
  } else if (node->isInstanceOf("PhysicalDevice")) {
    drop(physicalDeviceList, node);
    drop(hardDriveList, node);
    drop(enclosureList, node);
    drop(ses2EnclosureList, node);
    drop(otherDeviceList, node);
  } else if (node->isInstanceOf("SASConnector")) {
    drop(connectorList, node);
  } else if (node->isInstanceOf("SASPhy")) {
    drop(sasPhyList, node);
  }
}

uint32_t Adapter::laneMask(unsigned int connectorID, int test) const {
  uint32_t mask = 0;
  for (const SASConnector* lane : connectorList) {
    if (static_cast<unsigned int>(lane->getConnectorID()) != connectorID) continue;
    bool passes = false;
    switch (test) {
      case 0:
        passes = lane->getHBACapable();
        break;
      case 1:
        passes = lane->getRAIDCapable();
        break;
      default:
        passes = lane->getFunctionalMode() == 0;
        break;
    }
    if (passes) mask |= 1u << (static_cast<uint32_t>(lane->getLaneID()) % 32);
  }
  return mask & 0xff;
}

uint8_t Adapter::getConnectorHBACapability(unsigned int connectorID) const {
  return static_cast<uint8_t>(laneMask(connectorID, 0));
}

uint8_t Adapter::getConnectorRAIDCapability(unsigned int connectorID) const {
  return static_cast<uint8_t>(laneMask(connectorID, 1));
}

uint8_t Adapter::getConnectorFuncMode(unsigned int connectorID) const { return laneMask(connectorID, 2) == 0 ? 1 : 0; }

STOR_NAMESPACE_END
