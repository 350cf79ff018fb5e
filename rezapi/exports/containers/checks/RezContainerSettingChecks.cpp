/*
 * Decides whether a container's settings may be changed, by running a chain of tests that ends at
 * the first failure and returns its status. The number is tested first, so the information query
 * is sent only for a container that is known and visible to the host.
 */
#include "rezapi/exports/containers/checks/RezContainerSettingChecks.h"

#include <new>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/os/host/FauxHostDisk.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

namespace {
// The container information read for the check (its lock word at 52).
constexpr unsigned int kInfoSize = 4096;
constexpr size_t kInfoLockWord = 52;
}  // namespace

unsigned int RezCheckContainerForSetting(REZAPI_CONTEXT* ctx, uint32_t number) {
  if (CT_CheckConflicts(ctx, number) == 0) return REZ_STS_NO_CONTAINER;
  if (number >= faux_HostContainerLimit(ctx)) return REZ_STS_HIDDEN_CONTAINER_CACHE;
  std::vector<unsigned char> info;
  try {
    // The allocation is caught here so that a shortage of memory comes back as a status like the
    // other failures.
    info.assign(kInfoSize, 0);
  } catch (const std::bad_alloc&) {
    return REZ_STS_ALLOCATION_FAILED;
  }
  const tag_REZ_CONTAINER id{number, 0, 0};
  const unsigned int status =
      RezGetContainerInfo(ctx->hAdapter, 0, &id, reinterpret_cast<REZ_CONTAINER_INFO*>(info.data()), kInfoSize);
  if (status != REZ_STS_SUCCESS) return status;
  // The lock word means something only after a successful query, since the buffer starts out as
  // zeros and would read as unlocked.
  if (recordU32(info.data(), kInfoLockWord) != 0) return REZ_STS_CONTAINER_LOCKED;
  return REZ_STS_SUCCESS;
}

STOR_NAMESPACE_END
