/*
 * Binds each CIM method name to the function that serves it and to a flag asking for a cache
 * refresh, and copies those bindings into a map. The compile-time rows are the single source:
 * initializeRoutineList empties the caller's table and passes each row to insertRoutine, which
 * builds the map entry. The table belongs to the caller and nothing here locks it, so filling must
 * be over before other threads look names up. Adding a method means adding a row here and raising
 * kRoutineRows in the header by one, or the build stops.
 */
#include "CIM_Providers/access/routines/RoutineTable.h"

#include "CIM_Providers/access/creation/ParityRoutines.h"
#include "CIM_Providers/access/creation/PoolRoutines.h"
#include "CIM_Providers/access/creation/SpareRoutines.h"
#include "CIM_Providers/access/creation/VolumeRoutines.h"
#include "CIM_Providers/access/routines/BasicRoutines.h"
#include "CIM_Providers/access/routines/ConfigurationRoutines.h"
#include "CIM_Providers/access/routines/ControllerSettingRoutines.h"
#include "CIM_Providers/access/routines/FeatureRoutines.h"
#include "CIM_Providers/access/routines/FileRoutines.h"
#include "CIM_Providers/access/routines/FirmwareRoutines.h"
#include "CIM_Providers/access/routines/JobRoutines.h"
#include "CIM_Providers/access/routines/LogRoutines.h"
#include "CIM_Providers/access/routines/LogicalDriveRoutines.h"
#include "CIM_Providers/access/routines/PhysicalDriveRoutines.h"
#include "CIM_Providers/access/routines/SsdCacheRoutines.h"
#include "CIM_Providers/access/routines/UserRoutines.h"

ACCESS_NAMESPACE_BEGIN

namespace {

// The constant form of routineInfo: two pointers and a bool, so the array holds no heap strings.
// Field order matters, since the rows are brace-initialised by position.
struct RoutineRow {
  // Points at a string literal, which lives as long as the module; the map gets its own
  // std::string copies.
  const char* name;
  // The signature is the same for all rows, so a routine without in- or out-arguments still takes
  // both parameters.
  RezifRoutine routine;
  // Chosen row by row and not implied by the routine changing something: Rescan and RestoreConfig
  // have true, while CreateVD and DeleteVD have false.
  bool refreshAfter;
};

// The method rows in insertion order. Rows served by routineNotServed name
// the routine that will serve them once it is built.
const RoutineRow kMethodRows[] = {
    {"getRoutineList", getSupportedRoutines, false},
    {"GetPartition", RezifExGetPDChunk, false},
    {"GetVDPartition", RezifExGetVDChunk, false},
    {"Rescan", RezifExRescan, true},
    {"SetAdvStat", RezifExSetAdvancedStats, true},
    {"ResetAdvStat", RezifExResetAdvancedStats, true},
    {"AssignSpares", RezifExAssignSpare, true},
    {"UnassignSpares", RezifExUnassignSpare, true},
    {"CheckParityConsistency", RezifExCheckParityConsistency, false},
    {"RepairParity", RezifExRepairParity, false},
    {"CreateVD", RezifExCreateVD, false},
    {"DeleteVD", RezifExDeleteVD, false},
    {"ForceOffline", RezifExForceOffline, false},
    {"InitializePD", RezifExInitPD, false},
    {"UninitializePD", RezifExUninitializePD, false},
    {"StartPDTask", RezifExStartPDTask, false},
    {"SetPDWriteCacheMode", RezifExSetPDWriteCacheMode, true},
    {"VerifyVD", RezifExVerifyVD, false},
    {"ModifyVD", RezifExModifyVD, false},
    {"InitVD", RezifExInitVD, false},
    {"CreateJBOD", RezifExCreateJBOD, false},
    {"DeleteJBOD", RezifExDeleteJBOD, false},
    {"SecureErase", RezifExSecureErase, false},
    {"GetFeatutreList", RezifExGetFeatureList, false},
    {"SetDefLDTaskPriority", RezifExSetDefTaskPrio, true},
    {"SetAlarmState", RezifExSetAlarmState, true},
    {"LocatePhysicalDisk", RezifExLocatePhysicalDisk, false},
    {"LocateVirtualDisk", RezifExLocateVirtualDisk, false},
    {"LocateEnclosure", RezifExLocateEnclosure, false},
    {"schedule", RezifExSchedule, false},
    {"GetPerformanceModeParams", RezifExGetPerfModeParams, false},
    {"protectHardDriveSet", RezifExProtectHardDriveSet, false},
    {"upgradeSATADriveMicrocode", RezifExFlashSATADriveMicrocode, true},
    {"upgradeSASDriveMicrocode", RezifExFlashSasHarddrive, true},
    {"ClearControllerLog", RezifExClearControllerLog, false},
    {"VerifyUser", RezifExVerifyUser, false},
    {"GetXmlConfig", RezifExGetXmlConfig, false},
    {"AddDriveToVandrellPool", RezifExAddDrivetoVandrellPool, false},
    {"RemoveDriveFromVandrellPool", RezifExRemoveDrivetoVandrellPool, false},
    {"ClearVandrellPool", RezifExClearVandrellPool, false},
    {"HasVandrellDirtyData", RezifExHasVandrellDirtyData, false},
    {"SetVandrellFetchRate", RezifExSetVandrellFetchRate, false},
    {"SetVandrellDirtyPageThreshold", RezifExSetVandrellDirtyPageThreshold, false},
    {"SetVandrellWrite", RezifExSetVandrellWrite, false},
    {"setVandrellBgCheck", RezifExSetVandrellBgCheck, false},
    {"StartVandrellCoherency", RezifExStartVandrellCoherencyCheck, false},
    {"setVandrellRWFactor", RezifExSetVandrellRWFactor, false},
    {"setVandrellWriteDisableAll", RezifExSetVandrellWriteDisableAll, false},
    {"getMaxNumVandrellAssignedDrives", RezifExGetMaxNumVandrellAssignedDrives, false},
    {"getNumVandrellAssignedDrives", RezifExGetNumVandrellAssignedDrives, false},
    {"forceOnline", RezifExForceOnlineLogicalDrive, false},
    {"SaveConfig", RezifExSaveConfig, false},
    {"ClearConfig", RezifExClearConfig, false},
    {"RestoreConfig", RezifExRestoreConfig, true},
    {"SetFunctionalMode", RezifExSetFunctionalMode, false},
    {"UninitializeHardDriveSet", RezifExUninitializeHardDriveSet, false},
    {"createFile", RezifExCreateFile, false},
    {"createSequencedFiles", RezifExCreateSequencedFiles, false},
    {"deleteFile", RezifExDeleteFile, false},
    {"appendFile", RezifExAppendFile, false},
    {"readFile", RezifExReadFile, false},
    {"listDirectory", RezifExListDirectory, false},
    {"InstallOrUpgradeFirmware", RezifExInstallOrUpgradeFirmware, false},
    {"CreateSetting", RezifExCreateSetting, false},
    {"GetAvailableExtents", RezifExGetAvailableExtents, false},
    {"GetSupportedSizes", RezifExGetSupportedSizes, false},
    {"GetSupportedSizeRange", RezifExGetSupportedSizeRange, false},
    {"CreateOrModifyStoragePool", RezifExCreateOrModifyStoragePool, false},
    {"DeleteStoragePool", RezifExDeleteStoragePool, false},
    {"CreateOrModifyElementFromStoragePool", RezifExCreateOrModifyElementFromStoragePool, false},
    {"ReturnToStoragePool", RezifExReturnToStoragePool, false},
    {"CreateOrModifyElementFromElements", RezifExCreateOrModifyElementFromElements, false},
    {"RequestStateChange", RezifExJobRequestedStateChange, false},
    {"ChangeTaskPriority", RezifExJobTaskPriorityChange, false},
    {"GetAdvanceStat", RezifExGetControllerLog, false},
    {"GetControllerBaseCodeLog", RezifExGetControllerBaseCodeLog, false},
    {"GetFile", RezifExGetFile, false},
    {"setGlobalPhysicalDevicesWriteCachePolicy", RezifExSetGlobalPhysicalDevicesWriteCachePolicy, false},
    {"setGlobalMaxSASPhyLinkRate", RezifExSetGlobalMaxSASPhyLinkRate, false},
    {"SetConnectorFunctionalMode", RezifExSetConnectorFunctionalMode, false},
    {"flashExpanderImage", RezifExFlashExpanderImage, false},
    {"DeleteMultipleVD", RezifExDeleteMultipleVD, false},
};

// Counts array rows, not distinct names: two rows with the same name would pass this check with 82
// rows and still leave 81 map entries.
static_assert(sizeof(kMethodRows) / sizeof(kMethodRows[0]) == kRoutineRows, "one row per method");

}  // namespace

// The name is stored twice, as the map key and inside routineInfo, so code holding only the value
// still knows which method it is.
void insertRoutine(RoutineTable& table, const std::string& name, RezifRoutine routine, bool refreshAfter) {
  // emplace leaves an existing entry alone and its result is dropped, so a duplicate is ignored
  // without a sign to the caller. Assigning through operator[] would instead let the last row win.
  table.emplace(name, routineInfo{name, routine, refreshAfter});
}

// Running it twice gives the same 82 entries. Entries added with insertRoutine beforehand are
// lost; a later insertRoutine can add new names but can't replace a row.
void initializeRoutineList(RoutineTable& table) {
  // Needed because insertion never overwrites: without it, an older entry of the same name would
  // survive and hide its row.
  table.clear();
  // The map sorts by string comparison, so a walk over the table doesn't follow row order: names
  // with a capital first letter, such as VerifyVD, come before lower-case ones such as appendFile.
  for (const RoutineRow& row : kMethodRows) insertRoutine(table, row.name, row.routine, row.refreshAfter);
}

ACCESS_NAMESPACE_END
