// Ending the API-driven tasks of a container family before the container is
// deleted: the trees of the containers its information names, and each
// terminated task awaited.

#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/containers/CtDeletionHelpers.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/os/trace/RezThrow.h"

// Collects container numbers into one family list and then ends the API-driven tasks of each entry
// in turn. The container's information record is read first, and its type and the numbers stored
// in it decide which container trees go into the list. Tasks are ended only after the whole list
// is built. A failed allocation or information call throws before any task is touched.
STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kNoContainer = 0xFFFFFFFFu;
constexpr uint32_t kInfoFixedSize = 560;
constexpr uint32_t kInfoMemberSize = 72;
// Byte of a snapshot's information that names its partner container.
constexpr uint32_t kSnapshotPartner = 488;
constexpr uint32_t kAfterTaskEndMs = 1000;
constexpr int kTerminate = 2;

// Task functions of the tasks an application drives through the API.
bool isApiTask(uint32_t function) { return function == 15 || function == 16 || function == 18; }
bool isSnapshotType(uint32_t type) { return type == 5 || type == 6; }

void addTree(REZAPI_CONTEXT* ctx, uint32_t container, std::vector<uint32_t>& out) {
  // Only the first n numbers that GetContainerTree reports are copied on; the rest of this scratch
  // array is padding.
  std::vector<uint32_t> tree(CTTYPE_SLOTS + 1);
  const unsigned int n = GetContainerTree(ctx, container, tree.data());
  out.insert(out.end(), tree.begin(), tree.begin() + n);
}

void endTasksOf(REZAPI_CONTEXT* ctx, uint32_t container) {
  REZ_TASK_DESCRIPTOR tasks[REZ_MAX_TASK_DESCRIPTORS];
  const uint32_t count = AIF_GetTaskListForContainer(ctx, container, tasks);
  // The second bound keeps the loop inside the array should the reported count be larger.
  for (uint32_t i = 0; i < count && i < REZ_MAX_TASK_DESCRIPTORS; ++i) {
    if (!isApiTask(recordU32(tasks[i].bytes, TD_FUNCTION))) continue;
    const uint32_t task = recordU32(tasks[i].bytes, TD_TASK_ID);
    // A task that refuses termination is skipped, because waiting for one that was not told to
    // stop could last as long as the task itself.
    if (RezTask(ctx->hAdapter, task, kTerminate) != REZ_STS_SUCCESS) continue;
    AIF_WaitUntilTaskEnded(ctx, task);
    faos_Sleep(kAfterTaskEndMs);
  }
}

}  // namespace

void EndAllApiTasksOnContainer(REZAPI_CONTEXT* ctx, unsigned int container, int withRelated) {
  RezApiEntryExit trace("EndAllApiTasksOnContainer");
  // The buffer holds the fixed part plus one member record per possible container: a limit of 16
  // gives 560 + 72 * 16 = 1712 bytes.
  const uint32_t size = kInfoFixedSize + kInfoMemberSize * ctx->generalInfo.maxContainerLimit();
  std::vector<unsigned char> info;
  try {
    info.assign(size, 0);
  } catch (const std::bad_alloc&) {
    faos_Throw(REZ_STS_ALLOCATION_FAILED, "EndAllApiTasksOnContainer");
  }
  const tag_REZ_CONTAINER reference{container, 0, ctx->generalInfo.serialNumber(0)};
  const unsigned int status =
      RezGetContainerInfo(ctx->hAdapter, 0, &reference, reinterpret_cast<REZ_CONTAINER_INFO*>(info.data()), size);
  if (status != REZ_STS_SUCCESS) faos_Throw(status, "EndAllApiTasksOnContainer");
  if (withRelated == 0) return;

  const uint32_t type = recordU32(info.data(), CI_TYPE);
  std::vector<uint32_t> family;
  for (uint32_t offset : {120u, 132u, 144u, 156u, 168u, 108u}) {
    const uint32_t related = recordU32(info.data(), offset);
    if (related != kNoContainer) addTree(ctx, related, family);
  }
  if (isSnapshotType(type)) {
    addTree(ctx, container, family);
    addTree(ctx, recordU32(info.data(), kSnapshotPartner), family);
  }
  // The container's own tree is the fallback for when the steps above collected nothing.
  if (family.empty() && type != 5) addTree(ctx, container, family);
  for (uint32_t member : family) endTasksOf(ctx, member);
}

STOR_NAMESPACE_END
