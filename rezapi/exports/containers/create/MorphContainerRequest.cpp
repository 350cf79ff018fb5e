// The checks of a morph and its two request forms (CT 252 with a 64-bit
// size, CT 109 with a 32-bit size), and the answers they get.

#include "rezapi/exports/containers/create/RezMorphContainer.h"

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerHelpers.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/devices/RezBlinkManager.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/commands/devices/ScsiDevice.h"

// Checks a request to change a container's type, size or drives and sends it in one of two record
// layouts. CT_MorphContainer looks at partition room, container state, drive count and target
// type, then picks the sender by an option bit of the controller. Both senders let morphFields
// check and convert the shared values, place them at their own offsets and leave the exchange to
// sendMorph. Refusals found here and refusals in the controller's reply both reach the caller as
// thrown statuses.
STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t CT_GEN_MORPH = 109;
constexpr uint32_t CT_GEN_MORPH64 = 252;
constexpr uint32_t ST_MORPH_STARTED = 253;
constexpr uint32_t kSixtyFourBitSizes = 1u << 4;  // supportedOptions3
constexpr uint64_t kMorphCheck = 0x50800010ull;
// Container types a morph may target (bit n for type n, types below 46).
constexpr uint64_t kMorphTargets = 0x21040000AA1Eull;
constexpr uint32_t kLargestSlice = 255;
// Stands in when the caller passes a block size of 0, which also keeps the divisions in
// morphFields defined.
constexpr uint32_t kDefaultBlockSize = 512;

// True for 15 and for 17 to 20. Of these only 15 gets past the target mask in CT_MorphContainer.
bool needsExtraPartition(unsigned int type) { return type >= 15 && type <= 20 && type != 16; }
// Types whose chunk size is validated against the new size. Of the targets the mask allows, only
// 1, 3 and 15 are left out.
bool hasStripe(unsigned int type) {
  switch (type) {
    case 2: case 4: case 9: case 11: case 13: case 34: case 40: case 45:
      return true;
    default:
      return false;
  }
}

bool isOwnElement(const Partition& p, uint32_t number) {
  // The primary number has to match, and the secondary number as well unless PrimaryType is 0.
  return p.PrimaryContainer() == number && (p.SecondaryContainer() == number || p.PrimaryType() == 0);
}

// The container's own present partitions.
uint32_t presentPartitions(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER& id) {
  // The cache is brought up to date before the lock is taken and the elements are read.
  CT_UpdateCache(ctx);
  REZ_PARTITION_CACHE* cache = CT_PartitionCacheOf(ctx);
  // Held until the return, so the count and the elements cannot change under the loop through
  // another holder of this mutex.
  CMutexHold hold(cache->mutex);
  uint32_t count = 0;
  for (uint32_t i = 0; i < cache->count; ++i) {
    const REZ_PARTITION_CACHE_ELEMENT& e = cache->elements[i];
    const Partition& p = e.partition;
    // Container numbers are compared only on partitions that carry this controller's serial
    // number; free slots are passed over.
    if (p.OwnerId() != id.serialWord1 || e.isFree()) continue;
    // A partition that matches by both numbers is still counted once. The secondary number counts
    // only when SecondaryType is non-zero.
    if (p.PrimaryContainer() == id.container || (p.SecondaryType() != 0 && p.SecondaryContainer() == id.container)) {
      ++count;
    }
  }
  return count;
}

// A device that already carries a partition of another container which the
// morph may take over does not count against the per-drive limit.
bool isExemptDevice(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER& id, const REZ_STORAGE_DEVICE& device) {
  // Cache elements name their drive by handle, so bus, target and LUN are translated once before
  // the search.
  const uint32_t handle =
      RezApiGetDevtFromBLT(ctx, static_cast<int>(device.word[REZ_DEVICE_BUS]),
                           static_cast<int>(device.word[REZ_DEVICE_TARGET]), static_cast<int>(device.word[REZ_DEVICE_LUN]));
  REZ_PARTITION_CACHE* cache = CT_PartitionCacheOf(ctx);
  CMutexHold hold(cache->mutex);
  for (uint32_t i = 0; i < cache->count; ++i) {
    const REZ_PARTITION_CACHE_ELEMENT& e = cache->elements[i];
    const Partition& p = e.partition;
    if (p.Device() != handle || p.OwnerId() != id.serialWord1 || e.isFree()) continue;
    // One partition is enough to exempt the drive: SS64 non-zero, flag bit 0 set, and not an
    // element of the container being morphed.
    if (p.SS64() != 0 && (p.Flags() & 1u) != 0 && !isOwnElement(p, id.container)) return true;
  }
  return false;
}

// Without drives the members are kept, and a wish to add is refused as there is nothing to add.
// With drives, addToMembers decides whether they join the present members or form the new set.
uint32_t memberMode(uint32_t deviceCount, int addToMembers) {
  if (deviceCount == 0) {
    if (addToMembers != 0) faos_Throw(REZ_STS_MORPH_FAILED, "CT_GenerateMorphContainer");
    return MORPH_KEEP_MEMBERS;
  }
  return addToMembers != 0 ? MORPH_ADD_MEMBERS : MORPH_NEW_MEMBERS;
}

// The fields both forms share, checked; the slices in list order.
struct MorphFields {
  uint32_t type = 0;
  uint32_t mode = 0;
  // Chunk and size are counted in blocks of the caller's block size, not in bytes.
  uint32_t chunkBlocks = 0;
  uint64_t sizeBlocks = 0;
  // Entries beyond the drive count stay zero; the count sent in the record tells how many are
  // meant.
  uint8_t slices[MORPH_MAX_SLICES] = {};
};

MorphFields morphFields(REZAPI_CONTEXT* ctx, unsigned int newType, uint32_t deviceCount,
                        const REZ_STORAGE_DEVICE* devices, uint32_t chunkSize, uint64_t newSize, int addToMembers,
                        uint32_t blockSize) {
  MorphFields f;
  // Keeps the loop below inside the slices array.
  if (deviceCount > MORPH_MAX_SLICES) faos_Throw(REZ_STS_MORPH_TOO_MANY_ELEMENTS, "CT_GenerateMorphContainer");
  if (deviceCount != 0 && devices == nullptr) faos_Throw(REZ_STS_BAD_PARAMETER, "CT_GenerateMorphContainer");
  // The chunk size can only be checked against a size, so the test is skipped when either is 0.
  if (hasStripe(newType) && chunkSize != 0 && newSize != 0) PCK_ValidateChunkSize(ctx, chunkSize, newSize);
  if (deviceCount != 0) PCK_ValidateChannelMode(ctx, 1, devices, deviceCount);
  for (uint16_t i = 0; i < deviceCount; ++i) {
    // The drive is turned into its internal ID first, and that ID into the slice number the
    // controller knows it by.
    const uint32_t slice = CT_GetSliceFromDriveHandle(ctx, SCSI_GetInternalID(ctx, &devices[i]), 1, nullptr);
    // A slice number is one byte of the request: a larger one would name
    // another drive.
    if (slice > kLargestSlice) faos_Throw(REZ_STS_SLICE_OUT_OF_RANGE, "CT_GenerateMorphContainer");
    f.slices[i] = static_cast<uint8_t>(slice);
  }
  f.type = CT_MorphTypeOf(newType);
  // No valid type maps to 0, so 0 serves as the sign that the translation failed.
  if (f.type == 0) faos_Throw(REZ_STS_BAD_CONTAINER_TYPE, "CT_GenerateMorphContainer");
  const uint32_t block = blockSize == 0 ? kDefaultBlockSize : blockSize;
  f.mode = memberMode(deviceCount, addToMembers);
  // With 512-byte blocks a chunk of 262144 bytes becomes 512 and a size of 1073741824 bytes
  // becomes 2097152. Remainders are dropped.
  f.chunkBlocks = chunkSize / block;
  f.sizeBlocks = newSize / block;
  return f;
}

void sendMorph(REZAPI_CONTEXT* ctx, uint32_t code, const unsigned char* record, uint32_t size) {
  // Zero is not a listed reply, so an exchange that leaves w0 untouched ends as
  // REZ_STS_MORPH_FAILED.
  uint32_t w0 = 0;
  CT_SendReceiveFIB(ctx, code, &w0, nullptr, nullptr, record, size, nullptr, 0, 1);
  const unsigned int status = CT_MorphReplyStatus(w0);
  if (status != REZ_STS_SUCCESS) faos_Throw(status, "CT_GenerateMorphContainer");
}

}  // namespace

// Translates a container type into the numbering of the morph request, which differs from it: 1
// becomes 2, 2 becomes 3 and 3 becomes 1. Some pairs share one code, as 4 and 8 do. The result is
// 0 for types without a counterpart.
uint32_t CT_MorphTypeOf(unsigned int type) {
  switch (type) {
    case 1: return 2;
    case 2: return 3;
    case 3: return 1;
    case 4: case 8: return 4;
    case 9: case 10: return 9;
    case 11: case 12: return 13;
    case 13: return 10;
    case 15: return 12;
    case 34: case 35: return 15;
    case 40: return 17;
    case 45: case 46: return 18;
    default: return 0;
  }
}

// Only ST_MORPH_STARTED counts as success; a reply that is not listed becomes the general failure.
// The started word says that the morph has begun, not that it has finished.
unsigned int CT_MorphReplyStatus(uint32_t reply) {
  switch (reply) {
    case ST_MORPH_STARTED: return REZ_STS_SUCCESS;
    case 255: return REZ_STS_MORPH_BAD_CHUNK;
    case 256: return REZ_STS_CONTAINER_NOT_VALID;
    case 257: return REZ_STS_MORPH_TOO_SMALL;
    case 258: return REZ_STS_MORPH_TYPE_UNSUPPORTED;
    case 259: return REZ_STS_MORPH_RESOURCE_CONFLICT;
    case 260: return REZ_STS_ALLOCATION_FAILED;
    case 261: return REZ_STS_NOT_SUPPORTED;
    case 331: return REZ_STS_DEVICE_SPACE_SHORT;
    case 332: return REZ_STS_CONFIGURATION_INVALID;
    case 389: return REZ_STS_OBSOLETE_METADATA;
    default: return REZ_STS_MORPH_FAILED;
  }
}

void CT_GenerateMorphContainerNew64(REZAPI_CONTEXT* ctx, uint32_t number, unsigned int newType, uint32_t deviceCount,
                                    const REZ_STORAGE_DEVICE* devices, uint32_t chunkSize, uint64_t newSize,
                                    int addToMembers, uint32_t blockSize) {
  RezApiEntryExit trace("CT_GenerateMorphContainerNew64");
  const MorphFields f =
      morphFields(ctx, newType, deviceCount, devices, chunkSize, newSize, addToMembers, blockSize);
  unsigned char record[MORPH64_REQUEST_SIZE] = {};
  setRecordU32(record, 0, number);
  setRecordU32(record, 4, f.type);
  setRecordU32(record, 8, deviceCount);
  setRecordU32(record, 12, f.chunkBlocks);
  // The size takes eight bytes here, so the mode follows at 24 and the slices start at 28.
  setRecordU64(record, 16, f.sizeBlocks);
  setRecordU32(record, 24, f.mode);
  // The whole array is copied, unused zero entries included, because the request always has its
  // full size.
  for (uint32_t i = 0; i < MORPH_MAX_SLICES; ++i) record[28 + i] = f.slices[i];
  sendMorph(ctx, CT_GEN_MORPH64, record, MORPH64_REQUEST_SIZE);
}

// The record matches the 64-bit form up to offset 12. Its size field has four bytes, so the mode
// and the slices lie four bytes lower, at 20 and 24. With 512-byte blocks the largest size it can
// carry lies just below 2 TiB.
void CT_GenerateMorphContainer(REZAPI_CONTEXT* ctx, uint32_t number, unsigned int newType, uint32_t deviceCount,
                               const REZ_STORAGE_DEVICE* devices, uint32_t chunkSize, uint64_t newSize,
                               int addToMembers, uint32_t blockSize) {
  RezApiEntryExit trace("CT_GenerateMorphContainer");
  const MorphFields f =
      morphFields(ctx, newType, deviceCount, devices, chunkSize, newSize, addToMembers, blockSize);
  // The older form has a 32-bit size: a larger one is refused, not cut.
  if (f.sizeBlocks > 0xFFFFFFFFull) faos_Throw(REZ_STS_BAD_PARAMETER, "CT_GenerateMorphContainer");
  unsigned char record[MORPH32_REQUEST_SIZE] = {};
  setRecordU32(record, 0, number);
  setRecordU32(record, 4, f.type);
  setRecordU32(record, 8, deviceCount);
  setRecordU32(record, 12, f.chunkBlocks);
  setRecordU32(record, 16, static_cast<uint32_t>(f.sizeBlocks));
  setRecordU32(record, 20, f.mode);
  for (uint32_t i = 0; i < MORPH_MAX_SLICES; ++i) record[24 + i] = f.slices[i];
  sendMorph(ctx, CT_GEN_MORPH, record, MORPH32_REQUEST_SIZE);
}

void CT_MorphContainer(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER* container, unsigned int newType,
                       uint32_t deviceCount, const REZ_STORAGE_DEVICE* devices, uint32_t chunkSize, uint64_t newSize,
                       int addToMembers, uint32_t blockSize) {
  RezApiEntryExit trace("CT_MorphContainer");
  // Tested before the reference below is formed and before the drive loop reads the list.
  if (container == nullptr || (deviceCount != 0 && devices == nullptr)) {
    faos_Throw(REZ_STS_BAD_PARAMETER, "CT_MorphContainer");
  }
  const tag_REZ_CONTAINER& id = *container;
  // Adding 2 drives to a container with 4 present partitions and target type 15 gives 2 + 4 + 1 =
  // 7, and the table check below then asks for 10.
  uint32_t needed = deviceCount;
  if (addToMembers != 0) needed += presentPartitions(ctx, id);
  if (needsExtraPartition(newType)) ++needed;
  const uint32_t perDrive = CT_GetMaxNumberOfCtrPartitions(ctx);
  for (uint32_t i = 0; i < deviceCount; ++i) {
    // The exemption applies only when the given drives replace the members; added drives always
    // face the limit.
    if (addToMembers == 0 && isExemptDevice(ctx, id, devices[i])) continue;
    if (CT_GetNumberOfPartitionsAlreadyOnDevice(ctx, &devices[i]) > perDrive) {
      faos_Throw(581, "CT_MorphContainer");
    }
  }
  CT_CheckMaxNumberOfPartitions(ctx, needed + 3);
  PCK_ContainerIs(ctx, id.container, kMorphCheck, REZ_THROW);
  uint32_t limit = ctx->generalInfo.maxContainerLimit();
  // The controller's limit is capped at the number of slices a request can hold.
  if (limit > MORPH_MAX_SLICES) limit = MORPH_MAX_SLICES;
  if (deviceCount > limit) faos_Throw(REZ_STS_MORPH_TOO_MANY_ELEMENTS, "CT_MorphContainer");
  // The range test comes first and keeps the shift within 64 bits. Type 13 passes since bit 13 is
  // set. Type 8 is refused because bit 8 is clear, although CT_MorphTypeOf has a code for it.
  if (newType >= 46 || ((kMorphTargets >> newType) & 1u) == 0) {
    faos_Throw(REZ_STS_BAD_CONTAINER_TYPE, "CT_MorphContainer");
  }
  // Only a controller that reports this bit is sent the 64-bit form.
  if ((ctx->generalInfo.supportedOptions3() & kSixtyFourBitSizes) != 0) {
    CT_GenerateMorphContainerNew64(ctx, id.container, newType, deviceCount, devices, chunkSize, newSize,
                                   addToMembers, blockSize);
  } else {
    CT_GenerateMorphContainer(ctx, id.container, newType, deviceCount, devices, chunkSize, newSize, addToMembers,
                              blockSize);
  }
}

STOR_NAMESPACE_END
