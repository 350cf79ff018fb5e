#pragma once
// Container sub-command wrappers that act on one container or on the
// controller's container configuration: state and maintenance, structure,
// names, flags and information, background verify and automatic rebuild.
//
// Each wrapper runs in its own trace scope. Void wrappers throw their failure
// as REZ_STATUS; the others say what they return. Commands that change the
// configuration mark the partition cache stale on their success value.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;
struct Partition;

constexpr uint32_t CONTAINER_NAME_SIZE = 16;
constexpr uint32_t SNAPSHOT_INFO_SIZE = 96;
constexpr uint32_t SNAPSHOT_MAP_SIZE = 384;
constexpr uint32_t BAD_STRIPE_ENTRY_SIZE = 8;
constexpr uint32_t SEGMENT64_SIZE = 24;
// Both split commands carry this word in parameter word 2.
constexpr uint32_t SPLIT_SIGNATURE = 0x53504C54u;

// State and maintenance.
void CT_LockContainer(REZAPI_CONTEXT* ctx, uint32_t container);
void CT_UnlockContainer(REZAPI_CONTEXT* ctx, uint32_t container);
void CT_MakeReadOnly(REZAPI_CONTEXT* ctx, uint32_t container);
void CT_MakeReadWrite(REZAPI_CONTEXT* ctx, uint32_t container);
void CT_OfflineContainer(REZAPI_CONTEXT* ctx, uint32_t container);
void CT_LockDrainContainer(REZAPI_CONTEXT* ctx, uint32_t container);
void CT_FlushContainer(REZAPI_CONTEXT* ctx, uint32_t container);
void CT_CheckContainer(REZAPI_CONTEXT* ctx, uint32_t container);
void CT_Check2Container(REZAPI_CONTEXT* ctx, uint32_t container);
void CT_ScrubContainer(REZAPI_CONTEXT* ctx, uint32_t container);
void CT_Scrub2Container(REZAPI_CONTEXT* ctx, uint32_t container);
void CT_RestartMorph(REZAPI_CONTEXT* ctx, uint32_t container);
void CT_SetDead(REZAPI_CONTEXT* ctx, uint32_t a, uint32_t b);
void CT_CommitConfig(REZAPI_CONTEXT* ctx);
void CT_PauseIo(REZAPI_CONTEXT* ctx, uint32_t time, uint32_t b, uint32_t c);
void CT_ReleaseIo(REZAPI_CONTEXT* ctx);
void CT_ReConfig(REZAPI_CONTEXT* ctx, uint32_t a);

// Structure.
void CT_DestroyContainer(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t b, int flag);
void CT_MoveContainer(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t newNumber);
void CT_Copy(REZAPI_CONTEXT* ctx, uint32_t source, uint32_t target);
void CT_UnMirror(REZAPI_CONTEXT* ctx, uint32_t container);
void CT_Split(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t b);
void CT_SplitTwo(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t b);
void CT_SetMirrorDelay(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t delay);
void CT_RemoveSnapshot(REZAPI_CONTEXT* ctx, uint32_t container);
// segments: count records of SEGMENT64_SIZE bytes.
void CT_DeletePartitions(REZAPI_CONTEXT* ctx, uint32_t count, const void* segments);

// Names, flags and information.
unsigned int CT_GetName(REZAPI_CONTEXT* ctx, uint32_t container, void* name);
unsigned int CT_SetName(REZAPI_CONTEXT* ctx, uint32_t container, const void* name);
void CT_ReadUserFlags(REZAPI_CONTEXT* ctx, uint32_t container, uint16_t* flags);
void CT_WriteUserFlags(REZAPI_CONTEXT* ctx, uint32_t container, uint16_t flags);
void CT_SetDumpContainerFlag(REZAPI_CONTEXT* ctx, uint32_t container);
void CT_GetSnapshotInfo(REZAPI_CONTEXT* ctx, uint32_t container, void* info);
unsigned int CT_GetSSMapInfo(REZAPI_CONTEXT* ctx, uint32_t container, void* map);
unsigned int CT_GetBadStripeInfo(REZAPI_CONTEXT* ctx, uint32_t container, void* entry);
void CT_GetContainerDelay(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t* delay);
unsigned int CT_EnableRaid5(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t b);
// r0: non-zero when the container exists.
uint32_t CT_CheckConflicts(REZAPI_CONTEXT* ctx, uint32_t container);
// Returns a transport failure rather than throwing it.
unsigned int CT_GetContainerSerialNumber(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t* value);
unsigned int CT_GetContainerUIDFromPartition(REZAPI_CONTEXT* ctx, const Partition* partition, uint32_t* uid,
                                             uint32_t slot);
uint64_t CT_GetContainerSize(REZAPI_CONTEXT* ctx, uint32_t container);

// Verify and automatic rebuild.
void CT_StartContainerVerify(REZAPI_CONTEXT* ctx, int fix);
uint32_t CT_VerifyTaskOn(REZAPI_CONTEXT* ctx);
void CT_VerifyGetPriority(REZAPI_CONTEXT* ctx, uint32_t* priority);
void CT_VerifyGetPriorityDays(REZAPI_CONTEXT* ctx, uint32_t* value);
void CT_VerifySetPriority(REZAPI_CONTEXT* ctx, uint32_t priority);
void CT_VerifySetPriorityDays(REZAPI_CONTEXT* ctx, uint32_t value);
void CT_UseAutoFailover(REZAPI_CONTEXT* ctx, uint32_t on);
void CT_GetAutoFailover(REZAPI_CONTEXT* ctx, uint32_t* on);

uint32_t CT_GetFakeSimSignature(REZAPI_CONTEXT* ctx);

STOR_NAMESPACE_END
