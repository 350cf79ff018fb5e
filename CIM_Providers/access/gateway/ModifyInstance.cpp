#include "CIM_Providers/access/gateway/ModifyInstance.h"

#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/access/gateway/EventProcessorLock.h"
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/access/gateway/StorlibGuardLock.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "CIM_Providers/access/trace/RezMethodTrace.h"

ACCESS_NAMESPACE_BEGIN

static_assert(REZIF_INVALID_PARAM == StorageGateway::kChangeRefused,
              "a refused change reaches the framework as the gateway's refusal");

uint32_t runModification(_eQELObjectType type, RezIfEventManager* manager, const std::vector<CIMProperty>& keys,
                         const std::vector<CIMProperty>& changes) {
  rezMethodTrace trace("modifyInstance");
  const int kind = static_cast<int>(type);
  if (kind == QEL_OBJ_PHYSICAL_DEVICE || kind == QEL_OBJ_STORAGE_VOLUME) return REZIF_SUCCESS;
  if (kind != QEL_OBJ_CONTROLLER && kind != QEL_OBJ_CONCRETE_POOL) return REZIF_INVALID_PARAM;
  // The same locks as a method: no rebuild of the library's tree or of the
  // cache runs beside the changes.
  EventProcessorLock processing(manager);
  StorlibGuardLock guard;
  uint32_t result = REZIF_UNKNOWN_ERROR;
  ReadBack readBack;
  try {
    result = kind == QEL_OBJ_CONTROLLER ? setAdapterProperties(keys, changes, readBack)
                                        : setLogicalDiskProperties(keys, changes, readBack);
  } catch (...) {
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Exception in modifyInstance");
  }
  // A change read back alone is shown already. After a whole read of the
  // tree the rest of the cache is older than the tree (a logical drive's
  // SSD-cache preference may reach every logical drive of its controller),
  // and a change that could not be read back shows only with the refresh.
  if (manager != nullptr && (!readBack.shown || readBack.wholeTreeRead)) {
    uPollEvent refresh;
    refresh.flags = kRefreshWholeCache;
    manager->invokeCallBack(refresh);
  }
  return result;
}

uint32_t QelREZInterface::modifyInstance(_eQELObjectType type, std::vector<CIMProperty>& keys,
                                         std::vector<CIMProperty>& changes) {
  return runModification(type, RezIfEventManager::getInstance(), keys, changes);
}

ACCESS_NAMESPACE_END
