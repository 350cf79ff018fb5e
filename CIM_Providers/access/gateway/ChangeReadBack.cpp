#include "CIM_Providers/access/gateway/ChangeReadBack.h"

#include <string>
#include <vector>

#include "CIM_Providers/access/builders/BuilderSupport.h"
#include "CIM_Providers/access/builders/ControllerBuilders.h"
#include "CIM_Providers/access/builders/ControllerFamilyFacts.h"
#include "CIM_Providers/access/cache/QelCacheManager.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "CIM_Providers/access/wrappers/ControllerWrappers.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"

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

ReadBack readBackLogicalDrive(const _vdiskIdf& drive, const char* change) {
  ReadBack result;
  result.wholeTreeRead = true;
  try {
    if (!rereadWholeTree(change)) return result;
    _eQELObjectType poolType = QEL_OBJ_CONCRETE_POOL;
    rezCIMInstanceWrapper pool;
    rezCIMInstanceWrapper volume;
    if (buildLogicalDriveInstances(static_cast<unsigned long>(drive.adapterId),
                                   static_cast<uint64_t>(drive.logicalDriveId), poolType, pool, volume)) {
      result.shown = replaceOnBothSides(poolType, pool, {"SPInstanceID"}) &&
                     replaceOnBothSides(QEL_OBJ_STORAGE_VOLUME, volume, {"SVSystemName", "SVDeviceID"});
    }
  } catch (...) {
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Exception reading a logical drive back after %s", change);
    result.shown = false;
  }
  if (!result.shown) KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] The cache shows %s only after the next refresh", change);
  return result;
}

ACCESS_NAMESPACE_END
