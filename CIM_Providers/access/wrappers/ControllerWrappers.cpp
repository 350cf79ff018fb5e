/*
 * Sends controller-wide commands to the library. A command function passes its trace name, the
 * adapter, ret and a small lambda to onController or onControllerCatchingAll; these build the
 * controller's address, and the runner behind them supplies the library, runs the lambda and turns
 * its Ret into the return code. Two functions read a counter from the live tree instead, and
 * rezifRereadConfiguration rebuilds that tree. Arguments go to the library as they come, with no
 * range check here, so a refusal shows in the return code and in ret.
 */
#include "CIM_Providers/access/wrappers/ControllerWrappers.h"

#include "CIM_Providers/access/wrappers/WrapperShape.h"
#include "RaidLib/Util/Addr.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Logical/LogicalDriveEnums.h"

ACCESS_NAMESPACE_BEGIN

using STORLIB_NS::Ret;
using STORLIB_NS::StorLibPlugin;

namespace {

// One call on the controller's address in the plain shape.
template <typename Call>
unsigned int onController(const char* name, unsigned short adapter, Ret& ret, Call call) {
  // A local that the lambda below holds by reference, as it does the call itself; the runner
  // therefore has to finish the lambda before it returns and must not keep it.
  const STORLIB_NS::Addr address = controllerAddress(adapter);
  return runLibraryCall(name, ret, [&](StorLibPlugin& library) { return call(library, address); });
}

// The same path through the runner that also turns exceptions into a return code. adapter is an
// unsigned int here because rezifDeleteMultipleVD passes one; the unsigned short of the other
// callers widens without loss.
template <typename Call>
unsigned int onControllerCatchingAll(const char* name, unsigned int adapter, Ret& ret, Call call) {
  const STORLIB_NS::Addr address = controllerAddress(adapter);
  return runLibraryCallCatchingAll(name, ret, [&](StorLibPlugin& library) { return call(library, address); });
}

// A counter of the controller on the live tree; nothing is sent.
template <typename Field>
unsigned int readCounter(const char* name, unsigned short adapter, unsigned long long& count, Field field) {
  return runWrapper(name, [&](StorLibPlugin& library) -> unsigned int {
    STORLIB_NS::Adapter* controller = controllerOnTree(&library, adapter);
    // Returns before count is written, so the caller's variable keeps its old value when the
    // controller is not on the tree.
    if (controller == nullptr) return REZIF_INVALID_OBJECT_REF;
    // field is a pointer to a data member of Adapter, which lets one template serve both counters;
    // another counter needs just its member's address.
    count = controller->*field;
    return REZIF_SUCCESS;
  });
}

}  // namespace

// This and the other functions on the catching-all path differ from the plain ones in the runner
// alone; address and lambda are handled alike.
unsigned int rezifSetGlobalMaxSASPhyLinkRate(unsigned short adapter, STORLIB_NS::EnumGlobalMaxSASPhyLinkRate rate,
                                             Ret& ret) {
  return onControllerCatchingAll("rezifSetGlobalMaxSASPhyLinkRate", adapter, ret,
                                 [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) {
                                   return l.setGlobalMaxSASPhyLinkRate(a, rate);
                                 });
}

// The Ret has no name because no command is sent: the caller's object is left as it was, and the
// return code is the sole sign of failure.
unsigned int rezifExGetNumVandrellAssignedDrives(unsigned short adapter, unsigned long long& count, Ret&) {
  return readCounter("rezifExGetNumVandrellAssignedDrives", adapter, count,
                     &STORLIB_NS::Adapter::numVandrellAssignedDrives);
}

// Looks the controller up on its own, so a caller who compares this with the assigned count makes
// two lookups, and the tree may be rebuilt between them.
unsigned int rezifExGetMaxNumVandrellAssignedDrives(unsigned short adapter, unsigned long long& count, Ret&) {
  return readCounter("rezifExGetMaxNumVandrellAssignedDrives", adapter, count,
                     &STORLIB_NS::Adapter::maxNumVandrellAssignedDrives);
}

unsigned int rezifSetDirtyPageThresholdValue(unsigned short adapter, unsigned long value, Ret& ret) {
  return onController("rezifSetDirtyPageThresholdValue", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.setDirtyPageThresholdValue(a, value); });
}

unsigned int rezifStartVandrellCoherencyCheck(unsigned short adapter, Ret& ret) {
  return onController("rezifStartVandrellCoherencyCheck", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.startVandrellCoherencyCheck(a); });
}

// In the settings comments of the saved configuration, 1 is the disabled value of the write-cache
// preference and 0 the default policy. The call thus turns the preference off and also sets the
// policy to its default.
unsigned int rezifSetVandrellWriteDisableAll(unsigned short adapter, Ret& ret) {
  return onController("rezifSetVandrellWriteDisableAll", adapter, ret, [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) {
    return l.setPreferredVandrellWriteCache(a, STORLIB_NS::EnumVandrellWriteCachePreferredSetting(1),
                                            STORLIB_NS::EnumVandrellWriteCachePolicySetting(0));
  });
}

// Both factors have the same type, so the compiler does not notice a swap; the library takes the
// read factor first.
unsigned int rezifSetVandrellRWFactor(unsigned short adapter, unsigned long readFactor, unsigned long writeFactor,
                                      Ret& ret) {
  return onController("rezifSetVandrellRWFactor", adapter, ret, [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) {
    return l.setVandrellRWFactor(a, readFactor, writeFactor);
  });
}

// Switches the check on or off, whereas rezifStartVandrellCoherencyCheck calls the library's start
// function.
unsigned int rezifSetVandrellBgCheck(unsigned short adapter, bool enable, Ret& ret) {
  return onController("rezifSetVandrellBgCheck", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.enableVandrellCoherencyCheck(a, enable); });
}

// Hands over a single flag through a different library call from rezifSetVandrellWriteDisableAll,
// which sets a preference and a policy.
unsigned int rezifSetVandrellWrite(unsigned short adapter, bool enable, Ret& ret) {
  return onController("rezifSetVandrellWrite", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.setVandrellWrite(a, enable); });
}

// There is no bool for the answer: it comes back as the library's result, so a caller has to read
// it from the return code and ret.
unsigned int rezifIsVandrellHasDirtyData(unsigned short adapter, Ret& ret) {
  return onController("rezifIsVandrellHasDirtyData", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.isVandrellHasDirtyData(a); });
}

// Works on the controller's pool as a whole; RezifResetConfig takes drives out of it one at a time
// with removeDriveFromVandrellPool.
unsigned int rezifClearVandrellPool(unsigned short adapter, Ret& ret) {
  return onController("rezifClearVandrellPool", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.clearVandrellPool(a); });
}

unsigned int RezifStartBatteryCalibration(unsigned short adapter, Ret& ret) {
  return onController("RezifStartBatteryCalibration", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.startBatteryCalibration(a); });
}

// The address names just the controller; the task is picked by taskId, which the caller must
// already know.
unsigned int RezifAbortTask(unsigned short adapter, unsigned long taskId, Ret& ret) {
  return onController("RezifAbortTask", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.abortTask(a, taskId); });
}

unsigned int RezifSetTaskPriority(unsigned short adapter, unsigned long taskId, STORLIB_NS::EnumPriorityLevel priority,
                                  Ret& ret) {
  return onController("RezifSetTaskPriority", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.setTaskPriority(a, taskId, priority); });
}

// Whether running tasks change as well is left to the library through the flag; no task is visited
// here. The settings comments list the priorities as 0 low, 1 medium and 2 high.
unsigned int RezifSetDefaultLDTaskPriority(unsigned short adapter, STORLIB_NS::EnumPriorityLevel priority,
                                           bool applyToRunningTasks, Ret& ret) {
  return onController("RezifSetDefaultLDTaskPriority", adapter, ret, [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) {
    return l.setDefaultLDTaskPriority(a, priority, applyToRunningTasks);
  });
}

unsigned int RezifTestAllSpares(unsigned short adapter, Ret& ret) {
  return onController("RezifTestAllSpares", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.testAllSpares(a); });
}

// imagePath is this function's own copy and lives until it returns, so the pointer from c_str
// stays valid during the library call.
unsigned int rezifUpgradeControllerFirmware(unsigned short adapter, std::string imagePath, Ret& ret) {
  const unsigned int result =
      onController("rezifUpgradeControllerFirmware", adapter, ret, [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) {
        return l.upgradeControllerFirmware(a, imagePath.c_str(), false, false);
      });
  // Replaces the general failure code by a more exact one when the controller's status says the
  // image is unsupported. result is tested first because after an exception ret need not hold a
  // status from this call.
  if (result == REZIF_FW_FAILURE && ret.getAPIReturn() == kUnsupportedFirmwareImage) return REZIF_FW_IMAGE_UNSUPPORTED;
  return result;
}

unsigned int rezifResetStatisticsCounters(unsigned short adapter, Ret& ret) {
  return onController("rezifResetStatisticsCounters", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.resetStatisticsCounters(a); });
}

unsigned int rezifSetStatisticDataCollectionMode(unsigned short adapter, bool enable, Ret& ret) {
  return onController("rezifSetStatisticDataCollectionMode", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.setStatisticDataCollectionMode(a, enable); });
}

// The settings comments list 50 as low, 100 as medium and 200 as high, but other values are passed
// on too.
unsigned int rezifSetVandrellFlushAndFetchRate(unsigned short adapter, unsigned long rate, Ret& ret) {
  return onController("rezifSetVandrellFlushAndFetchRate", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.setVandrellFlushAndFetchRate(a, rate); });
}

// The two modes share one type and reach the library in this order, so exchanged arguments would
// compile without a warning.
unsigned int rezifADSetPhysicalDriveCache(unsigned short adapter, STORLIB_NS::EnumHardDriveCacheMode mode1,
                                          STORLIB_NS::EnumHardDriveCacheMode mode2, Ret& ret) {
  return onController("rezifADSetPhysicalDriveCache", adapter, ret, [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) {
    return l.setControllerPhysicalDriveCache(a, mode1, mode2);
  });
}

// The flag picks between two library functions; both must return the same type for the conditional
// expression to serve as the lambda's result.
unsigned int RescanDeviceBus(unsigned short adapter, bool async, Ret& ret) {
  return onController("RescanDeviceBus", adapter, ret, [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) {
    return async ? l.asyncRescan(a) : l.syncRescan(a);
  });
}

// RescanDeviceBus under a second name. The trace object outlives the inner call, so the EXIT line
// of this name is written after the rescan call has returned.
unsigned int rezifScanForDrives(unsigned short adapter, bool async, Ret& ret) {
  rezMethodTrace trace("rezifScanForDrives");
  return RescanDeviceBus(adapter, async, ret);
}

// ret is local, so the caller learns the return code but not the controller's status. The settings
// comments give 1 for an enabled alarm and 2 for a disabled one.
unsigned int manageAlarmStatus(unsigned short adapter, STORLIB_NS::EnumAlarmState state) {
  Ret ret;
  return onController("manageAlarmStatus", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.setAlarmState(a, state); });
}

unsigned int rezifSetGlobalPhysicalDevicesWriteCachePolicy(unsigned short adapter,
                                                           STORLIB_NS::EnumGlobalPhysicalDevicesWriteCachePolicy policy,
                                                           Ret& ret) {
  return onControllerCatchingAll("rezifSetGlobalPhysicalDevicesWriteCachePolicy", adapter, ret,
                                 [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) {
                                   return l.setGlobalPhysicalDevicesWriteCachePolicy(a, policy);
                                 });
}

// mode is a plain number here, not an enumeration as in rezifSetFunctionalMode, so the compiler
// does not restrict what a caller passes.
unsigned int rezifSetConnectorFunctionalMode(unsigned short adapter, unsigned int mode, Ret& ret) {
  return onControllerCatchingAll("rezifSetConnectorFunctionalMode", adapter, ret,
                                 [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) {
                                   return l.setConnectorFunctionalMode(a, mode);
                                 });
}

unsigned int rezifSetFunctionalMode(unsigned short adapter, STORLIB_NS::EnumFunctionalMode mode, Ret& ret) {
  return onControllerCatchingAll("rezifSetFunctionalMode", adapter, ret,
                                 [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.setFunctionalMode(a, mode); });
}

// RezifResetConfig clears these limits with the same library call and two zeros. The settings
// comments give 0 to 20 drives as the range of a spin-up limit.
unsigned int rezifSetPMSpinUpLimits(unsigned short adapter, unsigned long limit1, unsigned long limit2, Ret& ret) {
  return onControllerCatchingAll("rezifSetPMSpinUpLimits", adapter, ret,
                                 [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) {
                                   return l.setPMControllerSpinupLimits(a, limit1, limit2);
                                 });
}

// Inside the lambda, a is the controller's address. Renaming a1 to a would hide the value behind
// that address.
unsigned int rezifSetPMStayAwakePeriod(unsigned short adapter, unsigned long a1, unsigned long b, unsigned long c,
                                       unsigned char d, Ret& ret) {
  return onControllerCatchingAll("rezifSetPMStayAwakePeriod", adapter, ret,
                                 [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) {
                                   return l.setPMControllerStayAwakePeriod(a, a1, b, c, d);
                                 });
}

// Sets the rate alone; rezifBgConsistencyCheck switches the scrubbing on or off. The settings
// comments give the rate as 10 to 365 days.
unsigned int rezifBgConsistencyCheckRate(unsigned short adapter, unsigned long rate, Ret& ret) {
  return onController("rezifBgConsistencyCheckRate", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.setDataScrubRate(a, rate); });
}

unsigned int rezifBgConsistencyCheck(unsigned short adapter, bool active, Ret& ret) {
  return onController("rezifBgConsistencyCheck", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.setDataScrubActive(a, active); });
}

unsigned int rezifSetDDRPreservedCache(unsigned short adapter, bool enable, Ret& ret) {
  return onController("rezifSetDDRPreservedCache", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.setDDRCachePreservation(a, enable); });
}

unsigned int rezifSetSataNCQ(unsigned short adapter, bool enable, Ret& ret) {
  return onController("rezifSetSataNCQ", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.setSataNCQ(a, enable); });
}

// The values in the settings comments are not consecutive: 0 is dynamic and 3 is OLTP or database.
unsigned int rezifSetPerformanceMode(unsigned short adapter, STORLIB_NS::EnumPerformanceMode mode, Ret& ret) {
  return onController("rezifSetPerformanceMode", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.setPerformanceMode(a, mode); });
}

unsigned int rezifSetCopyBack(unsigned short adapter, bool enable, Ret& ret) {
  return onController("rezifSetCopyBack", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.setCopyBack(a, enable); });
}

unsigned int rezifSetAutomaticFailOver(unsigned short adapter, bool enable, Ret& ret) {
  return onController("rezifSetAutomaticFailOver", adapter, ret,
                      [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) { return l.setAutoFailover(a, enable); });
}

// Takes no adapter because the tree is rebuilt as a whole. A nonzero library return becomes
// REZIF_FAIL, and its details are not handed on. Pointers to tree nodes taken earlier must be
// looked up again afterwards, as resetController does.
unsigned int rezifRereadConfiguration() {
  return runWrapper("rezifRereadConfiguration", [](StorLibPlugin& library) -> unsigned int {
    return library.getSystemConfig().getReturn() == 0 ? REZIF_SUCCESS : REZIF_FAIL;
  });
}

// The whole list goes to the library in one call, so ret holds a single result for it.
// RezifResetConfig instead deletes drive by drive and goes on when a container is already gone;
// here that status is not treated specially.
unsigned int rezifDeleteMultipleVD(unsigned int adapter, std::vector<unsigned int>& logicalDriveIds,
                                   STORLIB_NS::EnumDeleteAllLDForceOption force, bool flag, Ret& ret) {
  return onControllerCatchingAll("rezifDeleteMultipleVD", adapter, ret,
                                 [&](StorLibPlugin& l, const STORLIB_NS::Addr& a) {
                                   return l.deleteMultipleLogicalDrives(a, logicalDriveIds, force, flag);
                                 });
}

ACCESS_NAMESPACE_END
