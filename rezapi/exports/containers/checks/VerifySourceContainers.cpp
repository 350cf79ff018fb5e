// Checking the containers that are to become members of another one.

#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtDeletionHelpers.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/vocabulary/RezStatus.h"

// Tests each source container in turn and stops at the first unsuitable one, so the result does
// not tell which container failed. Thrown statuses are turned into return values.
STOR_NAMESPACE_BEGIN

namespace {
constexpr unsigned int kVolumeSet = 3;
constexpr uint64_t kSourceTests = PCK_SINGLE_LEVEL | PCK_NOT_MEMBER | PCK_NOT_SNAPSHOT | PCK_UNLOCKED;
}  // namespace

unsigned int VerifySourceContainers(REZAPI_CONTEXT* ctx, unsigned int type, unsigned int count,
                                    const tag_REZ_CONTAINER* containers) {
  RezApiEntryExit trace("VerifySourceContainers");
  if (count != 0 && containers == nullptr) return REZ_STS_BAD_PARAMETER;
  // A volume set additionally requires that no task runs on its sources.
  const uint64_t tests = type == kVolumeSet ? kSourceTests | PCK_NO_TASK : kSourceTests;
  try {
    for (unsigned int i = 0; i < count; ++i) {
      const uint32_t number = containers[i].container;
      if (CT_CheckConflicts(ctx, number) == 0) return REZ_STS_SOURCE_CONTAINERS_INVALID;
      // With REZ_ANSWER the failed test comes back as a nonzero value, so whichever test failed,
      // the caller sees the same status.
      if (PCK_ContainerIs(ctx, number, tests, REZ_ANSWER) != 0) return REZ_STS_SOURCE_CONTAINERS_INVALID;
    }
  } catch (REZ_STATUS status) {
    return status;
  }
  return REZ_STS_SUCCESS;
}

STOR_NAMESPACE_END
