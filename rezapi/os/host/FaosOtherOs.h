#pragma once
// Entry points that other host operating systems serve (drive letters, disk
// signatures and numbers, dynamic and fault-tolerant disks, file systems,
// remote access, performance counters). They exist so that the container
// commands run unchanged here, with this host's fixed answers: "none" (0),
// no disk number, or status 514 returned or thrown.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// Answer 0: no drive letter, signature, fault-tolerant or dynamic disk.
int fant_GetDriveLetter(REZAPI_CONTEXT* ctx, int ctr);
uint32_t fant_GetDiskSignature(REZAPI_CONTEXT* ctx, int ctr);
int NTC_lcl_CheckFTDiskOnContainer(REZAPI_CONTEXT* ctx, int ctr);
int NTV_DoesDynamicDiskHaveFs(REZAPI_CONTEXT* ctx, uint32_t disk);
int NTV_DoesCtrDynamicDiskHaveFs(REZAPI_CONTEXT* ctx, int ctr);
int NTV_DoesCtrDynamicDiskSpanCtrs(REZAPI_CONTEXT* ctx, int ctr);
int NTV_DoesDynamicDiskSpanCtrs(REZAPI_CONTEXT* ctx, uint32_t disk);
int NTV_IsDynamicDiskContainer(REZAPI_CONTEXT* ctx, int ctr);
int NTV_IsDynamicDisk(REZAPI_CONTEXT* ctx, uint32_t disk);
int NTV_GetDynamicDiskPartitionCountCtr(REZAPI_CONTEXT* ctx, int ctr);
int GetDynamicDiskDL(REZAPI_CONTEXT* ctx, uint32_t disk);

// 0xFFFFFFFF: the container has no disk number.
uint32_t fant_GetDiskNumber(REZAPI_CONTEXT* ctx, int ctr);

// Return 514.
unsigned int fant_DeviceDriverCall(REZAPI_CONTEXT* ctx, unsigned int code, void* in, unsigned int inLength, void* out,
                                   unsigned int outLength);
unsigned int fant_GetDriveLetterUsage(REZAPI_CONTEXT* ctx, char letter, int* usage);
unsigned int NTC_lcl_FormatW(REZAPI_CONTEXT* ctx, int ctr, const wchar_t* label);
unsigned int NTC_lcl_UpdateSnapshotW(REZAPI_CONTEXT* ctx, int ctr, const wchar_t* path);
unsigned int NTC_lcl_ExtendNativeFileSystem(REZAPI_CONTEXT* ctx, int ctr);
unsigned int NTV_lcl_SetBenchmarkState(REZAPI_CONTEXT* ctx, int state);
// *state = 0, then 514.
unsigned int NTV_lcl_GetBenchmarkState(REZAPI_CONTEXT* ctx, int* state);

// Throw 514.
void fant_DeleteForRemote(REZAPI_CONTEXT* ctx);
void fant_InitForRemote(REZAPI_CONTEXT* ctx);
void NTC_lcl_GetByDriveLetter(REZAPI_CONTEXT* ctx, char letter, void* info);
void NTC_lcl_GetByContainer(REZAPI_CONTEXT* ctx, int ctr, unsigned int size, void* info);
void NTC_lcl_RemovePartition(REZAPI_CONTEXT* ctx, int ctr);
void NTC_lcl_CreateFileSystem(REZAPI_CONTEXT* ctx, int ctr);
void NTC_lcl_CreatePartition(REZAPI_CONTEXT* ctx, int ctr);
void NTC_lcl_RemoveDriveLetters(REZAPI_CONTEXT* ctx, int ctr);
void NTC_lcl_RemoveDriveLetter(REZAPI_CONTEXT* ctx, char letter);
void NTC_lcl_AssignDriveLetter(REZAPI_CONTEXT* ctx, int ctr, char letter);
int faos_UtilIsFSPerfMonEnabled(REZAPI_CONTEXT* ctx);
void faos_UtilSetFSPerfMonEnabled(REZAPI_CONTEXT* ctx, int enabled);
int faos_UtilIsAdapPerfMonEnabled(REZAPI_CONTEXT* ctx);
void faos_UtilSetAdapPerfMonEnabled(REZAPI_CONTEXT* ctx, int enabled);

// Nothing to signal on this host.
void SignalWatchDog();

STOR_NAMESPACE_END
