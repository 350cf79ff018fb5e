// The dispatch of extrinsic methods: one routine at a time across the
// provider, never during a cache rebuild, and a refresh queued while both
// locks are held.
#include "CIM_Providers/access/gateway/RoutineDispatch.h"

#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/access/gateway/EventProcessorLock.h"
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/access/gateway/StorlibGuardLock.h"
#include "CIM_Providers/access/wrappers/ControllerWrappers.h"

ACCESS_NAMESPACE_BEGIN

_REZIF_Return runRoutine(const routineInfo& entry, RezIfEventManager* manager, const CIMObjectPath& path,
                         const CIMMethodParam& in, CIMMethodParam& out) {
  uPollEvent refresh;
  refresh.flags = kRefreshWholeCache;
  EventProcessorLock processing(manager);
  StorlibGuardLock guard;
  _REZIF_Return result = REZIF_UNKNOWN_ERROR;
  try {
    result = entry.routine(path, in, out);
  } catch (...) {
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Exception in the routine of %s", entry.name.c_str());
    return REZIF_UNKNOWN_ERROR;
  }
  if (result != REZIF_SUCCESS || !entry.refreshAfter || manager == nullptr) return result;
  // The library's objects keep the settings they read with its tree, and a
  // controller answers a change without the new value: the tree is read
  // again first, so that the refresh shows what the routine changed.
  if (rezifRereadConfiguration() != REZIF_SUCCESS)
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Reading the configuration after %s failed", entry.name.c_str());
  manager->invokeCallBack(refresh);
  return result;
}

uint32_t QelREZInterface::execute(const CIMObjectPath& path, const std::string& routine, const CIMMethodParam& in,
                                  CIMMethodParam& out) {
  const auto entry = m_routines.find(routine);
  if (entry == m_routines.end()) return REZIF_NOT_IMPL;
  return runRoutine(entry->second, RezIfEventManager::getInstance(), path, in, out);
}

ACCESS_NAMESPACE_END
