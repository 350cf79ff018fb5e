// The snapshot export's frame, the size proposal and the statistics.

#include "rezapi/exports/containers/change/RezSnapshot.h"

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/exports/frame/RezApiFrame.h"

using namespace STORLIB_NS;

namespace {

// In bytes, 10 MiB; reported as a fixed floor, so proposedSize can come out below it for a small
// source.
constexpr uint64_t kMinimumSnapshotSize = 0xA00000;
constexpr uint32_t kBlock = 512;
constexpr uint32_t kMapHeaderBlocks = 8;

// The export's frame admits callers for querying only, so this list is what decides who may create
// or remove.
bool mayChange(uint32_t mode) {
  return mode == REZ_ACC_READ_WRITE || mode == REZ_ACC_LL_READ_WRITE || mode == REZ_ACC_SNAPSHOT ||
         mode == REZ_ACC_LL_SNAPSHOT || mode == REZ_ACC_UTILITY;
}

bool isCreation(unsigned int operation) {
  return operation == REZ_SO_CREATE || operation == REZ_SO_CREATE_COW || operation == REZ_SO_CREATE_PAUSED ||
         operation == REZ_SO_CREATE_COW_PAUSED || operation == REZ_SO_CREATE_ALTERNATE;
}

// The bounds are inclusive and count 512-byte blocks: up to 0x800000 blocks (4 GiB) gives 16, up
// to 16 GiB 32, up to 128 GiB 64.
uint32_t proposedChunkBlocks(uint32_t blocks) {
  if (blocks <= 0x800000) return 16;
  if (blocks <= 0x2000000) return 32;
  if (blocks <= 0x10000000) return 64;
  return 128;
}

unsigned int proposeSize(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t chunkSize,
                         REZ_SNAPSHOT_SIZE_PROPOSAL* proposal) {
  const uint64_t sourceBlocks = CT_GetContainerSize(ctx, container) / kBlock;
  // The block count travels as 32 bits: a larger source is not cut to fit.
  if (sourceBlocks > UINT32_MAX) return REZ_STS_BAD_PARAMETER;
  const uint32_t blocks = static_cast<uint32_t>(sourceBlocks);
  // Whole blocks only: a chunk size below 512 bytes becomes 0 and is refused before it can be a
  // divisor.
  const uint32_t chunkBlocks = chunkSize / kBlock;
  if (chunkBlocks == 0) return REZ_STS_BAD_CHUNK_SIZE;
  const uint64_t chunks = blocks / chunkBlocks;
  // One bit for each chunk, rounded up to bytes and then to blocks. For a 1 GiB source and
  // 8192-byte chunks: 2097152 blocks, 131072 chunks, 16384 map bytes, 32 map blocks, so the
  // proposal is (2097152 + 8 + 32) * 512 = 1073762304 bytes.
  const uint64_t mapBytes = (chunks + 7) / 8;
  const uint64_t mapBlocks = (mapBytes + kBlock - 1) / kBlock;
  proposal->minimumSize = kMinimumSnapshotSize;
  proposal->proposedSize = (static_cast<uint64_t>(blocks) + kMapHeaderBlocks + mapBlocks) * kBlock;
  // Derived from the source's size alone; the caller's chunk size affects only the map above.
  proposal->proposedChunk = proposedChunkBlocks(blocks) * kBlock;
  return REZ_STS_SUCCESS;
}

unsigned int statistics(REZAPI_CONTEXT* ctx, uint32_t container, REZ_SNAPSHOT_STATISTICS* out) {
  PCK_ContainerIs(ctx, container, PCK_SNAPSHOT, REZ_THROW);
  unsigned char reply[SNAPSHOT_INFO_SIZE] = {};
  CT_GetSnapshotInfo(ctx, container, reply);
  return RezSnapshotStatisticsFromReply(reply, out);
}

}  // namespace

STOR_NAMESPACE_BEGIN

unsigned int RezSnapshotStatisticsFromReply(const unsigned char* reply, REZ_SNAPSHOT_STATISTICS* out) {
  // Both readers take an index in 32-bit words, so quad(18) covers words 18 and 19, at bytes 72 to
  // 79.
  auto w = [&](uint32_t i) { return recordU32(reply, 4 * i); };
  auto quad = [&](uint32_t i) { return recordU64(reply, 4 * i); };
  // Tested before anything is stored, so out is untouched for a dead snapshot.
  if (w(1) == 0) return REZ_STS_SNAPSHOT_DEAD;
  out->words[0] = w(2);
  // The ratio is in thousandths and the 64-bit pair is preferred: 300 over 1200 gives 250. The
  // 32-bit pair serves only when the wide divisor is zero.
  if (quad(18) != 0) {
    out->words[1] = static_cast<uint32_t>(quad(20) * 1000 / quad(18));
  } else if (w(3) != 0) {
    // Widened before multiplying: 5000000 * 1000 would not fit in 32 bits.
    out->words[1] = static_cast<uint32_t>(static_cast<uint64_t>(w(4)) * 1000 / w(3));
  }
  out->words[2] = w(6) + w(7) + w(8);
  out->words[3] = w(9);
  out->words[4] = w(10) + w(11);
  for (uint32_t i = 0; i < 5; ++i) out->words[5 + i] = w(12 + i);
  return REZ_STS_SUCCESS;
}

STOR_NAMESPACE_END

extern "C" REZ_EXPORT unsigned int RezSnapshot(void* handle, unsigned int operation, const tag_REZ_CONTAINER* source,
                                               const tag_REZ_CONTAINER* target, void* result, unsigned int chunkSize) {
  return RezRunExport("RezSnapshot", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        uint32_t chunk = chunkSize;
                        PCK_ValidateUserChunkSize(ctx, &chunk);
                        // The operations run from 0 to 8 without gaps and the type is unsigned, so
                        // one comparison rejects the unknown ones.
                        if (operation > REZ_SO_CREATE_ALTERNATE) return REZ_STS_INVALID_OPERATION;
                        const bool changes = operation != REZ_SO_PROPOSE_SIZE && operation != REZ_SO_STATISTICS;
                        if (changes && !mayChange(ctx->accessMode)) return REZ_STS_CHANGE_ACCESS_REQUIRED;
                        if (source == nullptr) return REZ_STS_BAD_PARAMETER;
                        if (isCreation(operation)) {
                          if (target == nullptr) return REZ_STS_BAD_PARAMETER;
                          return rezCreateSnapshot(ctx, operation, *source, *target,
                                                   static_cast<REZ_SNAPSHOT_CREATED*>(result));
                        }
                        // Creations have returned by now, so the changes left are the two
                        // removals, 2 and 5.
                        if (changes) return rezRemoveSnapshot(ctx, operation, *source);
                        if (result == nullptr) return REZ_STS_BAD_PARAMETER;
                        if (operation == REZ_SO_PROPOSE_SIZE) {
                          return proposeSize(ctx, source->container, chunk,
                                             static_cast<REZ_SNAPSHOT_SIZE_PROPOSAL*>(result));
                        }
                        return statistics(ctx, source->container, static_cast<REZ_SNAPSHOT_STATISTICS*>(result));
                      });
}
