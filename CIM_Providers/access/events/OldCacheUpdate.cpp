// Bringing the old cache side up to date from the new one, wholly or for
// one object, and the changed properties of one object between the sides.
#include <string>
#include <vector>

#include "CIM_Providers/access/events/CacheSides.h"
#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/access/instances/CacheLookups.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"
#include "CIM_Providers/framework/os/KyvOs.h"

// Keeps the old cache side in step with the new one, so that a later comparison shows only what
// changed since. A full update flushes the old side and copies three object kinds; a single update
// deletes, replaces or adds one object found by its key. The comparison functions read the same
// object from both sides and report its changed properties. They have to run before the old side
// is updated, because the update overwrites the state they compare against.
ACCESS_NAMESPACE_BEGIN

namespace {

constexpr const char* kSideMissing = "Failed to acquire Cache Manager Handle!";

// The texts of one object kind's single-object update.
struct SingleObjectKind {
  const char* operation;
  _eQELObjectType type;
  const char* deleteFailed;
  const char* readFailed;
  bool catchAddFailure;  // the device form logs a failed add's exception; the logical-drive form passes it on
};

// The device and pool updates share updateOneObject and differ only in these entries: the object
// type, the texts and how an exception from the add is treated.
const SingleObjectKind kDeviceUpdate{"updatePDOldCache", QEL_OBJ_PHYSICAL_DEVICE, "Failed to delete pdisk instance",
                                     "Failed to get new pdisk instance", true};
const SingleObjectKind kContainerUpdate{"updateContainerOldCache", QEL_OBJ_CONCRETE_POOL,
                                        "Failed to delete disk instance", "Failed to get disk instance", false};

// The flags choose the steps: added only inserts, removed only deletes, and neither deletes and
// then inserts the new state. With added set, removed is not looked at. Returns 1 on success and 0
// on failure.
int updateOneObject(const SingleObjectKind& kind, const CIMProperty& key, bool removed, bool added) {
  traceLine(kTraceEnterSmis, kind.operation);
  CacheSides sides;
  if (!sides.acquire(kSideMissing)) return 0;
  std::vector<CIMProperty> keys = {key};
  if (!added) {
    // From this delete until the add succeeds the old side lacks the object. If a later step fails
    // it stays absent, and the next comparison treats the object as new.
    if (sides.oldSide->deleteObjectInstance(kind.type, keys) != 0) {
      KyvLogMsg(KYV_LOG_ERROR, "%s", kind.deleteFailed);
      return 0;
    }
    if (removed) {
      traceLine(kTraceExitSmis, kind.operation);
      return 1;
    }
  }
  std::vector<CIMInstance> current;
  // An empty result counts as a failure even when the read reports success, since front() below
  // needs an element.
  if (sides.newSide->getRepositoryObject(kind.type, "", keys, false, current) != 0 || current.empty()) {
    KyvLogMsg(KYV_LOG_ERROR, "%s", kind.readFailed);
    traceLine(kTraceExitSmis, kind.operation);
    return 0;
  }
  uint32_t result = 0;
  if (kind.catchAddFailure) {
    try {
      result = sides.oldSide->addObjInstance(kind.type, current.front());
    } catch (...) {
      KyvLogMsg(KYV_LOG_ERROR, "Exception::Failed to add disk instance");
      traceLine(kTraceExitSmis, kind.operation);
      return 0;
    }
  } else {
    result = sides.oldSide->addObjInstance(kind.type, current.front());
  }
  // A refused add is reported by its code, apart from the exceptions handled above, and turns the
  // result into 0.
  if (result != 0) KyvLogMsg(KYV_LOG_ERROR, "Failed to add disk instance");
  traceLine(kTraceExitSmis, kind.operation);
  return result == 0 ? 1 : 0;
}

// Leaves the output list untouched when a side is missing or the new side does not have the
// object, so callers should pass in an empty list.
void findChangedProps(_eQELObjectType type, const CIMProperty& key, std::vector<CIMProperty>& changed) {
  CacheSides sides;
  if (!sides.acquire(kSideMissing)) return;
  const std::vector<CIMProperty> keys = {key};
  std::vector<CIMInstance> previous;
  std::vector<CIMInstance> current;
  // The status codes are not used; whether each list is empty decides what follows.
  sides.oldSide->getRepositoryObject(type, "", keys, false, previous);
  sides.newSide->getRepositoryObject(type, "", keys, false, current);
  if (current.empty()) return;
  // With nothing to compare against, every property of the new object counts as changed.
  if (previous.empty()) {
    changed = current.front().getPropertyList();
    return;
  }
  ComapreObjectInstance(previous.front(), current.front(), changed);
}

// The key text must come from deviceKey, the form under which the lookup expects a device; the ids
// are cast because it is called with signed numbers.
CIMProperty deviceKeyOf(unsigned int adapter, unsigned int channel, unsigned int device) {
  return identityKeyOf("DDDeviceID",
                       deviceKey(static_cast<int>(adapter), static_cast<int>(channel), static_cast<int>(device)));
}

// Logical drives are looked up as concrete pools, hence the pool's key property with the text from
// logicalDriveKey.
CIMProperty containerKeyOf(unsigned int adapter, unsigned int logicalDrive) {
  return identityKeyOf("SPInstanceID", logicalDriveKey(static_cast<int>(adapter), static_cast<int>(logicalDrive)));
}

}  // namespace

int RezIfEventManager::updateWholeOldCache() {
  traceLine(kTraceEnterSmis, "updateWholeOldCache");
  CacheSides sides;
  if (!sides.acquire("Failed to acquire Cache Manager Handles!")) return 0;
  // Flushing first gets rid of objects the new side no longer has, which copying alone would leave
  // behind.
  sides.oldSide->flushCache();
  struct Copied {
    _eQELObjectType type;
    const char* addFailed;
  };
  const Copied copied[] = {{QEL_OBJ_CONTROLLER, "Failed to update an adapter object"},
                           {QEL_OBJ_CONCRETE_POOL, "Failed to update a vdisk object"},
                           {QEL_OBJ_PHYSICAL_DEVICE, "Failed to update a pdisk object"}};
  for (const Copied& kind : copied) {
    std::vector<CIMInstance> current;
    // A failed read is logged and the loop goes on with whatever the list holds, so one kind's
    // failure does not stop the others.
    if (sides.newSide->getRepositoryObject(kind.type, "", {}, false, current) != 0)
      KyvLogMsg(KYV_LOG_ERROR, "Failed to get ne adapter instances");
    for (CIMInstance& instance : current) {
      if (sides.oldSide->addObjInstance(kind.type, instance) != 0) KyvLogMsg(KYV_LOG_ERROR, "%s", kind.addFailed);
    }
  }
  traceLine(kTraceExitSmis, "updateWholeOldCache");
  // Reports 1 once both sides were acquired, even if single reads or adds failed; those show only
  // in the log.
  return 1;
}

int RezIfEventManager::updatePDOldCache(const unsigned int& adapter, const unsigned int& channel,
                                        const unsigned int& device, bool removed, bool added) {
  return updateOneObject(kDeviceUpdate, deviceKeyOf(adapter, channel, device), removed, added);
}

int RezIfEventManager::updateContainerOldCache(const unsigned int& adapter, const unsigned int& logicalDrive,
                                               bool removed, bool added) {
  return updateOneObject(kContainerUpdate, containerKeyOf(adapter, logicalDrive), removed, added);
}

void findPDChangedProps(unsigned int adapter, unsigned int channel, unsigned int device,
                        std::vector<CIMProperty>& changed) {
  findChangedProps(QEL_OBJ_PHYSICAL_DEVICE, deviceKeyOf(adapter, channel, device), changed);
}

void findContainerChangedProps(unsigned int adapter, unsigned int logicalDrive, std::vector<CIMProperty>& changed) {
  findChangedProps(QEL_OBJ_CONCRETE_POOL, containerKeyOf(adapter, logicalDrive), changed);
}

ACCESS_NAMESPACE_END
