/*
 * Maintains three flat lists over a tiering product's object tree and supplies refusing defaults
 * for its pool and volume operations. The two descendant callbacks drive the lists: an arriving
 * object is stamped with its address values and appended to the list for its kind, and a departing
 * one is erased from that same list. Both callbacks test the kinds in the same order, so an object
 * is looked for where it was put. The lists hold plain pointers and nothing here deletes through
 * them.
 */
#include "RaidModel/Interface/Adapter/Adapter.h"

#include <algorithm>
#include <cstring>

#include "RaidModel/Interface/Tiering/LogicalDevice.h"
#include "RaidModel/Interface/Tiering/VirtualPool.h"
#include "RaidModel/Interface/Tiering/VirtualVolume.h"

STOR_NAMESPACE_BEGIN

namespace {

Ret notSupportedHere() { return Ret(RETURN_PARAM_CHECK); }

// The cast is valid only for an object that really is a T, which callers establish with
// isInstanceOf first. Survivors keep their order, and an object that is not listed changes
// nothing.
template <typename T>
void dropFrom(std::vector<T*>& list, RaidObject* object) {
  list.erase(std::remove(list.begin(), list.end(), static_cast<T*>(object)), list.end());
}

}  // namespace

Adapter::Adapter() { addr2.setJovIndex(0); }

Adapter::Adapter(int index) { addr2.setJovIndex(static_cast<STORID_T>(static_cast<long>(index))); }

Adapter::Adapter(const Adapter&) : RaidObject() { addr2.setJovIndex(0); }

bool Adapter::isInstanceOf(const char* name) const {
  if (name != nullptr && std::strcmp(name, "Adapter") == 0) return true;
  return RaidObject::isInstanceOf(name);
}

// Objects of other kinds are still stamped with index and library type; they just join no list.
void Adapter::descendantAdded(RaidObject* object) {
  if (object == nullptr) return;
  object->getAddr2().setJovIndex(0);
  object->getAddr2().setStorLibType(getStorLibType());
  if (object->isInstanceOf("LogicalDevice")) {
    logicalDevices.push_back(static_cast<LogicalDevice*>(object));
  } else if (object->isInstanceOf("VirtualPool")) {
    virtualPools.push_back(static_cast<VirtualPool*>(object));
  } else if (object->isInstanceOf("VirtualVolume")) {
    virtualVolumes.push_back(static_cast<VirtualVolume*>(object));
  }
}

// A deleted node leaves the lists, so none of them keeps a freed object.
void Adapter::descendantRemoved(RaidObject* object) {
  if (object == nullptr) return;
  // The kind test is a virtual call, so the object must still be intact here, not already partly
  // destroyed.
  if (object->isInstanceOf("LogicalDevice")) {
    dropFrom(logicalDevices, object);
  } else if (object->isInstanceOf("VirtualPool")) {
    dropFrom(virtualPools, object);
  } else if (object->isInstanceOf("VirtualVolume")) {
    dropFrom(virtualVolumes, object);
  }
}

Ret Adapter::createVirtualVolume(const VirtualVolumeSpec&) { return notSupportedHere(); }
Ret Adapter::deleteVirtualVolume(unsigned int) { return notSupportedHere(); }
Ret Adapter::modifyVirtualVolume(unsigned int, VirtualVolumeSpec&) { return notSupportedHere(); }
Ret Adapter::flushVirtualVolume(unsigned int) { return notSupportedHere(); }
Ret Adapter::createVirtualPool(const VirtualPoolSpec&) { return notSupportedHere(); }
Ret Adapter::deleteVirtualPool(unsigned int) { return notSupportedHere(); }
Ret Adapter::modifyVirtualPool(unsigned int, VirtualPoolSpec&) { return notSupportedHere(); }
Ret Adapter::getVirtualVolumeStats(void*, unsigned int) { return notSupportedHere(); }
Ret Adapter::resetVirtualVolumeStats(unsigned int) { return notSupportedHere(); }
Ret Adapter::clearLogicalDeviceMetaData(unsigned int) { return notSupportedHere(); }
Ret Adapter::createCachedLD(VirtualPoolSpec&, VirtualPoolSpec&, VirtualVolumeSpec&) { return notSupportedHere(); }

STOR_NAMESPACE_END
