/*
 * Lists the methods the controller view offers and translates the failures of their routines into
 * the values a client sees. A caller finds the row by name with controllerMethod and passes that
 * row's group, with the routine's result, to controllerMethodValue. The table is constant and the
 * functions keep no state. The declared count has to follow the list: too many rows do not
 * compile, but too few leave rows at the end whose name is null.
 */
#include "CIM_Providers/hhr/views/ControllerMethodTable.h"

#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/hhr/MethodOutcome.h"

HHR_NAMESPACE_BEGIN

const ControllerMethod kControllerMethods[kControllerMethodCount] = {
    {"CreateVD", ResultGroup::A},
    {"DeleteVD", ResultGroup::A},
    {"Rescan", ResultGroup::A},
    {"GetFeatutreList", ResultGroup::A},
    {"SetDefLDTaskPriority", ResultGroup::A},
    {"SetAlarmState", ResultGroup::A},
    {"SetAdvStat", ResultGroup::A},
    {"ResetAdvStat", ResultGroup::A},
    {"createFile", ResultGroup::A},
    {"createSequencedFiles", ResultGroup::A},
    {"deleteFile", ResultGroup::A},
    {"appendFile", ResultGroup::A},
    {"readFile", ResultGroup::A},
    {"listDirectory", ResultGroup::A},
    {"InstallOrUpgradeFirmware", ResultGroup::A},
    {"ClearConfig", ResultGroup::A},
    {"SetFunctionalMode", ResultGroup::A},
    {"UninitializeHardDriveSet", ResultGroup::A},
    {"ClearVandrellPool", ResultGroup::A},
    {"HasVandrellDirtyData", ResultGroup::A},
    {"SetVandrellFetchRate", ResultGroup::A},
    {"SetVandrellDirtyPageThreshold", ResultGroup::A},
    {"SetVandrellWrite", ResultGroup::A},
    {"setVandrellRWFactor", ResultGroup::A},
    {"setVandrellWriteDisableAll", ResultGroup::A},
    {"getMaxNumVandrellAssignedDrives", ResultGroup::A},
    {"protectHardDriveSet", ResultGroup::A},
    {"getNumVandrellAssignedDrives", ResultGroup::A},
    {"ClearControllerLog", ResultGroup::A},
    {"setGlobalPhysicalDevicesWriteCachePolicy", ResultGroup::A},
    {"setGlobalMaxSASPhyLinkRate", ResultGroup::A},
    {"RestoreConfig", ResultGroup::A},
    {"SetConnectorFunctionalMode", ResultGroup::A},
    {"DeleteMultipleVD", ResultGroup::A},
    {"GetControllerBaseCodeLog", ResultGroup::B},
    {"GetFile", ResultGroup::B},
    {"GetAdvanceStat", ResultGroup::C},
    {"schedule", ResultGroup::C},
};

// The pointer leads into the constant table, so it stays valid and must not be freed.
const ControllerMethod* controllerMethod(const std::string& name) {
  for (const ControllerMethod& method : kControllerMethods) {
    if (CommonFunctions::sameName(method.name, name)) return &method;
  }
  return nullptr;
}

// Meant for failures only: a result of 0 would come back as kMethodFailed, so success has to be
// tested before the call.
uint32_t controllerMethodValue(ResultGroup group, uint32_t routineResult) {
  constexpr uint32_t kPartitionOnDrive = 22;
  constexpr uint32_t kPartitionInUse = 23;
  constexpr uint32_t kImageRefused = 26;
  switch (group) {
    case ResultGroup::A:
      // Only group A knows this result; the rest of its cases are shared with C by falling
      // through. So 22 gives 5 in both groups, while 26 gives 7 in A and 4 in C.
      if (routineResult == kImageRefused) return 7;
      [[fallthrough]];
    case ResultGroup::C:
      if (routineResult == kPartitionOnDrive) return 5;
      if (routineResult == kPartitionInUse) return 6;
      return kMethodFailed;
    case ResultGroup::B:
      return kMethodFailed;
  }
  // Reached only if the group holds a value outside the three enumerators.
  return kMethodFailed;
}

HHR_NAMESPACE_END
