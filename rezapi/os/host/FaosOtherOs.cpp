/*
 * Answers requests that have no counterpart on this host, without reading the context or doing any
 * work. Queries return a fixed "none" value, operations with a status result return
 * REZ_STS_NOT_ON_THIS_OS, and most of the others raise that status through faos_Throw. A caller
 * therefore has to be ready for either form of refusal, depending on the entry point.
 */
#include "rezapi/os/host/FaosOtherOs.h"

#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

int fant_GetDriveLetter(REZAPI_CONTEXT*, int) { return 0; }
uint32_t fant_GetDiskSignature(REZAPI_CONTEXT*, int) { return 0; }
int NTC_lcl_CheckFTDiskOnContainer(REZAPI_CONTEXT*, int) { return 0; }
int NTV_DoesDynamicDiskHaveFs(REZAPI_CONTEXT*, uint32_t) { return 0; }
int NTV_DoesCtrDynamicDiskHaveFs(REZAPI_CONTEXT*, int) { return 0; }
int NTV_DoesCtrDynamicDiskSpanCtrs(REZAPI_CONTEXT*, int) { return 0; }
int NTV_DoesDynamicDiskSpanCtrs(REZAPI_CONTEXT*, uint32_t) { return 0; }
int NTV_IsDynamicDiskContainer(REZAPI_CONTEXT*, int) { return 0; }
int NTV_IsDynamicDisk(REZAPI_CONTEXT*, uint32_t) { return 0; }
int NTV_GetDynamicDiskPartitionCountCtr(REZAPI_CONTEXT*, int) { return 0; }
int GetDynamicDiskDL(REZAPI_CONTEXT*, uint32_t) { return 0; }

// Zero would read as a disk number, so "none" is all bits set here, unlike the zero answers above.
uint32_t fant_GetDiskNumber(REZAPI_CONTEXT*, int) { return 0xFFFFFFFFu; }

// The output buffer is left untouched, so the caller must check the status before reading it.
unsigned int fant_DeviceDriverCall(REZAPI_CONTEXT*, unsigned int, void*, unsigned int, void*, unsigned int) {
  return REZ_STS_NOT_ON_THIS_OS;
}
// The usage output is not written, in contrast to the state in NTV_lcl_GetBenchmarkState.
unsigned int fant_GetDriveLetterUsage(REZAPI_CONTEXT*, char, int*) { return REZ_STS_NOT_ON_THIS_OS; }
unsigned int NTC_lcl_FormatW(REZAPI_CONTEXT*, int, const wchar_t*) { return REZ_STS_NOT_ON_THIS_OS; }
unsigned int NTC_lcl_UpdateSnapshotW(REZAPI_CONTEXT*, int, const wchar_t*) { return REZ_STS_NOT_ON_THIS_OS; }
unsigned int NTC_lcl_ExtendNativeFileSystem(REZAPI_CONTEXT*, int) { return REZ_STS_NOT_ON_THIS_OS; }
unsigned int NTV_lcl_SetBenchmarkState(REZAPI_CONTEXT*, int) { return REZ_STS_NOT_ON_THIS_OS; }
// The state is cleared although the call is refused, so a caller that overlooks the status still
// reads a defined 0. A null pointer is accepted.
unsigned int NTV_lcl_GetBenchmarkState(REZAPI_CONTEXT*, int* state) {
  if (state != nullptr) *state = 0;
  return REZ_STS_NOT_ON_THIS_OS;
}

// With no return value, the refusal can travel only as a throw.
void fant_DeleteForRemote(REZAPI_CONTEXT*) { faos_Throw(REZ_STS_NOT_ON_THIS_OS, "fant_DeleteForRemote"); }
void fant_InitForRemote(REZAPI_CONTEXT*) { faos_Throw(REZ_STS_NOT_ON_THIS_OS, "fant_InitForRemote"); }
void NTC_lcl_GetByDriveLetter(REZAPI_CONTEXT*, char, void*) {
  faos_Throw(REZ_STS_NOT_ON_THIS_OS, "NTC_lcl_GetByDriveLetter");
}
// The throw comes before anything is stored, so info keeps its old contents.
void NTC_lcl_GetByContainer(REZAPI_CONTEXT*, int, unsigned int, void*) {
  faos_Throw(REZ_STS_NOT_ON_THIS_OS, "NTC_lcl_GetByContainer");
}
void NTC_lcl_RemovePartition(REZAPI_CONTEXT*, int) { faos_Throw(REZ_STS_NOT_ON_THIS_OS, "NTC_lcl_RemovePartition"); }
void NTC_lcl_CreateFileSystem(REZAPI_CONTEXT*, int) { faos_Throw(REZ_STS_NOT_ON_THIS_OS, "NTC_lcl_CreateFileSystem"); }
void NTC_lcl_CreatePartition(REZAPI_CONTEXT*, int) { faos_Throw(REZ_STS_NOT_ON_THIS_OS, "NTC_lcl_CreatePartition"); }
void NTC_lcl_RemoveDriveLetters(REZAPI_CONTEXT*, int) {
  faos_Throw(REZ_STS_NOT_ON_THIS_OS, "NTC_lcl_RemoveDriveLetters");
}
void NTC_lcl_RemoveDriveLetter(REZAPI_CONTEXT*, char) {
  faos_Throw(REZ_STS_NOT_ON_THIS_OS, "NTC_lcl_RemoveDriveLetter");
}
void NTC_lcl_AssignDriveLetter(REZAPI_CONTEXT*, int, char) {
  faos_Throw(REZ_STS_NOT_ON_THIS_OS, "NTC_lcl_AssignDriveLetter");
}
// Throws rather than answering 0, which a caller could take for "disabled". There is no return
// statement, so this relies on faos_Throw not coming back.
int faos_UtilIsFSPerfMonEnabled(REZAPI_CONTEXT*) { faos_Throw(REZ_STS_NOT_ON_THIS_OS, "faos_UtilIsFSPerfMonEnabled"); }
void faos_UtilSetFSPerfMonEnabled(REZAPI_CONTEXT*, int) {
  faos_Throw(REZ_STS_NOT_ON_THIS_OS, "faos_UtilSetFSPerfMonEnabled");
}
int faos_UtilIsAdapPerfMonEnabled(REZAPI_CONTEXT*) {
  faos_Throw(REZ_STS_NOT_ON_THIS_OS, "faos_UtilIsAdapPerfMonEnabled");
}
void faos_UtilSetAdapPerfMonEnabled(REZAPI_CONTEXT*, int) {
  faos_Throw(REZ_STS_NOT_ON_THIS_OS, "faos_UtilSetAdapPerfMonEnabled");
}

// Returns normally instead of refusing, so callers need no handling for this host.
void SignalWatchDog() {}

STOR_NAMESPACE_END
