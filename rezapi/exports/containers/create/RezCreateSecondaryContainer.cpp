// The export that builds a container from containers: the checks of the
// members before anything changes.

#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/containers/CtDeletionHelpers.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/exports/containers/info/RezGetContainerUsage.h"
#include "rezapi/exports/containers/create/RezSecondaryContainer.h"
#include "rezapi/os/trace/RezThrow.h"
#include "rezapi/os/host/FaosContainerUsage.h"

using namespace STORLIB_NS;

namespace {

// Types whose members must all be of one size.
bool needsEqualSizes(unsigned int type) { return type == 2 || type == 4 || type == 34 || type == 45; }

// The raw field is only compared for equality in this file, so its unit does not matter here.
uint32_t sizeWord(const cttype& record) { return recordU32(record.bytes, 4); }

// Compares each later member with member 0, which is enough to prove all of them equal. It reads
// members[0] without a test, so the caller must have refused a count of 0.
void checkEqualSizes(REZAPI_CONTEXT* ctx, unsigned int type, unsigned int count, const tag_REZ_CONTAINER* members) {
  cttype first;
  uint32_t firmwareType = 0;
  // Runs for every type, ahead of the type test, so member 0's record is fetched even when sizes
  // need not match.
  CT_GetContainer(ctx, members[0].container, &first, &firmwareType);
  if (!needsEqualSizes(type)) return;
  for (unsigned int i = 1; i < count; ++i) {
    cttype record;
    CT_GetContainer(ctx, members[i].container, &record, &firmwareType);
    if (sizeWord(record) != sizeWord(first)) faos_Throw(REZ_STS_MEMBER_SIZES_DIFFER, "RezCreateSecondaryContainer");
  }
}

// Usages that leave a container free to become a member.
bool isFreeUsage(uint32_t usage) {
  // A usage not listed here makes checkUsage refuse the member, so a newly added usage value is
  // refused until it is named.
  return usage == REZ_CU_NONE || usage == REZ_CU_SNAPSHOT_DEAD || usage == REZ_CU_UX_VALID ||
         usage == REZ_CU_UX_DELETED;
}

// Turns a member's usage into the status the caller sees: open on the host, unmapped, locked, or
// holding data. The first member found in use ends the loop by throwing.
void checkUsage(REZAPI_CONTEXT* ctx, unsigned int count, const tag_REZ_CONTAINER* members) {
  for (unsigned int i = 0; i < count; ++i) {
    uint32_t usage = 0;
    const unsigned int status = RezGetContainerUsage(ctx->hAdapter, &members[i], &usage);
    if (status != REZ_STS_SUCCESS) {
      if (i + 1 == count) faos_Throw(status, "RezCreateSecondaryContainer");
      continue;
    }
    if (isFreeUsage(usage)) continue;
    if (usage == REZ_CU_UX_OPEN) faos_Throw(REZ_STS_MEMBER_OPEN_ON_HOST, "RezCreateSecondaryContainer");
    if (usage == REZ_CU_UX_UNMAPPED) faos_Throw(REZ_STS_SOURCE_CONTAINERS_INVALID, "RezCreateSecondaryContainer");
    // Asks for an answer instead of a throw, and a nonzero answer is taken to mean that the
    // container is not unlocked. The member is refused either way; this only selects which status
    // is reported.
    const bool locked = PCK_ContainerIs(ctx, members[i].container, PCK_UNLOCKED, REZ_ANSWER) != 0;
    faos_Throw(locked ? REZ_STS_MEMBER_LOCKED_IN_USE : REZ_STS_CONTAINER_HOLDS_DATA, "RezCreateSecondaryContainer");
  }
}

// The order matters: the count test protects the read of members[0], and the size and usage checks
// all finish before FinishCreateSecondaryContainer is called. Early refusals are returned, while
// the size and usage checks throw theirs.
unsigned int createSecondary(REZAPI_CONTEXT* ctx, tag_REZ_CONTAINER* out, unsigned int type, const char* name,
                             unsigned int count, const tag_REZ_CONTAINER* members, uint32_t chunkBytes, int noBuild,
                             int expose) {
  if (out == nullptr || members == nullptr || count == 0) return REZ_STS_BAD_PARAMETER;
  const unsigned int valid = CheckMContainerValidity(ctx->hAdapter, members, count, type);
  if (valid != REZ_STS_SUCCESS) return valid;
  // Works on this function's own copy of chunkBytes, and that copy is what the finishing call
  // receives.
  PCK_ValidateUserChunkSize(ctx, &chunkBytes);
  checkEqualSizes(ctx, type, count, members);
  checkUsage(ctx, count, members);
  return FinishCreateSecondaryContainer(ctx, out, type, name, count, members, chunkBytes, noBuild, expose);
}

}  // namespace

extern "C" {

REZ_EXPORT unsigned int RezCreateSecondaryContainer(void* handle, tag_REZ_CONTAINER* out, unsigned int type,
                                                    const char* name, unsigned int count,
                                                    const tag_REZ_CONTAINER* members, uint32_t chunkBytes,
                                                    int noBuild, int expose) {
  // The lambda copies the arguments but only the pointers to out, name and members, so the
  // caller's memory behind them must stay valid during the call.
  return RezRunExport("RezCreateSecondaryContainer", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [=](REZAPI_CONTEXT* ctx) {
                        return createSecondary(ctx, out, type, name, count, members, chunkBytes, noBuild, expose);
                      });
}

}
