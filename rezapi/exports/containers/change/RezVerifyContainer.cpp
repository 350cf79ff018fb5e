// Background verification: switching it on and off, its priority or period,
// and reading it back with the task the controller runs it as.

#include "rezapi/exports/containers/change/RezVerifyContainer.h"

#include <string.h>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/events_tasks/RezTaskExports.h"

// The exports run their work inside RezRunExport, and both switching exports end in
// verifyContainer2, which picks start, stop or reschedule. Whether verification is on comes from a
// controller setting, whereas its progress and state come from a task that has to be searched for.
// CtFindVerifyTask does that search for starting, stopping and reading back alike. Nothing is
// remembered between calls, so each one asks the controller again.
STOR_NAMESPACE_BEGIN

namespace {

// While verification is on, one search sleeps 5 * 200 ms, so it takes at least a second.
constexpr int kSearchPasses = 5;
constexpr unsigned kSearchPassMs = 200;
constexpr int kStartSearches = 5;
// Each search can take a second, plus the 100 ms gap, so the wait for a stop can last 500 * 1.1 s,
// over nine minutes.
constexpr int kStopSearches = 500;
constexpr unsigned kSearchGapMs = 100;
constexpr int kResumeAction = 1;

// The function alone is not enough: a verification that has ended can still be listed.
bool isLiveVerifyTask(const REZ_TASK_INFO& info) {
  return recordU32(info.bytes, TD_FUNCTION) == REZ_TF_ADAPTER_VERIFY && !RezTaskHasEnded(recordU32(info.bytes, TI_STATE));
}

// The priority when one is given, else the period.
unsigned int setVerifySchedule(REZAPI_CONTEXT* ctx, const REZ_BG_VERIFY_PARAMS& params) {
  if (params.priority != 0) {
    CT_VerifySetPriority(ctx, params.priority);
  } else {
    CT_VerifySetPriorityDays(ctx, params.days);
  }
  return REZ_STS_SUCCESS;
}

unsigned int startVerify(REZAPI_CONTEXT* ctx, const REZ_BG_VERIFY_PARAMS& params) {
  REZ_TASK_INFO task{};
  if (CtFindVerifyTask(ctx, &task) != 0) {
    if (recordU32(task.bytes, TI_STATE) == REZ_TS_RUNNING) return REZ_STS_VERIFY_ALREADY_RUNNING;
    // A live task that is not running is resumed by its identifier instead of being started anew;
    // only a fresh start goes on to set the schedule.
    return RezTask(ctx->hAdapter, recordU32(task.bytes, TD_TASK_ID), kResumeAction);
  }
  CT_StartContainerVerify(ctx, 1);
  // Gives the new task time to appear; the schedule is set even if it has not been seen by then.
  for (int i = 0; i < kStartSearches; ++i) {
    if (CtFindVerifyTask(ctx, &task) != 0) break;
    faos_Sleep(kSearchGapMs);
  }
  return setVerifySchedule(ctx, params);
}

unsigned int stopVerify(REZAPI_CONTEXT* ctx) {
  REZ_TASK_INFO task{};
  // Without a live task the controller's setting is left alone.
  if (CtFindVerifyTask(ctx, &task) == 0) return REZ_STS_VERIFY_NOT_RUNNING;
  CT_StartContainerVerify(ctx, 0);
  // Ends as soon as a search finds nothing, which is immediate once the controller reports
  // verification off. The wait is bounded and its outcome does not alter the status.
  for (int i = 0; i < kStopSearches && CtFindVerifyTask(ctx, &task) != 0; ++i) faos_Sleep(kSearchGapMs);
  return REZ_STS_SUCCESS;
}

unsigned int verifyContainer2(REZAPI_CONTEXT* ctx, int operation, const REZ_BG_VERIFY_PARAMS* params) {
  switch (operation) {
    case REZ_BG_VERIFY_START:
      // Checked before anything is switched on.
      if (params == nullptr) return REZ_STS_BAD_PARAMETER;
      return startVerify(ctx, *params);
    case REZ_BG_VERIFY_STOP:
      return stopVerify(ctx);
    case REZ_BG_VERIFY_ADJUST_PRIORITY:
      if (params == nullptr) return REZ_STS_BAD_PARAMETER;
      return setVerifySchedule(ctx, *params);
    default:
      return REZ_STS_BAD_PARAMETER;
  }
}

unsigned int verifyGetInfo(REZAPI_CONTEXT* ctx, REZ_BG_VERIFY_INFO* info) {
  if (info == nullptr) return REZ_STS_BAD_PARAMETER;
  memset(info, 0, sizeof *info);
  info->on = CT_VerifyTaskOn(ctx);
  // When off, the zeroed words are already the answer and the slow search is avoided.
  if (info->on == 0) return REZ_STS_SUCCESS;
  REZ_TASK_INFO task{};
  if (CtFindVerifyTask(ctx, &task) != 0) {
    info->taskSpecific1 = recordU32(task.bytes, TI_SPECIFIC1);
    info->taskSpecific2 = recordU32(task.bytes, TI_SPECIFIC2);
  }
  return REZ_STS_SUCCESS;
}

}  // namespace

uint32_t CtFindVerifyTask(REZAPI_CONTEXT* ctx, REZ_TASK_INFO* out) {
  memset(out->bytes, 0, REZ_TASK_DESCRIPTOR_SIZE);
  if (CT_VerifyTaskOn(ctx) == 0) return 0;
  REZ_TASK_DESCRIPTOR tasks[REZ_MAX_TASK_DESCRIPTORS];
  bool found = false;
  for (int pass = 0; pass < kSearchPasses; ++pass) {
    const uint32_t count = AIF_GetTaskListForAll(ctx, tasks);
    for (uint32_t i = 0; i < count; ++i) {
      REZ_TASK_INFO details{};
      // A task may end between the listing and this query, so a failed query skips that entry
      // only.
      if (AIF_GetTaskDetails(ctx, recordU32(tasks[i].bytes, TD_TASK_ID), &details) != REZ_STS_SUCCESS) continue;
      if (!isLiveVerifyTask(details)) continue;
      memcpy(out->bytes, details.bytes, sizeof out->bytes);
      found = true;
      // Leaves only the loop over the tasks. The remaining passes still run, and a later match
      // overwrites this one.
      break;
    }
    faos_Sleep(kSearchPassMs);
  }
  return found ? 1 : 0;
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

REZ_EXPORT unsigned int RezVerifyContainer2(void* handle, int operation, REZ_BG_VERIFY_PARAMS* params) {
  return RezRunExport("RezVerifyContainer2", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return verifyContainer2(ctx, operation, params); });
}

REZ_EXPORT unsigned int RezVerifyContainer(void* handle, int on) {
  return RezRunExport("RezVerifyContainer", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) {
                        REZ_BG_VERIFY_PARAMS params{};
                        params.priority = REZ_BG_VERIFY_PRIORITY_1;
                        // The operation can't be taken from on directly, because start is 0 and
                        // stop is 1. The non-zero priority makes a start set the priority and not
                        // the period.
                        return verifyContainer2(ctx, on != 0 ? REZ_BG_VERIFY_START : REZ_BG_VERIFY_STOP, &params);
                      });
}

REZ_EXPORT unsigned int RezVerifyContainerGetInfo(void* handle, REZ_BG_VERIFY_INFO* info) {
  return RezRunExport("RezVerifyContainerGetInfo", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return verifyGetInfo(ctx, info); });
}

REZ_EXPORT unsigned int RezVerifyContainerGetInfo2(void* handle, REZ_BG_VERIFY_INFO* info,
                                                   REZ_BG_VERIFY_PARAMS* params) {
  return RezRunExport("RezVerifyContainerGetInfo2", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // Both pointers are checked before either structure is written.
                        if (info == nullptr || params == nullptr) return REZ_STS_BAD_PARAMETER;
                        memset(params, 0, sizeof *params);
                        CT_VerifyGetPriorityDays(ctx, &params->days);
                        return verifyGetInfo(ctx, info);
                      });
}
