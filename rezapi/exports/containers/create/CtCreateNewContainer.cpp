// The CreateContainer record of each container kind built from free space,
// and the creation information every new container carries.

#include "rezapi/exports/containers/create/CtContainerCreate.h"

#include <stdlib.h>
#include <string.h>

#include <memory>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerHelpers.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/containers/CtCreateRecord.h"
#include "rezapi/commands/partitions/CtPartition.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/devices/RezBlinkManager.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/commands/devices/ScsiDevice.h"

// Turns a list of free spaces into the creation record of one container kind and hands it to
// CT_ContainerCreate. CT_CreateNewContainer checks member count, capacity and partition limits
// first, then fills a Build and lets the builder of the kind write its words and return the length
// to send. Each builder relies on those checks for its arithmetic and for staying inside the
// record. The builders share a zeroed buffer in which word 1, the container number, is already
// set. Kinds differ in where totals, creation information and members lie, so the positions cannot
// be exchanged between them.
STOR_NAMESPACE_BEGIN

namespace {

// The base types of the free-space kinds.
enum : uint32_t {
  BASE_MIRROR = 1,
  BASE_STRIPE = 2,
  BASE_VOLUME = 3,
  BASE_RAID5 = 4,
  BASE_RAID10 = 13,
  BASE_MIRROR_VOLUME = 15,
  BASE_RAID50 = 26,
  BASE_RAID5EE = 34,
  BASE_RAID1E = 40,
  BASE_RAID6 = 45,
  BASE_RAID60 = 50
};
constexpr uint32_t kEmptyRecordLength = 424;
constexpr uint32_t kRaid50Chunk = 65536;

// The halves are not adjacent: the high word lies behind the member table, where a record cut to
// its short length does not reach.
void putTotal(unsigned char* r, uint32_t low, uint32_t high, uint64_t total) {
  putWord(r, low, static_cast<uint32_t>(total));
  putWord(r, high, static_cast<uint32_t>(total >> 32));
}

// Slice and start block of one member.
struct Member {
  uint32_t slice, start;
};

Member memberOf(REZAPI_CONTEXT* ctx, const REZ_STORAGE_DEVICE_SPACE& s, uint32_t blockSize) {
  const uint32_t handle = SCSI_GetInternalID(ctx, &s.device);
  return Member{CT_GetSliceFromDriveHandle(ctx, handle, 1, nullptr), CT_FindDiskOffset(s.start, blockSize)};
}

void putMember(REZAPI_CONTEXT* ctx, unsigned char* r, uint32_t w, const REZ_STORAGE_DEVICE_SPACE& s,
               uint32_t blockSize) {
  const Member m = memberOf(ctx, s, blockSize);
  putWord(r, w, m.slice);
  putWord(r, w + 1, m.start);
}

// The most members each layout has room for before a member would reach a
// word the record uses for something else.
uint32_t capacityOf(uint32_t base, bool largeRaid10) {
  switch (base) {
    case BASE_MIRROR:
      return 2;
    case BASE_VOLUME:
      return 32;  // member 32 would reach the total's high word 105
    case BASE_RAID5:
    case BASE_RAID5EE:
    case BASE_RAID1E:
      return 16;  // the high total word 42 (43)
    case BASE_RAID6:
      return 32;  // word 74
    case BASE_RAID10:
      return largeRaid10 ? 128 : 48;
    default:
      return 128;  // stripes, volumes of mirrors and RAID 50 fill the record
  }
}

// The member count rules of the kinds (status when not met).
void checkMemberCount(uint32_t base, uint32_t n) {
  switch (base) {
    case BASE_MIRROR:
      if (n != 2) faos_Throw(REZ_STS_MIRROR_NOT_TWO, "CT_CreateNewContainer");
      break;
    case BASE_RAID5:
      if (n < 3) faos_Throw(REZ_STS_RAID5_TOO_FEW, "CT_CreateNewContainer");
      break;
    case BASE_RAID5EE:
    case BASE_RAID6:
      if (n < 4) faos_Throw(REZ_STS_TOO_FEW_MEMBERS, "CT_CreateNewContainer");
      break;
    case BASE_RAID1E:
      if (n < 3) faos_Throw(REZ_STS_TOO_FEW_MEMBERS, "CT_CreateNewContainer");
      break;
    case BASE_RAID10:
      if (n == 0 || n % 2 != 0) faos_Throw(REZ_STS_RAID10_ODD, "CT_CreateNewContainer");
      break;
    case BASE_MIRROR_VOLUME:
      if (n == 0 || n % 2 != 0) faos_Throw(REZ_STS_MIRROR_VOLUME_ODD, "CT_CreateNewContainer");
      break;
    default:
      if (n == 0) faos_Throw(REZ_STS_BAD_PARAMETER, "CT_CreateNewContainer");
      break;
  }
}

// RAID 50 from the member count alone: legs of 3, 5 or 9 members, the last
// that fits winning.
uint32_t raid50Legs(uint32_t n) {
  uint32_t legs = 0;
  for (uint32_t perLeg : {3u, 5u, 9u}) {
    if (n % perLeg == 0 && n / perLeg >= 2) legs = n / perLeg;
  }
  if (legs == 0) faos_Throw(REZ_STS_RAID50_GEOMETRY, "CT_CreateNewContainer");
  return legs;
}

// Nested kinds need entries beyond their members: a RAID 10 of 4 adds 5, and a RAID 50 of 6 in 2
// legs adds 6 + 2 + 1 = 9.
uint32_t partitionsAdded(uint32_t base, uint32_t n, uint32_t legs) {
  switch (base) {
    case BASE_MIRROR:
      return 2;
    case BASE_RAID10:
    case BASE_MIRROR_VOLUME:
      return n + 1;
    case BASE_RAID50:
      return n + legs + 1;
    default:
      return n;
  }
}

// Everything a record builder needs.
struct Build {
  REZAPI_CONTEXT* ctx;
  unsigned char* r;
  const REZ_STORAGE_DEVICE_SPACE* spaces;
  uint32_t n, shift, blockSize, chunkBlocks, mode;
  // Most totals are worked out from this value alone, without reading the sizes of the other
  // spaces, so the first space must stand for all of them.
  uint64_t first;  // blocks of the first space
  bool wide;       // 64-bit block addresses: every record travels whole
};

// Short lengths end after the last member used. The full length is needed with wide addresses
// because only then does the total's high word travel along.
uint32_t sized(const Build& b, uint32_t length) { return b.wide ? CREATE_RECORD_SIZE : length; }

// The two members fill words 8 to 11, so the short length of 48 bytes stops right before the high
// word 12.
uint32_t buildMirror(Build& b) {
  putWord(b.r, 0, 2);
  CT_GenCreateInfo(b.ctx, b.r + 16);
  putTotal(b.r, 2, 12, b.first);
  putWord(b.r, 3, b.mode);
  for (uint32_t i = 0; i < 2; ++i) putMember(b.ctx, b.r, 8 + 2 * i, b.spaces[i], b.blockSize);
  return sized(b, 48);
}

uint32_t buildStripe(Build& b) {
  putWord(b.r, 0, 3);
  CT_GenCreateInfo(b.ctx, b.r + 16);
  putTotal(b.r, 2, 266, b.first * b.n);
  putWord(b.r, 3, b.chunkBlocks);
  putWord(b.r, 8, b.n);
  // A stripe has no clearing build: BUILD_CLEAR is reduced to BUILD_NORMAL here, and only
  // BUILD_NONE is kept.
  putWord(b.r, 9, b.mode == BUILD_NONE ? BUILD_NONE : BUILD_NORMAL);
  for (uint32_t i = 0; i < b.n; ++i) putMember(b.ctx, b.r, 10 + 2 * i, b.spaces[i], b.blockSize);
  return sized(b, 40 + 8 * b.n);
}

uint32_t buildVolume(Build& b) {
  putWord(b.r, 0, 1);
  CT_GenCreateInfo(b.ctx, b.r + 12);
  putWord(b.r, 7, b.n);
  putWord(b.r, 8, b.mode == BUILD_NONE ? BUILD_NONE : BUILD_NORMAL);
  uint64_t total = 0;
  for (uint32_t i = 0; i < b.n; ++i) {
    putMember(b.ctx, b.r, 9 + 3 * i, b.spaces[i], b.blockSize);
    // Members of a volume may differ in size, so each carries its own block count and the total is
    // their sum: 1000 and 3000 blocks give 4000.
    const uint64_t blocks = b.spaces[i].size >> b.shift;
    putWord(b.r, 11 + 3 * i, static_cast<uint32_t>(blocks));
    total += blocks;
  }
  putTotal(b.r, 2, 105, total);
  return sized(b, 36 + 12 * b.n);
}

uint32_t buildRaid5(Build& b, bool enhanced) {
  putWord(b.r, 0, enhanced ? 15 : 4);
  CT_GenCreateInfo(b.ctx, b.r + 20);
  // One member's worth of space goes to parity, and the enhanced kind sets aside one more: 4
  // members of 1000 blocks give 3000 or 2000. The minimum member counts keep the subtraction from
  // wrapping.
  putTotal(b.r, 2, 42, b.first * (b.n - (enhanced ? 2 : 1)));
  putWord(b.r, 3, b.chunkBlocks);
  putWord(b.r, 4, b.mode);
  putWord(b.r, 9, b.n);
  for (uint32_t i = 0; i < b.n; ++i) putMember(b.ctx, b.r, 10 + 2 * i, b.spaces[i], b.blockSize);
  return sized(b, 40 + 8 * b.n);
}

uint32_t buildRaid10(Build& b, bool large) {
  const uint32_t pairs = b.n / 2;
  putWord(b.r, 0, 10);
  CT_GenCreateInfo(b.ctx, b.r + 16);
  putTotal(b.r, 2, 266, b.first * pairs);
  putWord(b.r, 3, b.chunkBlocks);
  putWord(b.r, 8, pairs);
  putWord(b.r, 9, b.mode);
  // These offsets must agree with the ones buildOldForm reads. It recognises the small form by its
  // length, which is why that form keeps its short length even with wide addresses.
  const uint32_t secondHalves = large ? 64 : 24;
  for (uint32_t i = 0; i < b.n; ++i) {
    // Neighbouring spaces form a pair, the even one going to the first halves and the odd one to
    // the second. In the small form spaces 0, 1, 2, 3 land at words 10, 58, 12, 60; in the large
    // form space 1 lands at word 138.
    putMember(b.ctx, b.r, 10 + 2 * ((i % 2) * secondHalves + i / 2), b.spaces[i], b.blockSize);
  }
  // The small form never travels whole.
  return large ? sized(b, 552 + 8 * pairs) : 232 + 8 * pairs;
}

uint32_t buildMirrorVolume(Build& b) {
  const uint32_t pairs = b.n / 2;
  putWord(b.r, 0, 12);
  CT_GenCreateInfo(b.ctx, b.r + 8);
  putWord(b.r, 6, pairs);
  putWord(b.r, 7, b.mode);
  for (uint32_t p = 0; p < pairs; ++p) {
    const Member a = memberOf(b.ctx, b.spaces[2 * p], b.blockSize);
    const Member c = memberOf(b.ctx, b.spaces[2 * p + 1], b.blockSize);
    // Both slices share one word, so each has 16 bits: slices 3 and 5 become 0x00050003.
    putWord(b.r, 8 + 4 * p, (a.slice & 0xFFFFu) | (c.slice << 16));
    // The pair's size is taken from its first space; that of the second is not read.
    putWord(b.r, 9 + 4 * p, static_cast<uint32_t>(b.spaces[2 * p].size >> b.shift));
    putWord(b.r, 10 + 4 * p, a.start);
    putWord(b.r, 11 + 4 * p, c.start);
  }
  return sized(b, 32 + 16 * pairs);
}

uint32_t buildRaid50(Build& b, uint32_t legs) {
  const uint32_t perLeg = b.n / legs;
  putWord(b.r, 0, 14);
  CT_GenCreateInfo(b.ctx, b.r + 8);
  setRecordU16(b.r, 32, static_cast<uint16_t>(legs));
  setRecordU16(b.r, 34, static_cast<uint16_t>(perLeg));
  // Each leg gives up one member to parity: 6 members in 2 legs hold 2 * 2 = 4 times the first
  // space.
  putTotal(b.r, 6, 266, b.first * (perLeg - 1) * legs);
  // The chunk is fixed at 65536 bytes for this kind, whatever chunk size the caller gave: 128
  // blocks of 512 bytes.
  putWord(b.r, 7, kRaid50Chunk >> b.shift);
  putWord(b.r, 9, b.mode);
  for (uint32_t i = 0; i < b.n; ++i) putMember(b.ctx, b.r, 10 + 2 * i, b.spaces[i], b.blockSize);
  return sized(b, 40 + 8 * b.n);
}

uint32_t buildRaid1E(Build& b) {
  putWord(b.r, 0, 17);
  CT_GenCreateInfo(b.ctx, b.r + 20);
  putWord(b.r, 2, 0);
  // Data is kept twice, so each member counts half. Halving the space rather than the member count
  // keeps odd counts exact: 3 members of 1000 blocks give 1500. This total starts at word 3, one
  // later than in the RAID 5 record, and the members start at word 11.
  putTotal(b.r, 3, 43, (static_cast<uint64_t>(b.n) * (b.spaces[0].size / 2)) >> b.shift);
  putWord(b.r, 4, b.chunkBlocks);
  putWord(b.r, 9, b.n);
  putWord(b.r, 10, b.mode);
  for (uint32_t i = 0; i < b.n; ++i) putMember(b.ctx, b.r, 11 + 2 * i, b.spaces[i], b.blockSize);
  return sized(b, 44 + 8 * b.n);
}

// The total is passed in because working it out can fail, and that has to happen before the record
// is begun.
uint32_t buildRaid6(Build& b, uint64_t total) {
  putWord(b.r, 0, 18);
  CT_GenCreateInfo(b.ctx, b.r + 20);
  putTotal(b.r, 2, 74, total);
  putWord(b.r, 3, b.chunkBlocks);
  putWord(b.r, 4, b.mode);
  putWord(b.r, 9, b.n);
  for (uint32_t i = 0; i < b.n; ++i) putMember(b.ctx, b.r, 10 + 2 * i, b.spaces[i], b.blockSize);
  return sized(b, 40 + 8 * b.n);
}

}  // namespace

// Fills 16 bytes that the caller must provide: four single bytes, the packed time at 4 and the
// serial number from 8. Only the low byte of the year value is kept. The builders leave four words
// free for this, at an offset that depends on the kind.
void CT_GenCreateInfo(REZAPI_CONTEXT* ctx, unsigned char* info) {
  uint32_t year = 0;
  const uint32_t packed = CT_PackDateTime(&year);
  info[0] = 1;
  info[1] = 0;
  info[2] = 2;
  info[3] = static_cast<unsigned char>(year);
  setRecordU32(info, 4, packed);
  CT_GetSerialNumber(ctx, info + 8);
}

void CT_CreateNewContainer(REZAPI_CONTEXT* ctx, uint32_t number, uint32_t type,
                           const REZ_STORAGE_DEVICE_SPACE* spaces, uint32_t count, uint32_t chunkSize,
                           uint32_t clear, uint32_t blockSize, uint32_t noBuild) {
  RezApiEntryExit trace("CT_CreateNewContainer");
  if (spaces == nullptr) faos_Throw(REZ_STS_BAD_PARAMETER, "CT_CreateNewContainer");
  const uint32_t shift = CT_BlockShift(blockSize);
  std::unique_ptr<unsigned char, FreeDeleter> buffer(static_cast<unsigned char*>(calloc(1, CREATE_RECORD_SIZE)));
  if (!buffer) faos_Throw(REZ_STS_CT_NO_MEMORY, "CT_CreateNewContainer");
  const bool largeRaid10 = (ctx->generalInfo.supportedOptions2() & (1u << 4)) != 0;

  // The member count must fit the layout before the sizes are worked out.
  checkMemberCount(type, count);
  if (count > capacityOf(type, largeRaid10)) faos_Throw(REZ_STS_TOO_MANY_MEMBERS, "CT_CreateNewContainer");
  uint64_t raid6Total = 0;
  if (type == BASE_RAID6 || type == BASE_RAID60) {
    // Reading spaces[0] relies on the member count check above having refused an empty list.
    const unsigned int status = CT_GetRaid6SizeOf(ctx, count, spaces[0].size, &raid6Total, blockSize);
    if (status != REZ_STS_SUCCESS) faos_Throw(status, "CT_CreateNewContainer");
  }
  const uint32_t legs = type == BASE_RAID50 ? raid50Legs(count) : 0;
  // The limit is tested before anything is sent, with the legs already known because they add
  // partitions of their own.
  CT_CheckMaxNumberOfPartitions(ctx, partitionsAdded(type, count, legs));

  Build b{ctx, buffer.get(), spaces, count, shift, blockSize, chunkSize >> shift, BUILD_NORMAL,
          spaces[0].size >> shift, (ctx->generalInfo.supportedOptions() & (1u << 18)) != 0};
  // noBuild takes precedence over clear when both are set.
  b.mode = noBuild != 0 ? BUILD_NONE : (clear != 0 ? BUILD_CLEAR : BUILD_NORMAL);
  // The builders do not write word 1, so the number is set once here for all of them.
  putWord(b.r, 1, number);
  uint32_t length = 0;
  switch (type) {
    case BASE_MIRROR:
      length = buildMirror(b);
      break;
    case BASE_STRIPE:
      length = buildStripe(b);
      break;
    case BASE_VOLUME:
      length = buildVolume(b);
      break;
    case BASE_RAID5:
    case BASE_RAID5EE:
      length = buildRaid5(b, type == BASE_RAID5EE);
      break;
    case BASE_RAID10:
      length = buildRaid10(b, largeRaid10);
      break;
    case BASE_MIRROR_VOLUME:
      length = buildMirrorVolume(b);
      break;
    case BASE_RAID50:
      length = buildRaid50(b, legs);
      break;
    case BASE_RAID1E:
      length = buildRaid1E(b);
      break;
    case BASE_RAID6:
      length = buildRaid6(b, raid6Total);
      break;
    default:
      // The clearing also removes the container number written above, and the length stays the
      // same with wide addresses.
      memset(b.r, 0, CREATE_RECORD_SIZE);
      length = kEmptyRecordLength;
      break;
  }
  CT_ContainerCreate(ctx, b.r, length);
}

STOR_NAMESPACE_END
