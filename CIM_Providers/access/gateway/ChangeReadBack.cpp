#include "CIM_Providers/access/gateway/ChangeReadBack.h"

#include <string>
#include <vector>

#include "CIM_Providers/access/builders/BuilderSupport.h"
#include "CIM_Providers/access/builders/ControllerBuilders.h"
#include "CIM_Providers/access/builders/ControllerFamilyFacts.h"
#include "CIM_Providers/access/builders/StorageObjectBuilders.h"
#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "CIM_Providers/access/wrappers/ControllerWrappers.h"
#include "CIM_Providers/access/wrappers/WrapperShape.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/Progress.h"
#include "RaidLib/Util/ProgressCollection.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "rezapi/exports/devices/RezPhyDevLocation.h"
#include "rezapi/vocabulary/RezOptionBits.h"
#include "rezapi/vocabulary/RezStatus.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// The light refresh of one controller: the changeable settings, and the
// alarm's state when asked (the light refresh leaves it). False when the
// tree has no such controller or the controller did not answer.
bool readControllerSettings(unsigned short controller, bool withAlarm) {
  STORLIB_NS::StorLibPlugin* library = gatewayLibrary();
  STORLIB_NS::QelAdapter* adapter = asQelAdapter(controllerOnTree(library, controller));
  if (adapter == nullptr) return false;
  if (adapter->updateAdapterDynamicProperties(library).getReturn() != 0) return false;
  if (withAlarm) adapter->refreshAlarmState();
  return true;
}

std::vector<CIMProperty> keysOf(CIMInstance& instance, std::initializer_list<const char*> names) {
  std::vector<CIMProperty> keys;
  for (const char* name : names) {
    const CIMProperty* key = instance.getPropertyByName(name);
    if (key != nullptr) keys.push_back(*key);
  }
  return keys;
}

// The entry on the reading side and, when it is another, the building side,
// whose contents the next rebuild's copy starts from.
bool replaceOnBothSides(_eQELObjectType type, CIMInstance& instance, std::initializer_list<const char*> keyNames) {
  const std::vector<CIMProperty> keys = keysOf(instance, keyNames);
  if (keys.size() != keyNames.size()) return false;
  QelCacheManager* reading = QelCacheManager::getInstance(true);
  if (reading == nullptr || reading->replaceObjectInstance(type, keys, instance) != QEL_CM_SUCCESS) return false;
  QelCacheManager* building = QelCacheManager::buildingSideUnmarked();
  if (building != nullptr && building != reading) building->replaceObjectInstance(type, keys, instance);
  return true;
}

bool rereadWholeTree(const char* change) {
  if (rezifRereadConfiguration() == REZIF_SUCCESS) return true;
  KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Reading the configuration after %s failed", change);
  return false;
}

// The controller of that index with the device configuration its
// controller API keeps read again first, where it keeps one: the library's
// refreshes of one drive or one logical drive read from that copy, which
// only a configuration read renews. Null when the tree has no such
// controller or the configuration could not be read.
STORLIB_NS::QelAdapter* controllerWithFreshConfiguration(int index) {
  STORLIB_NS::QelAdapter* adapter = asQelAdapter(controllerOnTree(gatewayLibrary(), static_cast<unsigned long>(index)));
  if (adapter == nullptr) return nullptr;
  if ((adapter->getRezGeneralInfo().supportedOptions3() & OPTIONS3_DEVICE_COMMANDS) == 0) return adapter;
  return RezStartGetConfig(adapter->getHandle()) == REZ_STS_SUCCESS ? adapter : nullptr;
}

// The library's own refresh of one logical drive's container record, or of
// one drive's properties and spare marks. False when the tree has no such
// controller or the read failed.
bool readLogicalDrive(const _vdiskIdf& drive) {
  STORLIB_NS::QelAdapter* adapter = controllerWithFreshConfiguration(drive.adapterId);
  if (adapter == nullptr) return false;
  STORLIB_NS::Addr address = logicalDriveAddress(drive);
  return adapter->updateLogicalDeviceProperties(address).getReturn() == 0;
}

bool readDrive(const _pdiskIdf& drive) {
  STORLIB_NS::QelAdapter* adapter = controllerWithFreshConfiguration(drive.adapterId);
  if (adapter == nullptr) return false;
  STORLIB_NS::Addr address = driveAddress(drive);
  return adapter->updatePhysicalDeviceProperties(address).getReturn() == 0;
}

// The object of the controller whose tasks include that one, as the jobs'
// walk finds it; `unread` when some object's tasks could not be read.
struct TaskHolder {
  bool found = false;
  bool served = false;
  bool unread = false;
  STORLIB_NS::Addr address;
};

TaskHolder holderOfTask(unsigned short controller, uint32_t task) {
  TaskHolder holder;
  STORLIB_NS::Adapter* adapter = controllerOnTree(gatewayLibrary(), controller);
  if (adapter == nullptr) {
    holder.unread = true;
    return holder;
  }
  forEachJobHolder(adapter, [&](const STORLIB_NS::Addr& address, bool served) {
    STORLIB_NS::ProgressCollection tasks;
    if (gatewayLibrary()->getTasks(address, tasks).getReturn() != 0) {
      holder.unread = true;
      return true;
    }
    for (STORLIB_NS::Progress& running : tasks.getCollection()) {
      if (running.getTaskID() != task) continue;
      holder.found = true;
      holder.served = served;
      holder.address = address;
      return false;
    }
    return true;
  });
  return holder;
}

std::vector<CIMProperty> jobKeys(const std::string& identity) {
  std::vector<CIMProperty> keys;
  for (const char* name : {"InstanceID", "Name"}) {
    keys.emplace_back(name, CIMValue<std::string>(identity, false, false), true, PDT_STRING, false);
  }
  return keys;
}

// The job's entry off both sides; true when neither holds it any more.
bool forgetJob(const std::string& identity) {
  std::vector<CIMProperty> keys = jobKeys(identity);
  QelCacheManager* reading = QelCacheManager::getInstance(true);
  if (reading == nullptr) return false;
  const uint32_t removed = reading->deleteObjectInstance(QEL_OBJ_JOB, keys);
  QelCacheManager* building = QelCacheManager::buildingSideUnmarked();
  if (building != nullptr && building != reading) building->deleteObjectInstance(QEL_OBJ_JOB, keys);
  return removed == QEL_CM_SUCCESS || removed == QEL_CM_ENTRY_NOT_EXISTS;
}

// The job built again from the holder's tasks as the library reads them
// now; gone from the cache when the task is.
bool showJob(const STORLIB_NS::Addr& holder, uint32_t task, const std::string& identity) {
  STORLIB_NS::ProgressCollection tasks;
  if (gatewayLibrary()->getTasks(holder, tasks).getReturn() != 0) return false;
  for (STORLIB_NS::Progress& running : tasks.getCollection()) {
    if (running.getTaskID() != task) continue;
    rezCIMInstanceWrapper instance;
    if (!buildJobInstance(running, instance)) break;
    return replaceOnBothSides(QEL_OBJ_JOB, instance, {"InstanceID", "Name"});
  }
  return forgetJob(identity);
}

bool showController(unsigned short controller) {
  rezCIMInstanceWrapper instance;
  if (!buildControllerInstance(controller, instance)) return false;
  return replaceOnBothSides(QEL_OBJ_CONTROLLER, instance, {"CSName"});
}

}  // namespace

ReadBack readBackController(unsigned short controller, ControllerRead read, const char* change) {
  ReadBack result;
  try {
    if (read == ControllerRead::WholeTree) {
      result.wholeTreeRead = true;
      if (!rereadWholeTree(change)) return result;
    } else if (!readControllerSettings(controller, read == ControllerRead::SettingsAndAlarm)) {
      KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Reading controller %u's settings after %s failed: reading the configuration",
                static_cast<unsigned>(controller), change);
      result.wholeTreeRead = true;
      if (!rereadWholeTree(change)) return result;
    }
    result.shown = showController(controller);
  } catch (...) {
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Exception reading controller %u back after %s", static_cast<unsigned>(controller),
              change);
    result.shown = false;
  }
  if (!result.shown) KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] The cache shows %s only after the next refresh", change);
  return result;
}

ReadBack readBackLogicalDrive(const _vdiskIdf& drive, LogicalDriveRead read, const char* change) {
  ReadBack result;
  const auto show = [&] {
    _eQELObjectType poolType = QEL_OBJ_CONCRETE_POOL;
    rezCIMInstanceWrapper pool;
    rezCIMInstanceWrapper volume;
    if (!buildLogicalDriveInstances(static_cast<unsigned long>(drive.adapterId),
                                    static_cast<uint64_t>(drive.logicalDriveId), poolType, pool, volume)) {
      return false;
    }
    return replaceOnBothSides(poolType, pool, {"SPInstanceID"}) &&
           replaceOnBothSides(QEL_OBJ_STORAGE_VOLUME, volume, {"SVSystemName", "SVDeviceID"});
  };
  try {
    const bool narrow = read == LogicalDriveRead::Record;
    if (narrow && readLogicalDrive(drive) && show()) {
      result.shown = true;
    } else {
      if (narrow) {
        KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Reading logical drive %d_%d after %s failed: reading the configuration",
                  drive.adapterId, drive.logicalDriveId, change);
      }
      result.wholeTreeRead = true;
      result.shown = rereadWholeTree(change) && show();
    }
  } catch (...) {
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Exception reading a logical drive back after %s", change);
    result.shown = false;
  }
  if (!result.shown) KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] The cache shows %s only after the next refresh", change);
  return result;
}

ReadBack readBackDrive(const _pdiskIdf& drive, const char* change) {
  ReadBack result;
  const auto show = [&] {
    rezCIMInstanceWrapper instance;
    return buildDeviceInstance(static_cast<unsigned long>(drive.adapterId), static_cast<uint64_t>(drive.channelId),
                               static_cast<uint64_t>(drive.deviceId), instance) &&
           replaceOnBothSides(QEL_OBJ_PHYSICAL_DEVICE, instance, {"DDSystemName", "DDDeviceID"});
  };
  try {
    // The library's refresh of one drive answers 0 also for a drive its tree
    // does not hold: the entry that cannot be built then is read from the
    // whole tree.
    if (readDrive(drive) && show()) {
      result.shown = true;
    } else {
      KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Reading drive %d_%d_%d after %s failed: reading the configuration",
                drive.adapterId, drive.channelId, drive.deviceId, change);
      result.wholeTreeRead = true;
      result.shown = rereadWholeTree(change) && show();
    }
  } catch (...) {
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Exception reading a drive back after %s", change);
    result.shown = false;
  }
  if (!result.shown) KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] The cache shows %s only after the next refresh", change);
  return result;
}

ReadBack readBackJob(unsigned short controller, uint32_t task, const char* change) {
  ReadBack result;
  const std::string identity = std::to_string(controller) + "_" + std::to_string(task);
  try {
    const TaskHolder holder = holderOfTask(controller, task);
    if (!holder.found) {
      // Gone only when every object's tasks were read.
      result.shown = !holder.unread && forgetJob(identity);
    } else if (!holder.served) {
      // Its tasks are no jobs: the cache holds none to show.
      result.shown = true;
    } else {
      if (holder.address.getType() == ADDR_TYPE_LOGICAL) {
        _vdiskIdf drive;
        drive.adapterId = controller;
        drive.logicalDriveId = static_cast<int>(holder.address.getLogicalDriveID());
        if (!readLogicalDrive(drive)) {
          KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Reading logical drive %d_%d after %s failed: reading the configuration",
                    drive.adapterId, drive.logicalDriveId, change);
          result.wholeTreeRead = true;
          if (!rereadWholeTree(change)) return result;
        }
      }
      result.shown = showJob(holder.address, task, identity);
    }
  } catch (...) {
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Exception reading job %s back after %s", identity.c_str(), change);
    result.shown = false;
  }
  if (!result.shown) KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] The cache shows %s only after the next refresh", change);
  return result;
}

ACCESS_NAMESPACE_END
