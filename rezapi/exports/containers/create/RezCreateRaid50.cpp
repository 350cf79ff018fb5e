// RAID 50 and RAID 60 with the caller's members per leg: one two-level
// CreateContainer record whose legs the controller builds itself.

#include <stdlib.h>

#include <memory>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerHelpers.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/containers/CtCreateRecord.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/devices/RezBlinkManager.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/containers/create/RezCreation.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/commands/devices/ScsiDevice.h"

// Builds RAID 50 and RAID 60 containers with one controller command. The exports run createRaid50,
// which checks the request, picks a free container number and looks the type up in a table that
// gives level, clearing and follow-up. It then calls the matching CT_ function, and both of those
// end in createTwoLevel, which fills a zeroed word record and sends it. Only after that record has
// been sent do the shared finishing steps run, since they work on the number of an existing
// container.
STOR_NAMESPACE_BEGIN

namespace {

enum : uint32_t { KIND_RAID50 = 14, KIND_RAID60 = 19 };
// Members reach the total's high word 266 from member 128 on.
constexpr uint32_t kMostMembers = 128;


void createTwoLevel(REZAPI_CONTEXT* ctx, uint32_t kind, uint32_t number, uint32_t perLeg,
                    const REZ_STORAGE_DEVICE_SPACE* spaces, uint32_t n, uint32_t chunkSize, uint32_t clear,
                    uint32_t blockSize, uint32_t noBuild) {
  const unsigned int geometry = kind == KIND_RAID50 ? REZ_STS_RAID50_GEOMETRY : REZ_STS_RAID60_GEOMETRY;
  // Must precede the reads of spaces[0] below. An empty list is caught by the geometry test,
  // because 0 / perLeg is below 2.
  if (spaces == nullptr) faos_Throw(REZ_STS_BAD_PARAMETER, "CT_CreateRAID50");
  const uint32_t shift = CT_BlockShift(blockSize);
  // Zeroed so that record words not set below go out as 0. The unique_ptr frees the buffer on each
  // throw that follows.
  std::unique_ptr<unsigned char, FreeDeleter> buffer(static_cast<unsigned char*>(calloc(1, CREATE_RECORD_SIZE)));
  if (!buffer) faos_Throw(REZ_STS_ALLOCATION_FAILED, "CT_CreateRAID50");
  // The zero test comes first because it guards the modulo and the division. Members must fill at
  // least two equal legs: 6 members with 3 per leg pass, while 7 with 3 (remainder 1) and 3 with 3
  // (one leg) are refused.
  if (perLeg == 0 || n % perLeg != 0 || n / perLeg < 2) faos_Throw(geometry, "CT_CreateRAID50");
  if (n > kMostMembers) faos_Throw(REZ_STS_TOO_MANY_MEMBERS, "CT_CreateRAID50");
  const uint32_t legs = n / perLeg;
  // Counts one entry per member, one per leg and one for the top level: 6 members in 2 legs need 6
  // + 2 + 1 = 9.
  CT_CheckMaxNumberOfPartitions(ctx, n + legs + 1);
  unsigned char* r = buffer.get();
  putWord(r, 0, kind);
  putWord(r, 1, number);
  // Starts at byte 8, which is word 2, behind the kind and the number. Word 6 and later are
  // written afterwards.
  CT_GenCreateInfo(ctx, r + 8);
  const uint64_t first = spaces[0].size >> shift;
  // One member's worth of each leg goes to parity, and every member counts at the size of the
  // first. With 2 legs of 3 members and 1000 blocks each, this is 1000 * 2 * 2 = 4000 blocks.
  uint64_t total = first * (perLeg - 1) * legs;
  if (kind == KIND_RAID60) {
    uint64_t legBlocks = 0;
    // RAID 60 replaces the single-parity figure with the controller helper's size for one leg,
    // times the legs. The member size is passed in bytes here, not in the shifted blocks used
    // above.
    const unsigned int status = CT_GetRaid6SizeOf(ctx, perLeg, spaces[0].size, &legBlocks, blockSize);
    if (status != REZ_STS_SUCCESS) faos_Throw(status, "CT_CreateRAID60");
    total = legBlocks * legs;
  }
  putWord(r, 6, static_cast<uint32_t>(total));
  // The upper half of the 64-bit total lives far from the lower one, behind the member area. A
  // total of 0x180000000 blocks gives word 6 = 0x80000000 and word 266 = 1.
  putWord(r, 266, static_cast<uint32_t>(total >> 32));
  putWord(r, 7, chunkSize >> shift);
  // Two 16-bit fields share word 8. The member limit checked above keeps both values at 128 or
  // less, so the casts lose nothing.
  setRecordU16(r, 32, static_cast<uint16_t>(legs));
  setRecordU16(r, 34, static_cast<uint16_t>(perLeg));
  // noBuild outranks clear: when both are set the record asks for no build at all.
  putWord(r, 9, noBuild != 0 ? BUILD_NONE : (clear != 0 ? BUILD_CLEAR : BUILD_NORMAL));
  // Each member takes two words, its slice and its start offset: member 0 uses words 10 and 11,
  // member 1 words 12 and 13. The caller's order is kept, so it decides the order of the members
  // in the record.
  for (uint32_t i = 0; i < n; ++i) {
    const uint32_t handle = SCSI_GetInternalID(ctx, &spaces[i].device);
    putWord(r, 10 + 2 * i, CT_GetSliceFromDriveHandle(ctx, handle, 1, nullptr));
    putWord(r, 11 + 2 * i, CT_FindDiskOffset(spaces[i].start, blockSize));
  }
  // With this option bit the whole record is sent, including word 266. Otherwise the length stops
  // after the last member, 40 + 8 * 6 = 88 bytes for six members, and word 266 is not part of it.
  const bool wide = (ctx->generalInfo.supportedOptions() & (1u << 18)) != 0;
  CT_ContainerCreate(ctx, r, wide ? CREATE_RECORD_SIZE : 40 + 8 * n);
}

// The RAID 50 and RAID 60 types: level, and whether the members are cleared.
struct TwoLevelType {
  uint32_t type;
  bool raid60, clear;
  // Handed on to CT_FinishCreatedContainer. The types that clear their members ask for no
  // follow-up.
  CreatedFollowUp followUp;
};
// A type missing here is refused as not creatable, so a new type needs its row. Keep the type
// numbers unique, since the lookup lets the last match win.
constexpr TwoLevelType kTwoLevelTypes[] = {
    {26, false, false, CreatedFollowUp::Scrub}, {27, false, false, CreatedFollowUp::Zero},
    {32, false, true, CreatedFollowUp::None},   {50, true, false, CreatedFollowUp::Scrub},
    {51, true, false, CreatedFollowUp::Zero},   {53, true, true, CreatedFollowUp::None}};

// Every check, including the type lookup, comes before the create command, so a refused request
// has not created a container. The chunk size is a by-value copy, so any adjustment by its check
// stays local.
unsigned int createRaid50(REZAPI_CONTEXT* ctx, tag_REZ_CONTAINER* out, uint32_t type, const char* name,
                          uint32_t perLeg, uint32_t n, const REZ_STORAGE_DEVICE_SPACE* spaces, uint32_t chunkSize,
                          const uint32_t* options, uint32_t blockSize, uint32_t noBuild, uint32_t expose) {
  if (out == nullptr || spaces == nullptr) return REZ_STS_BAD_PARAMETER;
  // The result is dropped here; createTwoLevel computes the shift again for its own use.
  CT_BlockShift(blockSize);
  PCK_ValidateUserChunkSize(ctx, &chunkSize);
  CT_CheckCreationRoom(ctx, n);
  const uint32_t number = CT_GetNextFreeContainer(ctx, 0, 1);
  PCK_ValidateFreeSpace(ctx, spaces, n, 0, blockSize);
  const TwoLevelType* kind = nullptr;
  for (const TwoLevelType& t : kTwoLevelTypes) kind = t.type == type ? &t : kind;
  if (kind == nullptr) return REZ_STS_NOT_CREATABLE_TYPE;
  // For types that do not clear, noBuild is passed as the clear flag, which changes nothing: type
  // 26 with noBuild 0 builds normally, and with noBuild 1 it is not built. Type 32 clears with
  // noBuild 0 and is not built with noBuild 1.
  const uint32_t clear = kind->clear ? 1 : noBuild;
  if (kind->raid60) {
    CT_CreateRAID60(ctx, number, perLeg, spaces, n, chunkSize, clear, blockSize, noBuild);
  } else {
    CT_CreateRAID50(ctx, number, perLeg, spaces, n, chunkSize, clear, blockSize, noBuild);
  }
  return CT_FinishCreatedContainer(ctx, number, name, noBuild, expose, ctx->generalInfo.containerNumberLimit(),
                                   options, kind->followUp, out);
}

}  // namespace

// Takes a container number the caller has already chosen and does none of the type or free-space
// checks of createRaid50. Failures leave as thrown statuses, not as a return value.
void CT_CreateRAID50(REZAPI_CONTEXT* ctx, uint32_t number, uint32_t membersPerLeg,
                     const REZ_STORAGE_DEVICE_SPACE* spaces, uint32_t count, uint32_t chunkSize, uint32_t clear,
                     uint32_t blockSize, uint32_t noBuild) {
  RezApiEntryExit trace("CT_CreateRAID50");
  createTwoLevel(ctx, KIND_RAID50, number, membersPerLeg, spaces, count, chunkSize, clear, blockSize, noBuild);
}

void CT_CreateRAID60(REZAPI_CONTEXT* ctx, uint32_t number, uint32_t membersPerLeg,
                     const REZ_STORAGE_DEVICE_SPACE* spaces, uint32_t count, uint32_t chunkSize, uint32_t clear,
                     uint32_t blockSize, uint32_t noBuild) {
  RezApiEntryExit trace("CT_CreateRAID60");
  createTwoLevel(ctx, KIND_RAID60, number, membersPerLeg, spaces, count, chunkSize, clear, blockSize, noBuild);
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" {

REZ_EXPORT unsigned int RezCreateRAID50(void* handle, tag_REZ_CONTAINER* out, uint32_t type, const char* name,
                                        uint32_t membersPerLeg, uint32_t count,
                                        const REZ_STORAGE_DEVICE_SPACE* spaces, uint32_t chunkSize,
                                        const uint32_t* options, uint32_t blockSize, uint32_t noBuild,
                                        uint32_t expose) {
  return RezRunExport("RezCreateRAID50", handle, RezAccessClass::Change, REZ_FRAME_FULL, [=](REZAPI_CONTEXT* ctx) {
    return createRaid50(ctx, out, type, name, membersPerLeg, count, spaces, chunkSize, options, blockSize, noBuild,
                        expose);
  });
}

// Forwards unchanged, so type 26 passed here still makes a RAID 50, and the call runs under the
// name RezCreateRAID50.
REZ_EXPORT unsigned int RezCreateRAID60(void* handle, tag_REZ_CONTAINER* out, uint32_t type, const char* name,
                                        uint32_t membersPerLeg, uint32_t count,
                                        const REZ_STORAGE_DEVICE_SPACE* spaces, uint32_t chunkSize,
                                        const uint32_t* options, uint32_t blockSize, uint32_t noBuild,
                                        uint32_t expose) {
  return RezCreateRAID50(handle, out, type, name, membersPerLeg, count, spaces, chunkSize, options, blockSize, noBuild,
                         expose);
}

}
