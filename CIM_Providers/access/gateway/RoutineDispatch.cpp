// The dispatch of extrinsic methods: one routine at a time across the
// provider, never during a cache rebuild, and what a successful routine
// changed read back or a refresh queued while both locks are held.
#include "CIM_Providers/access/gateway/RoutineDispatch.h"

#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/access/gateway/ChangeReadBack.h"
#include "CIM_Providers/access/gateway/EventProcessorLock.h"
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/access/gateway/SettingMethodReads.h"
#include "CIM_Providers/access/gateway/StorlibGuardLock.h"
#include "CIM_Providers/access/routines/RoutineArguments.h"
#include "CIM_Providers/access/wrappers/ControllerWrappers.h"

ACCESS_NAMESPACE_BEGIN

namespace {

void queueWholeRefresh(RezIfEventManager* manager) {
  if (manager == nullptr) return;
  uPollEvent refresh;
  refresh.flags = kRefreshWholeCache;
  manager->invokeCallBack(refresh);
}

// A setting of one controller: that controller is read back, and the whole
// refresh is left to the cases where the whole tree had to be read (the
// rest of the cache is then older than the tree) or the change could not be
// shown. False when the method is not a setting or its controller cannot be
// told from the path.
bool readBackSetting(const routineInfo& entry, RezIfEventManager* manager, const CIMObjectPath& path) {
  const ControllerRead* read = readShowingSettingMethod(entry.name);
  uint16_t controller = 0;
  if (read == nullptr || readControllerKeyOrZero(path, controller) != REZIF_SUCCESS) return false;
  const ReadBack readBack = readBackController(controller, *read, entry.name.c_str());
  if (!readBack.shown || readBack.wholeTreeRead) queueWholeRefresh(manager);
  return true;
}

// A drive's own write cache: that drive is read back. False for any other
// method, or when the drive cannot be told from the path.
bool readBackDriveSetting(const routineInfo& entry, RezIfEventManager* manager, const CIMObjectPath& path) {
  if (entry.name != "SetPDWriteCacheMode") return false;
  _pdiskIdf drive;
  if (readDeviceKey(path, drive) != REZIF_SUCCESS) return false;
  const ReadBack readBack = readBackDrive(drive, entry.name.c_str());
  if (!readBack.shown || readBack.wholeTreeRead) queueWholeRefresh(manager);
  return true;
}

// A job's priority or state: that job is read back. False for any other
// method, or when the job cannot be told from the path.
bool readBackJobChange(const routineInfo& entry, RezIfEventManager* manager, const CIMObjectPath& path) {
  if (entry.name != "ChangeTaskPriority" && entry.name != "RequestStateChange") return false;
  uint16_t controller = 0;
  uint32_t task = 0;
  if (readJobKey(path, controller, task) != REZIF_SUCCESS) return false;
  const ReadBack readBack = readBackJob(controller, task, entry.name.c_str());
  if (!readBack.shown || readBack.wholeTreeRead) queueWholeRefresh(manager);
  return true;
}

}  // namespace

_REZIF_Return runRoutine(const routineInfo& entry, RezIfEventManager* manager, const CIMObjectPath& path,
                         const CIMMethodParam& in, CIMMethodParam& out) {
  EventProcessorLock processing(manager);
  StorlibGuardLock guard;
  _REZIF_Return result = REZIF_UNKNOWN_ERROR;
  try {
    result = entry.routine(path, in, out);
  } catch (...) {
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Exception in the routine of %s", entry.name.c_str());
    return REZIF_UNKNOWN_ERROR;
  }
  if (result != REZIF_SUCCESS) return result;
  if (readBackSetting(entry, manager, path) || readBackDriveSetting(entry, manager, path) ||
      readBackJobChange(entry, manager, path)) {
    return result;
  }
  if (!entry.refreshAfter || manager == nullptr) return result;
  // The other refreshing rows (a rescan, spares, drive microcode) change objects beyond one controller's settings: the tree
  // is read again first, as the library's objects keep what they read, and
  // the whole cache is rebuilt from it.
  if (rezifRereadConfiguration() != REZIF_SUCCESS)
    KyvLogMsg(KYV_LOG_ERROR, "[ORUIF] Reading the configuration after %s failed", entry.name.c_str());
  queueWholeRefresh(manager);
  return result;
}

uint32_t QelREZInterface::execute(const CIMObjectPath& path, const std::string& routine, const CIMMethodParam& in,
                                  CIMMethodParam& out) {
  const auto entry = m_routines.find(routine);
  if (entry == m_routines.end()) return REZIF_NOT_IMPL;
  return runRoutine(entry->second, RezIfEventManager::getInstance(), path, in, out);
}

ACCESS_NAMESPACE_END
