// The RAID limits and support mask, the container options and the RAID 6
// options, all read from the container-parameter replies.

#include <string.h>

#include "rezapi/commands/containers/CtContainerHelpers.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"

// Turns the controller's fixed-size parameter records into cached limits and a support mask, and
// hands selected words of the same records to callers. The refresh starts with all twelve mask
// bits set and clears those whose record is absent or whose feature bit is off, then stores the
// mask and the container counts in the context's general information. The RAID 6 options have two
// routes through one copy routine: the internal call asks the controller, the export reads the
// copy held in the context.
STOR_NAMESPACE_BEGIN

namespace {

// Word w of record r of a container-parameter reply (nine words a record).
int32_t param(const unsigned char* reply, int r, int w) {
  // Signed, so that a missing value can be tested as -1. Word 2 of record 3 lies at byte 36 * 3 +
  // 4 * 2 = 116.
  return static_cast<int32_t>(recordU32(reply, static_cast<size_t>(36 * r + 4 * w)));
}
// Not the opposite of complete(): a record with -1 in just one of its first two words is neither
// absent nor complete.
bool absent(const unsigned char* reply, int r) { return param(reply, r, 0) == -1 && param(reply, r, 1) == -1; }
bool complete(const unsigned char* reply, int r) { return param(reply, r, 0) != -1 && param(reply, r, 1) != -1; }
// The comparison is signed, so the -1 of a missing value loses against a real size.
uint32_t greater(int32_t a, int32_t b) { return static_cast<uint32_t>(a > b ? a : b); }

constexpr size_t kRaid6Words = 20;  // words 1-4 are copied
constexpr size_t kRaid6FirstTable = 84;
// The 128 bytes from the first table's start leave room for 32 entries of 4 bytes.
constexpr size_t kRaid6SecondTable = 212;

// Words 1-4 and the valid tables' first n entries of a RAID 6 options reply.
void copyRaid6(const unsigned char* from, unsigned char* to) {
  memcpy(to + 4, from + 4, 16);
  // The count comes from the reply, so it is capped before it drives the copy. Word 0, entries
  // from n on and an unflagged second table keep what the destination held.
  uint32_t n = recordU32(from, 12);
  if (n > kRaid6Entries) n = kRaid6Entries;
  const bool second = (recordU32(from, 16) & 1) != 0;
  for (uint32_t i = 0; i < n; ++i) {
    memcpy(to + kRaid6FirstTable + 4 * i, from + kRaid6FirstTable + 4 * i, 4);
    if (second) memcpy(to + kRaid6SecondTable + 4 * i, from + kRaid6SecondTable + 4 * i, 4);
  }
}

// Group g fills out[4 * g] to out[4 * g + 3] with the record's first four words, so group 12
// starts at out[48].
void copyGroup(unsigned int* out, int group, const unsigned char* reply, int record) {
  for (int j = 0; j < 4; ++j) out[4 * group + j] = static_cast<uint32_t>(param(reply, record, j));
}

void refreshRaidFeatures(REZAPI_CONTEXT* ctx) {
  REZ_GENERAL_INFO2& gi = ctx->generalInfo;
  unsigned char p[CONTAINER_PARAMETERS_SIZE] = {};
  CT_ContainerParams(ctx, p);
  // Bits 0 to 11 start set and the checks below only clear them, so their order does not change
  // the mask. Without record 0, bits 0 and 1 go, which leaves 0xFFC.
  uint32_t mask = 0xFFF;
  if (absent(p, 0)) {
    mask = 0xFFC;
    gi.setU32(GI_VOLUME_MEMBER_LIMIT, 0);
    gi.setU32(GI_VOLUME_SIZE_WORD, 0);
  } else {
    gi.setU32(GI_VOLUME_MEMBER_LIMIT, static_cast<uint32_t>(param(p, 0, 1)));
    gi.setU32(GI_VOLUME_SIZE_WORD, static_cast<uint32_t>(param(p, 0, 5)) * 512);
  }
  // Word 1 is the member limit. A record that reads 1 and 1 keeps bit 0 but loses bit 1.
  if (param(p, 0, 0) == 1 && param(p, 0, 1) == 1) mask &= ~(1u << 1);
  if (absent(p, 4) || (gi.enabledFeatures2() & (1u << 8)) == 0) mask &= ~(1u << 2);
  if (!absent(p, 1)) {
    gi.setU32(GI_RAID0_MEMBER_LIMIT, static_cast<uint32_t>(param(p, 1, 1)));
    // The reply counts in units of 512 bytes: a value of 128 is stored as 65536.
    gi.setU32(GI_MIN_STRIPE, static_cast<uint32_t>(param(p, 1, 2)) * 512);
    gi.setU32(GI_MAX_STRIPE, static_cast<uint32_t>(param(p, 1, 3)) * 512);
    gi.setU32(GI_THIRD_STRIPE, static_cast<uint32_t>(param(p, 1, 4)) * 512);
  } else {
    mask &= ~(1u << 3);
    gi.setU32(GI_RAID0_MEMBER_LIMIT, 0);
    // With record 1 absent, the stripe sizes come from records 0 and 3, the larger value winning.
    gi.setU32(GI_MIN_STRIPE, greater(param(p, 0, 2), param(p, 3, 2)) * 512);
    gi.setU32(GI_MAX_STRIPE, greater(param(p, 0, 3), param(p, 3, 3)) * 512);
    gi.setU32(GI_THIRD_STRIPE, greater(param(p, 0, 4), param(p, 3, 4)) * 512);
  }
  // Bit 5 needs both record 2 and a complete record 5. Record 5 is likewise a condition for bits 8
  // and 11 further down.
  if (absent(p, 2)) {
    mask &= ~((1u << 4) | (1u << 5));
  } else if (!complete(p, 5)) {
    mask &= ~(1u << 5);
  }
  if (!absent(p, 3)) {
    gi.setU32(GI_RAID5_MEMBER_LIMIT, static_cast<uint32_t>(param(p, 3, 1)));
  } else {
    mask &= ~((1u << 7) | (1u << 8));
    gi.setU32(GI_RAID5_MEMBER_LIMIT, 0);
  }
  if (!complete(p, 5)) mask &= ~(1u << 8);
  // Absent kinds were stored as 0 above and so cannot win: limits of 1, 64 and 32 give 64.
  uint32_t largest = gi.u32(GI_VOLUME_MEMBER_LIMIT);
  if (gi.u32(GI_RAID0_MEMBER_LIMIT) > largest) largest = gi.u32(GI_RAID0_MEMBER_LIMIT);
  if (gi.u32(GI_RAID5_MEMBER_LIMIT) > largest) largest = gi.u32(GI_RAID5_MEMBER_LIMIT);
  gi.setMaxContainerLimit(largest);
  // Takes the smallest word 8 of all eight records, absent ones included, for both spare limits:
  // 8, 4 and 16 would give 4.
  int32_t smallest = param(p, 0, 8);
  for (int r = 1; r < 8; ++r) smallest = param(p, r, 8) < smallest ? param(p, r, 8) : smallest;
  gi.setU32(GI_SPARE_LIMIT, static_cast<uint32_t>(smallest));
  gi.setU32(GI_GLOBAL_SPARE_LIMIT, static_cast<uint32_t>(smallest));

  if ((gi.supportedOptions2() & OPTIONS2_RAID6) == 0) {
    mask &= ~((1u << 6) | (1u << 9) | (1u << 10) | (1u << 11));
  } else {
    // A failed read leaves every record marked absent, so that nothing the
    // controller did not confirm is announced as supported.
    unsigned char q[CONTAINER_OPTIONS_500_SIZE];
    memset(q, 0xFF, sizeof q);
    CT_SendReceiveFIB(ctx, CT_CONTAINER_OPTIONS_500, nullptr, nullptr, nullptr, nullptr, 0, q, sizeof q, 0);
    // Bits 6, 9 and 10 each need two things: their record in this reply (2, 1 and 0) and their
    // enabled-feature bit (2, 3 and 4). Bit 11 shares bit 10's conditions and also needs record 5
    // of the first reply.
    const uint32_t third = gi.enabledFeatures2();
    if (absent(q, 2) || (third & (1u << 2)) == 0) mask &= ~(1u << 6);
    if (absent(q, 1) || (third & (1u << 3)) == 0) mask &= ~(1u << 9);
    if (absent(q, 0) || (third & (1u << 4)) == 0) {
      mask &= ~((1u << 10) | (1u << 11));
    } else if (!complete(p, 5)) {
      mask &= ~(1u << 11);
    }
  }
  gi.setContainerKindMask(mask);

  // Cleared first, so that no counts from an earlier refresh remain in the block.
  memset(gi.ctrContainerCountBlock(), 0, GI_CONTAINER_COUNT_BLOCK_SIZE);
  uint32_t limit = 0;
  uint32_t unused = 0;
  uint32_t simple = 0;
  uint32_t count = CT_GetContainerCount(ctx, &limit, &unused, &simple, gi.ctrContainerCountBlock(),
                                        GI_CONTAINER_COUNT_BLOCK_SIZE);
  gi.setContainerNumberLimit(limit);
  gi.setExtendedContainerNumberLimit(simple);
  // The highest number is one below the count: 24 gives 23.
  gi.setMaxContainerNumber(count - 1);
}

}  // namespace

// A non-null reply must have room for CONTAINER_OPTIONS_500_SIZE bytes; a null one is passed on
// with length 0. The command's status is not returned.
void CT_ContainerOptions500(REZAPI_CONTEXT* ctx, void* reply) {
  RezApiEntryExit trace("CT_ContainerOptions500");
  CT_SendReceiveFIB(ctx, CT_CONTAINER_OPTIONS_500, nullptr, nullptr, nullptr, nullptr, 0, reply,
                    reply != nullptr ? static_cast<unsigned int>(CONTAINER_OPTIONS_500_SIZE) : 0u, 1);
}

unsigned int RezApiInternalGetRaid6Options(REZAPI_CONTEXT* ctx, void* record) {
  RezApiEntryExit trace("RezApiInternalGetRaid6Options");
  if (ctx == nullptr || record == nullptr) return REZ_STS_BAD_PARAMETER;
  unsigned char reply[RAID6_OPTIONS_SIZE] = {};
  unsigned int status =
      CT_SendReceiveFIB(ctx, CT_GET_RAID6_OPTIONS, nullptr, nullptr, nullptr, nullptr, 0, reply, sizeof reply, 0);
  // On failure the caller's record is left untouched.
  if (status != REZ_STS_SUCCESS) return status;
  copyRaid6(reply, static_cast<unsigned char*>(record));
  return REZ_STS_SUCCESS;
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" {

REZ_EXPORT void RezRefreshSupportedRAIDFeatures(void* handle) {
  RezRunLookupExport("RezRefreshSupportedRAIDFeatures", handle, [&](REZAPI_CONTEXT* ctx) {
    refreshRaidFeatures(ctx);
    return static_cast<unsigned int>(REZ_STS_SUCCESS);
  });
}

// The buffer is addressed in groups of four words up to group 18, so it needs 76 words. Groups 7
// to 11 are not written. A null buffer still sends the commands and returns a status.
REZ_EXPORT unsigned int RezGetContainerOptions(void* handle, unsigned int* out) {
  return RezRunExport("RezGetContainerOptions", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) {
                        unsigned char p[CONTAINER_PARAMETERS_SIZE] = {};
                        unsigned int status =
                            CT_SendReceiveFIB(ctx, 73, nullptr, nullptr, nullptr, nullptr, 0, p, sizeof p, 0);
                        if (status == REZ_STS_SUCCESS && out != nullptr) {
                          // Records 1 and 2 change places on the way out, as do records 5 and 6
                          // below: group 1 holds record 2.
                          const int first[] = {0, 2, 1, 3};
                          for (int g = 0; g < 4; ++g) copyGroup(out, g, p, first[g]);
                          const int later[] = {4, 6, 5, 7};
                          for (int g = 0; g < 4; ++g) copyGroup(out, 12 + g, p, later[g]);
                        }
                        // Without the RAID 6 option the first command's status is the result, and
                        // groups 4 to 6 and 16 to 18 stay as the caller left them.
                        if ((ctx->generalInfo.supportedOptions2() & OPTIONS2_RAID6) == 0) return status;
                        unsigned char q[CONTAINER_OPTIONS_500_SIZE] = {};
                        status = CT_SendReceiveFIB(ctx, CT_CONTAINER_OPTIONS_500, nullptr, nullptr, nullptr, nullptr,
                                                   0, q, sizeof q, 0);
                        if (status == REZ_STS_SUCCESS && out != nullptr) {
                          for (int g = 0; g < 3; ++g) copyGroup(out, 4 + g, q, g);
                          for (int g = 0; g < 3; ++g) copyGroup(out, 16 + g, q, 3 + g);
                        }
                        return status;
                      });
}

REZ_EXPORT unsigned int RezGetRaid6Options(void* handle, void* out) {
  if (out == nullptr) return REZ_STS_BAD_PARAMETER;
  return RezRunExport("RezGetRaid6Options", handle, RezAccessClass::Query, REZ_FRAME_FULL, [&](REZAPI_CONTEXT* ctx) {
    // Sends no command: the answer is as old as the context's copy.
    copyRaid6(ctx->raid6Options, static_cast<unsigned char*>(out));
    return static_cast<unsigned int>(REZ_STS_SUCCESS);
  });
}

}
