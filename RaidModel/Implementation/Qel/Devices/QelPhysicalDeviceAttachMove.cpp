// An attachment made on a stand-in device handed to the tree's device it
// describes (a live update of one device reads the device into a stand-in).

#include <algorithm>
#include <vector>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Interface/Devices/HardDrive.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"

STOR_NAMESPACE_BEGIN

namespace {

// Moves the last `added` children into the given places (ascending), so a
// refresh leaves the order of the children as it was.
void keepPlaces(std::vector<RaidObject*>& children, size_t added, const std::vector<size_t>& places) {
  if (places.empty() || added > children.size()) return;
  std::vector<RaidObject*> fresh(children.end() - static_cast<std::ptrdiff_t>(added), children.end());
  children.resize(children.size() - added);
  for (size_t i = 0; i < fresh.size(); ++i) {
    const size_t at = i < places.size() ? std::min(places[i], children.size()) : children.size();
    children.insert(children.begin() + static_cast<std::ptrdiff_t>(at), fresh[i]);
  }
}

}  // namespace

void QelPhysicalDeviceAttach::moveTo(PhysicalDevice* target) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelPhysicalDeviceAttach::moveTo()");
  if (target == nullptr || target == device) return;
  // The stand-in keeps neither this attachment nor what it made below it:
  // its PHYs move to the device, its chunks (tied to the stand-in) go.
  std::vector<RaidObject*> phys;
  if (device != nullptr) {
    auto& children = device->children;
    for (RaidObject* child : ownChildren) {
      auto at = std::find(children.begin(), children.end(), child);
      if (at == children.end() || child->isInstanceOf("Chunk")) continue;
      children.erase(at);
      device->descendantRemoved(child);
      child->setParent(nullptr);
      phys.push_back(child);
    }
    removeOwnChildren();
    if (device->pAttachment == this) device->pAttachment = nullptr;
  }
  // The places of the chunks and PHYs the device's earlier attachment made,
  // which the fresh ones take.
  std::vector<size_t> places;
  Serializable* earlier = target->pAttachment;
  if (earlier != nullptr && earlier->isInstanceOf("QelPhysicalDeviceAttach")) {
    auto* previous = static_cast<QelPhysicalDeviceAttach*>(earlier);
    const auto& children = target->children;
    for (size_t i = 0; i < children.size(); ++i) {
      if (std::find(previous->ownChildren.begin(), previous->ownChildren.end(), children[i]) !=
          previous->ownChildren.end()) {
        places.push_back(i);
      }
    }
    previous->removeOwnChildren();
    enclosureId = previous->enclosureId;
    safteSlotNum = previous->safteSlotNum;
    slotNum = previous->slotNum;
    sesElement = previous->sesElement;
  }
  device = target;
  hardDrive = target->isInstanceOf("HardDrive") ? static_cast<HardDrive*>(target) : nullptr;
  target->attach(this);
  if (hardDrive != nullptr) addMetadataChunks();
  for (RaidObject* phy : phys) addOwnChild(target, phy);
  keepPlaces(target->children, ownChildren.size(), places);
}

STOR_NAMESPACE_END
