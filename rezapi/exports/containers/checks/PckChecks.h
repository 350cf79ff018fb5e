#pragma once
// The checks that guard the container and device exports: the container
// property test on a 64-bit mask, free space, chunk sizes, channel modes,
// the largest member below a container, tasks on a device, and a few
// predicates about the controller. Each runs inside its caller's export and
// throws the REZ_STATUS that the export returns.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

// 0 throws the failing status; anything else answers 0 or 1.
enum REZ_THROW_MODE : int { REZ_THROW = 0, REZ_ANSWER = 1 };

// A stretch of free space on a drive (72 bytes): the drive, then start and
// size in bytes.
struct REZ_STORAGE_DEVICE_SPACE {
  REZ_STORAGE_DEVICE device;
  uint32_t reserved;
  uint64_t start;
  uint64_t size;
};
static_assert(sizeof(REZ_STORAGE_DEVICE_SPACE) == 72, "a stretch of free space");

// Bits of the container test mask.
enum : uint64_t {
  PCK_MULTILEVEL = 1ull << 1,       // 141 when single-level
  PCK_SINGLE_LEVEL = 1ull << 2,     // 107 when multilevel (or a snapshot)
  PCK_NOT_MEMBER = 1ull << 3,       // 142 when a member of a multilevel container
  PCK_WRITABLE = 1ull << 4,         // 143
  PCK_READ_ONLY = 1ull << 5,        // 144
  PCK_NO_TASK = 1ull << 6,          // 145
  PCK_VOLUME = 1ull << 7,           // 151
  PCK_ABSENT = 1ull << 8,           // 153 when it exists
  PCK_NOT_BROKEN_SLAVE = 1ull << 9, // 172
  PCK_BELOW_LIMIT = 1ull << 10,     // 173
  PCK_ROOM_FOR_MEMBER = 1ull << 11, // 175
  PCK_MIRROR = 1ull << 12,          // 103
  PCK_REDUNDANT = 1ull << 13,       // 180
  PCK_NOT_SNAPSHOT = 1ull << 14,    // 186
  PCK_SNAPSHOT = 1ull << 15,        // 185
  PCK_NO_HOST_DATA = 1ull << 17,    // 93
  PCK_NOT_ZEROING = 1ull << 18,     // 205
  PCK_NOT_PAIRED = 1ull << 19,      // 212
  PCK_NOT_RAID5 = 1ull << 20,       // 223
  PCK_NOT_FT_DISK = 1ull << 23,     // 315
  PCK_NOT_PASS_THROUGH = 1ull << 24,// 356
  PCK_NO_NT_PARTITION = 1ull << 25, // 386
  PCK_HAS_DEAD_MEMBER = 1ull << 27, // 405
  PCK_NOT_HIDDEN = 1ull << 28,      // 406
  PCK_NOT_NETWARE = 1ull << 29,     // 420
  PCK_UNLOCKED = 1ull << 30,        // 42
  PCK_NOT_DYNAMIC_DISK = 1ull << 32,// 531
  PCK_NO_DYNAMIC_FS = 1ull << 33,   // 529
  PCK_NO_DYNAMIC_SPAN = 1ull << 34, // 530
  PCK_ONE_DYNAMIC_PART = 1ull << 35,// 532
  PCK_NOT_OPEN = 1ull << 36         // 547
};

// Not a host fault-tolerant or dynamic disk.
constexpr uint64_t PCK_HOST_DISK_CHECKS = PCK_NOT_FT_DISK | PCK_NOT_DYNAMIC_DISK | PCK_NO_DYNAMIC_SPAN | PCK_ONE_DYNAMIC_PART;
static_assert(PCK_HOST_DISK_CHECKS == 0xD00800000ull, "the host disk checks");

// 1 when every requested test passes, else the first failing status; found
// is cleared by 11, 173 and 128 (the container, or what the test needs of
// it, is not there).
unsigned int PCK_ContainerIsRet(REZAPI_CONTEXT* ctx, unsigned int container, uint64_t bits, int* found);
// 0 when every test passes; otherwise throws the status, or answers 1 when
// the container was found and 0 when not.
int PCK_ContainerIs(REZAPI_CONTEXT* ctx, unsigned int container, uint64_t bits, REZ_THROW_MODE mode);

// The cached partitions of this controller on the drive (0 for a null
// drive); those a further container also owns count together as one.
uint32_t CT_GetNumberOfPartitionsAlreadyOnDevice(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE* device);

void PCK_ValidateFreeSpace(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE_SPACE* spaces, uint32_t count,
                           uint32_t allowSmall, uint32_t blockSize);
void PCK_ValidateChunkSize(REZAPI_CONTEXT* ctx, uint32_t chunk, uint64_t size);
void PCK_ValidateUserChunkSize(REZAPI_CONTEXT* ctx, uint32_t* chunk);
void PCK_ValidateChannelMode(REZAPI_CONTEXT* ctx, uint32_t mode, const REZ_STORAGE_DEVICE* devices, uint32_t count);
// Raises maximum to the largest member size in bytes below the container.
void PCK_InternalGetContainersMaxPartitionSize(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER* container,
                                               uint64_t* maximum);
// Bit 0: tasks on the device (270 when throwing, 1 when answering).
int PCK_ScsiDeviceIs(REZAPI_CONTEXT* ctx, uint32_t handle, uint32_t bits, REZ_THROW_MODE mode);

// Deletes, one at a time, the containers that would be lost with the drive
// (12, or 13 when unconditional); 137 when there are some and removal is not
// allowed. A later failure leaves the earlier deletions done; its status is
// thrown.
void PCK_CheckAndRemoveActiveCtrs(REZAPI_CONTEXT* ctx, uint32_t handle, int allowRemoval, int unconditional);

int PCK_HasNoHostDriver(const REZAPI_CONTEXT* ctx);
int PCK_IsRuvoServerRomb(const REZAPI_CONTEXT* ctx);
int PCK_IsRuvoServerLegacy(const REZAPI_CONTEXT* ctx);

STOR_NAMESPACE_END
