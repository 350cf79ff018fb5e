// The one-command creation of a logical drive: the creation header with its
// segment list (CT 237), and the commit of the drive configuration.

#include <stdlib.h>
#include <string.h>

#include <memory>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/exports/containers/create/CtContainerCreate.h"
#include "rezapi/commands/containers/CtContainerHelpers.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/containers/CtCreateRecord.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/containers/create/RezCreation.h"
#include "rezapi/exports/containers/change/RezCtrChangeHooks.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/frame/RezHostOs.h"
#include "rezapi/os/trace/RezThrow.h"

// Creates a whole logical drive with a single controller request. The export runs
// createLogicalDrive inside RezRunExport; it checks arguments and room, picks a free number, fills
// a zeroed header with one segment per drive and sends it through CT_QelIoCreateLogicalDrive.
// Exposure to the host and the returned identifier come only after the controller has accepted the
// request. Some checks return their status and others throw it, so a caller of the inner functions
// must expect both. The room check and the identifier helper also serve the creation of primary
// containers.
STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t CT_CREATE_LOGICAL_DRIVE = 237;
constexpr uint32_t kInitNoHostWait = 1;
constexpr uint32_t kInitCarriesData = 4;
constexpr uint32_t kInitRefused = 16;
constexpr uint32_t kSpannedVolume = 1;
constexpr uint32_t kHighestRaidCode = 14;
// Four bytes of drive address and eight of start block; the long form adds eight bytes for the
// segment's own length.
constexpr uint32_t kShortSegment = 12;
constexpr uint32_t kLongSegment = 20;
constexpr uint32_t kPayloadBase = 128;

// Offsets of the creation header.
enum : size_t {
  H_VERSION = 0,
  H_INIT_METHOD = 1,
  H_READ_CACHE = 2,
  H_WRITE_CACHE = 3,
  H_CREATE_FLAGS = 4,
  H_RAID_CODE = 8,
  H_PRIORITY = 10,
  H_CONTAINER = 12,
  H_CHUNK_BLOCKS = 26,
  H_LEG_COUNT = 28,
  H_SEGMENT_COUNT = 30,
  H_TOTAL_BLOCKS = 32,
  H_NAME = 40,
  // A length among offsets: the name fills bytes 40 to 55, and H_OPTION2 follows at 56.
  H_NAME_SIZE = 16,
  H_OPTION2 = 56,
  H_OPTION3 = 57,
  H_WRITE_BACK = 58
};

// What the controller accepts of each RAID code: the fewest segments and the
// partitions the new drive adds to the table.
struct RaidCodeRule {
  uint32_t minimum;
  enum class Partitions { None, Segments, SegmentsPlusOne, SegmentsLegsPlusOne } partitions;
};

RaidCodeRule ruleOf(uint32_t code) {
  using P = RaidCodeRule::Partitions;
  // Indexed by RAID code, so the order of the rows matters. Code 10 needs at least 8 segments, and
  // with 8 segments on 2 legs it adds 8 + 2 + 1 = 11 partitions.
  static const RaidCodeRule kRules[kHighestRaidCode + 1] = {
      {0, P::None},     {0, P::Segments},        {2, P::Segments},
      {2, P::Segments}, {4, P::SegmentsPlusOne}, {3, P::Segments},
      {5, P::SegmentsPlusOne}, {3, P::Segments}, {6, P::SegmentsLegsPlusOne},
      {4, P::Segments}, {8, P::SegmentsLegsPlusOne}, {4, P::Segments},
      {8, P::SegmentsLegsPlusOne}, {4, P::Segments}, {8, P::SegmentsLegsPlusOne}};
  // A code above 14 gets the rule of code 0, with no minimum and no partition check. The header
  // stores such a code as 0 too.
  return code <= kHighestRaidCode ? kRules[code] : RaidCodeRule{0, P::None};
}

// Code 1 is the only one whose segments carry their own length.
uint32_t segmentSize(uint32_t code) { return code == kSpannedVolume ? kLongSegment : kShortSegment; }

// For these codes and the two below, the usable size comes from CT_GetRaid6SizeOf and not from
// adding up segments.
bool isRaid6Code(uint32_t code) { return code == 11 || code == 13; }
bool isRaid60Code(uint32_t code) { return code == 12 || code == 14; }

// Step 8: the segment minimum, the partition limit and, for RAID 6 and 60,
// the usable blocks (0 for the other codes).
uint64_t checkRaidCode(REZAPI_CONTEXT* ctx, uint32_t code, uint32_t n, uint32_t legs,
                       const REZ_STORAGE_DEVICE_SPACE* spaces, uint32_t blockSize) {
  const RaidCodeRule rule = ruleOf(code);
  if (n < rule.minimum) faos_Throw(REZ_STS_TOO_FEW_MEMBERS, "RezCreateLogicalDrive");
  using P = RaidCodeRule::Partitions;
  switch (rule.partitions) {
    case P::None:
      break;
    case P::Segments:
      CT_CheckMaxNumberOfPartitions(ctx, n);
      break;
    case P::SegmentsPlusOne:
      CT_CheckMaxNumberOfPartitions(ctx, n + 1);
      break;
    case P::SegmentsLegsPlusOne:
      CT_CheckMaxNumberOfPartitions(ctx, n + legs + 1);
      break;
  }
  uint64_t usable = 0;
  if (isRaid6Code(code) || isRaid60Code(code)) {
    // 16 segments on 2 legs give 8 per leg, and the result for one leg is doubled below.
    // createLogicalDrive has already refused 0 legs for these codes.
    const uint32_t perLeg = isRaid60Code(code) ? n / legs : n;
    // The first segment's size stands for all of them. It exists, because the minimum for these
    // codes is at least 4.
    const unsigned int status = CT_GetRaid6SizeOf(ctx, perLeg, spaces[0].size, &usable, blockSize);
    if (status != REZ_STS_SUCCESS) faos_Throw(status, "RezCreateLogicalDrive");
    if (isRaid60Code(code)) usable *= legs;
  }
  return usable;
}

// Step 12: the usable size from the segments' blocks.
uint64_t usableBlocks(uint32_t code, uint64_t sum, uint64_t firstBlocks, uint32_t legs, uint64_t raid6Blocks) {
  switch (code) {
    case 3:
    case 4:
    case 5:
    case 6:
      // Half of the space is usable: four segments of 1000 blocks give 2000.
      return sum / 2;
    case 7:
    case 8:
      // One segment per leg is taken off: six segments of 1000 blocks on 2 legs give 6000 - 2000 =
      // 4000.
      return sum - static_cast<uint64_t>(legs) * firstBlocks;
    case 9:
    case 10:
      // Two segments are taken off in total, whatever the number of legs.
      return sum - 2 * firstBlocks;
    case 11:
    case 12:
    case 13:
    case 14:
      // Worked out earlier by checkRaidCode, which returns 0 for the other codes.
      return raid6Blocks;
    default:
      return sum;
  }
}

// Step 10: the cache bytes of the header.
void fillCacheOptions(REZAPI_CONTEXT* ctx, unsigned char* header, const uint32_t* options, uint32_t writeBack) {
  const uint32_t none[4] = {0, 0, 0, 0};
  // Missing options are read as four zero words, so the code below needs no further null test. A
  // caller that passes options must supply four words.
  const uint32_t* words = options != nullptr ? options : none;
  uint8_t readCache = static_cast<uint8_t>(words[0] & 1u);
  uint8_t option2 = 0;
  // With words 0 and 2 both set, a controller that has the feature gets read cache 1 and option2
  // 1. One without it gets read cache 2 and option2 0.
  if ((words[2] & 1u) != 0) {
    if ((ctx->generalInfo.cacheFeatures() & (1u << 8)) != 0) {
      option2 = 1;
    } else {
      readCache = (words[0] & 1u) != 0 ? 2 : 0;
    }
  }
  uint8_t writeCache = 0;
  // Bit 0 wins over bit 1, so a word of 3 gives 1 and a word of 2 gives 2.
  if ((words[1] & 1u) != 0) {
    writeCache = 1;
  } else if ((words[1] & 2u) != 0) {
    writeCache = 2;
  }
  header[H_READ_CACHE] = readCache;
  header[H_WRITE_CACHE] = writeCache;
  header[H_OPTION2] = option2;
  // Without this feature bit both bytes keep the zero of the cleared request, and the caller's
  // values are ignored.
  if ((ctx->generalInfo.supportedOptions3() & (1u << 15)) != 0) {
    header[H_OPTION3] = static_cast<uint8_t>(words[3] & 1u);
    header[H_WRITE_BACK] = static_cast<uint8_t>(writeBack >= 1 && writeBack <= 4 ? writeBack : 0);
  }
}

void copyName(unsigned char* header, const char* name) {
  if (name == nullptr) return;
  // Copies no more than the field holds. The rest is zero from the allocation, and a name of 16
  // characters has no terminator.
  memcpy(header + H_NAME, name, strnlen(name, H_NAME_SIZE));
}

}  // namespace

unsigned int CT_QelIoCreateLogicalDrive(REZAPI_CONTEXT* ctx, const unsigned char* request) {
  RezApiEntryExit trace("CT_QelIoCreateLogicalDrive");
  const uint32_t segments = recordU16(request, H_SEGMENT_COUNT);
  // The length is derived from the header itself: three short segments give 128 + 36 = 164 bytes,
  // three long ones 128 + 60 = 188. The code and the segment count must therefore be in place
  // before the call.
  const uint32_t length = kPayloadBase + segmentSize(request[H_RAID_CODE]) * segments;
  unsigned int w0 = 0;
  const unsigned int sent =
      CT_SendReceiveFIB(ctx, CT_CREATE_LOGICAL_DRIVE, &w0, nullptr, nullptr, request, length, nullptr, 0, 0);
  if (sent != REZ_STS_SUCCESS) return REZ_STS_NOT_CREATED;
  // The exchange may work and the controller still refuse, so the reply word is judged separately.
  // Both failures give the same status.
  if (CT_IsCreatedWord(w0)) return REZ_STS_SUCCESS;
  return REZ_STS_NOT_CREATED;
}

void CT_CheckCreationRoom(REZAPI_CONTEXT* ctx, uint32_t count) {
  if (count > ctx->generalInfo.maxContainerLimit()) faos_Throw(REZ_STS_TOO_MANY_MEMBERS, "CT_CheckCreationRoom");
  // Held in 64 bits so that adding the count cannot wrap before the comparison.
  const uint64_t used = CT_GetPartitionTableSize(ctx);
  uint32_t limit = 0;
  // Only the limit is asked for; the other outputs are passed as null.
  CT_GetContainerCount(ctx, nullptr, &limit, nullptr, nullptr, 0);
  if (used + count > limit) faos_Throw(REZ_STS_PARTITION_TABLE_FULL, "CT_CheckCreationRoom");
}

// Overwrites the whole identifier before looking for the uid. The cached uid is preferred, and a
// zero there leads to a query with CTGetUid.
void CT_FillCreatedIdentifier(REZAPI_CONTEXT* ctx, uint32_t number, tag_REZ_CONTAINER* out) {
  *out = tag_REZ_CONTAINER{number, 0, ctx->generalInfo.serialNumber(0)};
  out->uid = CT_CachedUid(ctx, number);
  if (out->uid == 0) CTGetUid(ctx, number, &out->uid);
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

namespace {

unsigned int createLogicalDrive(REZAPI_CONTEXT* ctx, tag_REZ_CONTAINER* out, uint32_t raidCode, const char* name,
                                uint32_t legs, uint32_t n, const REZ_STORAGE_DEVICE_SPACE* spaces,
                                uint32_t chunkSize, const uint32_t* options, uint32_t initMethod,
                                uint32_t priority, uint32_t writeBack, uint32_t hidden, uint32_t blockSize,
                                uint32_t expose) {
  // A null segment list is accepted only together with a count of 0.
  if (out == nullptr || (spaces == nullptr && n != 0)) return REZ_STS_BAD_PARAMETER;
  // Divisors from the caller come first.
  const uint32_t shift = CT_BlockShift(blockSize);
  // checkRaidCode divides by the leg count for these codes, so 0 must be turned away before it
  // runs.
  if (isRaid60Code(raidCode) && legs == 0) return REZ_STS_BAD_PARAMETER;
  const bool plugAndPlay = ctx->generalInfo.osType() == REZ_OS_PLUG_AND_PLAY_HOST;
  REZ_GENERAL_INFO2 refreshed;
  RezGetGeneralInformation2Ex(ctx->hAdapter, 0, &refreshed, 0);
  // Takes the address of chunkSize, so the value used further down is the one this call leaves
  // behind.
  PCK_ValidateUserChunkSize(ctx, &chunkSize);
  // The request must fit the controller's largest payload.
  if (n > ctx->generalInfo.maxContainerLimit() ||
      kPayloadBase + static_cast<uint64_t>(segmentSize(raidCode)) * n > CREATE_PAYLOAD_LIMIT) {
    return REZ_STS_TOO_MANY_MEMBERS;
  }
  // Throws when there is no room, before a number is looked up and before the request is built.
  CT_CheckCreationRoom(ctx, n);
  uint32_t number = CT_GetNextFreeContainer(ctx, 0, 1);
  PCK_ValidateFreeSpace(ctx, spaces, n, 0, blockSize);
  // Kept until the header's total is filled in, since the RAID 6 and 60 sizes are computed along
  // with the checks.
  const uint64_t raid6Blocks = checkRaidCode(ctx, raidCode, n, legs, spaces, blockSize);
  // Stands after the other checks, so a request that also fails one of those reports that failure
  // instead.
  if (initMethod == kInitRefused) return REZ_STS_BAD_PARAMETER;

  // The owner frees the buffer on each way out, thrown statuses included. The zero fill from
  // calloc serves as the default for header fields that are not set below.
  std::unique_ptr<unsigned char, FreeDeleter> buffer(static_cast<unsigned char*>(calloc(1, CREATE_REQUEST_SIZE)));
  if (!buffer) return REZ_STS_ALLOCATION_FAILED;
  unsigned char* request = buffer.get();
  request[H_VERSION] = 1;
  // Methods outside 1 to 4 are sent as 0.
  request[H_INIT_METHOD] = static_cast<uint8_t>(initMethod >= 1 && initMethod <= 4 ? initMethod : 0);
  fillCacheOptions(ctx, request, options, writeBack);
  setRecordU32(request, H_CREATE_FLAGS, hidden != 0 ? 4 : 0);
  request[H_RAID_CODE] = static_cast<uint8_t>(raidCode <= kHighestRaidCode ? raidCode : 0);
  // Priorities 0 and 1 go through as they are; larger values are sent as 2.
  setRecordU16(request, H_PRIORITY, static_cast<uint16_t>(priority <= 1 ? priority : 2));
  setRecordU32(request, H_CONTAINER, number);
  CT_SetDateTimeInfo(request);
  // The field counts blocks: with a shift of 9, a chunk of 262144 bytes is stored as 512.
  setRecordU16(request, H_CHUNK_BLOCKS, static_cast<uint16_t>(chunkSize >> shift));
  // A single leg is written as 0, but legs itself stays 1 for the size arithmetic below.
  setRecordU16(request, H_LEG_COUNT, static_cast<uint16_t>(legs == 1 ? 0 : legs));
  setRecordU16(request, H_SEGMENT_COUNT, static_cast<uint16_t>(n));
  copyName(request, name);

  // Read back from the header, so the segment layout follows the same code that the sender uses to
  // work out the length.
  const uint32_t code = request[H_RAID_CODE];
  const uint32_t size = segmentSize(code);
  uint64_t sum = 0;
  for (uint32_t i = 0; i < n; ++i) {
    const REZ_STORAGE_DEVICE& d = spaces[i].device;
    unsigned char* segment = request + CREATE_HEADER_SIZE + static_cast<size_t>(size) * i;
    // Bus in the top byte, LUN in the next, target in the lower half: bus 1, LUN 0, target 5 gives
    // 0x01000005.
    const uint32_t address = ((d.word[REZ_DEVICE_BUS] & 0xFFu) << 24) | ((d.word[REZ_DEVICE_LUN] & 0xFFu) << 16) |
                             (d.word[REZ_DEVICE_TARGET] & 0xFFFFu);
    const uint64_t start = spaces[i].start >> shift;
    const uint64_t blocks = spaces[i].size >> shift;
    setRecordU32(segment, 0, address);
    setRecordU64(segment, 4, start);
    // The short form has no room for a length; there the segment's blocks show up only in the
    // total of the header.
    if (size == kLongSegment) setRecordU64(segment, 12, blocks);
    sum += blocks;
  }
  // With no segments there is no first entry to read.
  const uint64_t firstBlocks = n != 0 ? spaces[0].size >> shift : 0;
  setRecordU64(request, H_TOTAL_BLOCKS, usableBlocks(code, sum, firstBlocks, legs, raid6Blocks));

  // A refused request leaves nothing to expose or identify.
  const unsigned int status = CT_QelIoCreateLogicalDrive(ctx, request);
  buffer.reset();
  if (status != REZ_STS_SUCCESS) return status;

  // A hidden drive is reported under the limit value instead of its own number, and the comparison
  // below then keeps it from being exposed.
  if (hidden != 0) number = ctx->generalInfo.containerNumberLimit();
  // Besides the caller's wish and the number range, a plug-and-play host with init method 1 rules
  // out exposure.
  const bool exposable = expose != 0 && number < ctx->generalInfo.containerNumberLimit() &&
                         !(plugAndPlay && initMethod == kInitNoHostWait);
  if (exposable) {
    // The last argument is true only for init method 4.
    const unsigned int exposed = RezExposeCtrToOs(ctx, static_cast<int>(number), initMethod == kInitCarriesData);
    if (exposed != REZ_STS_SUCCESS) return exposed;
  }
  CT_FillCreatedIdentifier(ctx, number, out);
  return REZ_STS_SUCCESS;
}

}  // namespace

extern "C" {

REZ_EXPORT unsigned int RezCreateLogicalDrive(void* handle, tag_REZ_CONTAINER* out, uint32_t raidCode,
                                              const char* name, uint32_t legCount, uint32_t count,
                                              const REZ_STORAGE_DEVICE_SPACE* spaces, uint32_t chunkSize,
                                              const uint32_t* options, uint32_t initMethod, uint32_t priority,
                                              uint32_t writeBack, uint32_t hidden, uint32_t blockSize,
                                              uint32_t expose) {
  // The arguments are captured by value, but the pointers among them still refer to the caller's
  // memory. Statuses thrown by the checks are not caught in createLogicalDrive and leave it
  // towards RezRunExport.
  return RezRunExport("RezCreateLogicalDrive", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [=](REZAPI_CONTEXT* ctx) {
                        return createLogicalDrive(ctx, out, raidCode, name, legCount, count, spaces, chunkSize,
                                                  options, initMethod, priority, writeBack, hidden, blockSize,
                                                  expose);
                      });
}

REZ_EXPORT unsigned int RezCommitDriveConfiguration(void* handle) {
  return RezRunExport("RezCommitDriveConfiguration", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // Success is reported as soon as this returns without throwing.
                        CT_CommitConfig(ctx);
                        return REZ_STS_SUCCESS;
                      });
}

}
