#include "CIM_Providers/access/routines/RoutineTable.h"

#include "CIM_Providers/access/routines/BasicRoutines.h"
#include "CIM_Providers/access/routines/FileRoutines.h"
#include "CIM_Providers/access/routines/FirmwareRoutines.h"
#include "CIM_Providers/access/routines/LogRoutines.h"
#include "CIM_Providers/access/routines/LogicalDriveRoutines.h"
#include "CIM_Providers/access/routines/UserRoutines.h"

ACCESS_NAMESPACE_BEGIN

namespace {

struct RoutineRow {
  const char* name;
  RezifRoutine routine;
  bool refreshAfter;
};

// The method rows in insertion order. Rows served by routineNotServed name
// the routine that will serve them once it is built.
const RoutineRow kMethodRows[] = {
    {"getRoutineList", getSupportedRoutines, false},
    {"GetPartition", RezifExGetPDChunk, false},
    {"GetVDPartition", RezifExGetVDChunk, false},
    {"Rescan", routineNotServed, true},  // RezifExRescan
    {"SetAdvStat", routineNotServed, true},  // RezifExSetAdvancedStats
    {"ResetAdvStat", routineNotServed, true},  // RezifExResetAdvancedStats
    {"AssignSpares", routineNotServed, false},  // RezifExAssignSpare
    {"UnassignSpares", routineNotServed, false},  // RezifExUnassignSpare
    {"CheckParityConsistency", routineNotServed, false},  // RezifExCheckParityConsistency
    {"RepairParity", routineNotServed, false},  // RezifExRepairParity
    {"CreateVD", routineNotServed, false},  // RezifExCreateVD
    {"DeleteVD", routineNotServed, false},  // RezifExDeleteVD
    {"ForceOffline", routineNotServed, false},  // RezifExForceOffline
    {"InitializePD", routineNotServed, false},  // RezifExInitPD
    {"UninitializePD", routineNotServed, false},  // RezifExUninitializePD
    {"StartPDTask", routineNotServed, false},  // RezifExStartPDTask
    {"SetPDWriteCacheMode", routineNotServed, true},  // RezifExSetPDWriteCacheMode
    {"VerifyVD", RezifExVerifyVD, false},
    {"ModifyVD", routineNotServed, false},  // RezifExModifyVD
    {"InitVD", RezifExInitVD, false},
    {"CreateJBOD", routineNotServed, false},  // RezifExCreateJBOD
    {"DeleteJBOD", routineNotServed, false},  // RezifExDeleteJBOD
    {"SecureErase", routineNotServed, false},  // RezifExSecureErase
    {"GetFeatutreList", routineNotServed, false},  // RezifExGetFeatureList
    {"SetDefLDTaskPriority", routineNotServed, true},  // RezifExSetDefTaskPrio
    {"SetAlarmState", routineNotServed, true},  // RezifExSetAlarmState
    {"LocatePhysicalDisk", routineNotServed, false},  // RezifExLocatePhysicalDisk
    {"LocateVirtualDisk", RezifExLocateVirtualDisk, false},
    {"LocateEnclosure", routineNotServed, false},  // RezifExLocateEnclosure
    {"schedule", routineNotServed, false},  // RezifExSchedule
    {"GetPerformanceModeParams", routineNotServed, false},  // RezifExGetPerfModeParams
    {"protectHardDriveSet", routineNotServed, false},  // RezifExProtectHardDriveSet
    {"upgradeSATADriveMicrocode", RezifExFlashSATADriveMicrocode, true},
    {"upgradeSASDriveMicrocode", RezifExFlashSasHarddrive, true},
    {"ClearControllerLog", RezifExClearControllerLog, false},
    {"VerifyUser", RezifExVerifyUser, false},
    {"GetXmlConfig", routineNotServed, false},  // RezifExGetXmlConfig
    {"AddDriveToVandrellPool", routineNotServed, false},  // RezifExAddDrivetoVandrellPool
    {"RemoveDriveFromVandrellPool", routineNotServed, false},  // RezifExRemoveDrivetoVandrellPool
    {"ClearVandrellPool", routineNotServed, false},  // RezifExClearVandrellPool
    {"HasVandrellDirtyData", routineNotServed, false},  // RezifExHasVandrellDirtyData
    {"SetVandrellFetchRate", routineNotServed, false},  // RezifExSetVandrellFetchRate
    {"SetVandrellDirtyPageThreshold", routineNotServed, false},  // RezifExSetVandrellDirtyPageThreshold
    {"SetVandrellWrite", routineNotServed, false},  // RezifExSetVandrellWrite
    {"setVandrellBgCheck", routineNotServed, false},  // RezifExSetVandrellBgCheck
    {"StartVandrellCoherency", routineNotServed, false},  // RezifExStartVandrellCoherencyCheck
    {"setVandrellRWFactor", routineNotServed, false},  // RezifExSetVandrellRWFactor
    {"setVandrellWriteDisableAll", routineNotServed, false},  // RezifExSetVandrellWriteDisableAll
    {"getMaxNumVandrellAssignedDrives", routineNotServed, false},  // RezifExGetMaxNumVandrellAssignedDrives
    {"getNumVandrellAssignedDrives", routineNotServed, false},  // RezifExGetNumVandrellAssignedDrives
    {"forceOnline", RezifExForceOnlineLogicalDrive, false},
    {"SaveConfig", routineNotServed, false},  // RezifExSaveConfig
    {"ClearConfig", routineNotServed, false},  // RezifExClearConfig
    {"RestoreConfig", routineNotServed, false},  // RezifExRestoreConfig
    {"SetFunctionalMode", routineNotServed, false},  // RezifExSetFunctionalMode
    {"UninitializeHardDriveSet", routineNotServed, false},  // RezifExUninitializeHardDriveSet
    {"createFile", RezifExCreateFile, false},
    {"createSequencedFiles", RezifExCreateSequencedFiles, false},
    {"deleteFile", RezifExDeleteFile, false},
    {"appendFile", RezifExAppendFile, false},
    {"readFile", RezifExReadFile, false},
    {"listDirectory", RezifExListDirectory, false},
    {"InstallOrUpgradeFirmware", RezifExInstallOrUpgradeFirmware, false},
    {"CreateSetting", routineNotServed, false},  // RezifExCreateSetting
    {"GetAvailableExtents", routineNotServed, false},  // RezifExGetAvailableExtents
    {"GetSupportedSizes", RezifExGetSupportedSizes, false},
    {"GetSupportedSizeRange", RezifExGetSupportedSizeRange, false},
    {"CreateOrModifyStoragePool", routineNotServed, false},  // RezifExCreateOrModifyStoragePool
    {"DeleteStoragePool", routineNotServed, false},  // RezifExDeleteStoragePool
    {"CreateOrModifyElementFromStoragePool", RezifExCreateOrModifyElementFromStoragePool, false},
    {"ReturnToStoragePool", RezifExReturnToStoragePool, false},
    {"CreateOrModifyElementFromElements", RezifExCreateOrModifyElementFromElements, false},
    {"RequestStateChange", routineNotServed, false},  // RezifExJobRequestedStateChange
    {"ChangeTaskPriority", routineNotServed, false},  // RezifExJobTaskPriorityChange
    {"GetAdvanceStat", RezifExGetControllerLog, false},
    {"GetControllerBaseCodeLog", RezifExGetControllerBaseCodeLog, false},
    {"GetFile", RezifExGetFile, false},
    {"setGlobalPhysicalDevicesWriteCachePolicy", routineNotServed, false},  // RezifExSetGlobalPhysicalDevicesWriteCachePolicy
    {"setGlobalMaxSASPhyLinkRate", routineNotServed, false},  // RezifExSetGlobalMaxSASPhyLinkRate
    {"SetConnectorFunctionalMode", routineNotServed, false},  // RezifExSetConnectorFunctionalMode
    {"flashExpanderImage", RezifExFlashExpanderImage, false},
    {"DeleteMultipleVD", routineNotServed, false},  // RezifExDeleteMultipleVD
};

static_assert(sizeof(kMethodRows) / sizeof(kMethodRows[0]) == kRoutineRows, "one row per method");

}  // namespace

void insertRoutine(RoutineTable& table, const std::string& name, RezifRoutine routine, bool refreshAfter) {
  table.emplace(name, routineInfo{name, routine, refreshAfter});
}

void initializeRoutineList(RoutineTable& table) {
  table.clear();
  for (const RoutineRow& row : kMethodRows) insertRoutine(table, row.name, row.routine, row.refreshAfter);
}

ACCESS_NAMESPACE_END
