#pragma once
// Background verification: the controller's scrub of all its containers,
// one controller-wide setting that is on or off and runs at a priority or
// with a period in days. While it is on the controller runs it as a task of
// function 19.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/vocabulary/RezExport.h"
#include "rezapi/exports/events_tasks/RezTaskRecords.h"

STOR_NAMESPACE_BEGIN

// The parameters: a priority (1-3; 0 means the period applies) and a
// period in days; the rest is zero.
struct REZ_BG_VERIFY_PARAMS {
  uint32_t priority;
  uint32_t days;
  unsigned char reserved[124];
};
static_assert(sizeof(REZ_BG_VERIFY_PARAMS) == 132, "verification parameters");

// What is read back: whether verification is on and the two task-specific
// words of its task (0 when off or when no task is found).
struct REZ_BG_VERIFY_INFO {
  uint32_t on;
  uint32_t taskSpecific1;
  uint32_t taskSpecific2;
};
static_assert(sizeof(REZ_BG_VERIFY_INFO) == 12, "verification information");

enum REZ_BG_VERIFY_PRIORITY_TYPE : uint32_t { REZ_BG_VERIFY_PRIORITY_1 = 1, REZ_BG_VERIFY_PRIORITY_2 = 2, REZ_BG_VERIFY_PRIORITY_3 = 3 };
enum : int { REZ_BG_VERIFY_START = 0, REZ_BG_VERIFY_STOP = 1, REZ_BG_VERIFY_ADJUST_PRIORITY = 2 };
enum : unsigned int { REZ_STS_VERIFY_ALREADY_RUNNING = 505, REZ_STS_VERIFY_NOT_RUNNING = 506 };

// Looks for the running or suspended verification task (five passes over
// the controller's tasks, 200 ms apart), copying the last pass's find to
// out: 1 when one was found, 0 when verification is off or none was.
uint32_t CtFindVerifyTask(REZAPI_CONTEXT* ctx, REZ_TASK_INFO* out);

STOR_NAMESPACE_END

extern "C" {
// Starts (0), stops (1) or re-prioritises (2) background verification; a
// start or a re-prioritisation needs the parameters (7 without them).
REZ_EXPORT unsigned int RezVerifyContainer2(void* handle, int operation, STORLIB_NS::REZ_BG_VERIFY_PARAMS* params);
// Switches verification on at priority 1 (on non-zero) or off.
REZ_EXPORT unsigned int RezVerifyContainer(void* handle, int on);
REZ_EXPORT unsigned int RezVerifyContainerGetInfo(void* handle, STORLIB_NS::REZ_BG_VERIFY_INFO* info);
// The information and the period in days the controller is set to.
REZ_EXPORT unsigned int RezVerifyContainerGetInfo2(void* handle, STORLIB_NS::REZ_BG_VERIFY_INFO* info,
                                                   STORLIB_NS::REZ_BG_VERIFY_PARAMS* params);
}
