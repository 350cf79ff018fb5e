// Pausing host I/O on the controller and letting it resume (as a drive rescan
// needs), for the opened controller and every related one.

#include "rezapi/exports/settings/RezMaintenance.h"

#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/frame/RezRelatedHandles.h"

// RezPauseResumeIo walks the related controllers and calls internalPauseResumeIo for each, which
// opens its own frame on that handle. Non-zero seconds pause; zero releases and then polls until
// the controller runs or the wait is used up. The context's bPaused flag ties the parts together:
// pausing sets it, polling refreshes it, and the status exports report it without asking the
// controller.
STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kRescanPauseSeconds = 150;
constexpr uint32_t kResumePollMs = 2500;
constexpr int64_t kResumeWaitMs = 120000;
constexpr uint32_t kLongestPause = 0x7FFFFFFFu;

// Sets the context's paused flag before asking the controller to pause; a
// pause the controller refuses leaves the flag as it was, since the
// controller then runs.
void pause(REZAPI_CONTEXT* ctx, uint32_t seconds, uint32_t mode, int flag) {
  // exchange hands back the old value in the same step, which is what the handler restores.
  const uint32_t before = ctx->bPaused.exchange(1);
  try {
    CT_PauseIo(ctx, seconds, mode, static_cast<uint32_t>(flag));
  } catch (REZ_STATUS) {
    ctx->bPaused = before;
    // Rethrown so that the caller stops: a refused pause must not go on to the release.
    throw;
  }
}

}  // namespace

// The frame's paused check is left out because resuming has to work on a paused controller; the
// body asks for the state itself.
unsigned int internalPauseResumeIo(void* handle, unsigned int seconds, int flag) {
  return RezRunExport("internalPauseResumeIo", handle, RezAccessClass::Query, REZ_FRAME_NO_PAUSED_CHECK,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        const bool paused = RezIsAdapterPaused(ctx) != 0;
                        if (seconds != 0) {
                          // A pause on a controller that is already paused is refused; it does not
                          // extend the running one.
                          if (paused) return REZ_STS_ADAPTER_PAUSED;
                          // The length is treated as signed 32-bit, so a value with the top bit
                          // set, such as 0x80000000, is cut to 0x7FFFFFFF.
                          pause(ctx, static_cast<int32_t>(seconds) < 0 ? kLongestPause : seconds, 0, flag);
                          return REZ_STS_SUCCESS;
                        }
                        // Zero seconds on a running controller is not a no-op: it is paused with
                        // mode 1 first, so that the release below has a pause to end.
                        if (!paused) pause(ctx, kRescanPauseSeconds, 1, flag);
                        CT_ReleaseIo(ctx);
                        if (ctx->bPaused.load() == 0) return REZ_STS_SUCCESS;
                        // The controller drains before it runs again; the wait
                        // ends after two minutes even if it still reports paused.
                        int64_t budget = kResumeWaitMs;
                        // Sleeps before each query, so 120000 / 2500 allows at most 48 rounds; the
                        // time the queries take is not counted. If the budget runs out the result
                        // is still success, and bPaused keeps the last non-zero answer.
                        do {
                          faos_Sleep(kResumePollMs);
                          const uint32_t answer = static_cast<uint32_t>(RezIsAdapterPaused(ctx));
                          budget -= kResumePollMs;
                          ctx->bPaused = answer;
                          if (answer == 0) break;
                        } while (budget > 0);
                        return REZ_STS_SUCCESS;
                      });
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" {

REZ_EXPORT unsigned int RezPauseResumeIo(void* handle, unsigned int seconds) {
  return RezRunExport("RezPauseResumeIo", handle, RezAccessClass::Change, REZ_FRAME_NO_PAUSED_CHECK,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // Bounded by the array's capacity as well as by the stored count. The
                        // first failure ends the loop, and controllers handled before it keep
                        // their new state. With no related handles the result is success.
                        for (uint32_t i = 0; i < ctx->nRelatedHandles && i < REZAPI_CONTEXT::kMaxRelatedHandles; ++i) {
                          const unsigned int status = internalPauseResumeIo(ctx->relatedHandles[i].handle, seconds, 0);
                          if (status != REZ_STS_SUCCESS) return status;
                        }
                        return static_cast<unsigned int>(REZ_STS_SUCCESS);
                      });
}

// The pause state is delivered as a status code through state, while the return value only tells
// whether the lookup worked.
REZ_EXPORT unsigned int RezPauseResumeIoStatus(void* handle, unsigned int* state) {
  return RezRunLookupExport("RezPauseResumeIoStatus", handle, [&](REZAPI_CONTEXT* ctx) -> unsigned int {
    if (state == nullptr) return REZ_STS_BAD_PARAMETER;
    *state = ctx->bPaused.load() != 0 ? static_cast<unsigned int>(REZ_STS_ADAPTER_PAUSED)
                                      : static_cast<unsigned int>(REZ_STS_NOT_PAUSED);
    return REZ_STS_SUCCESS;
  });
}

// Checks only the index; a null state is refused by the inner call.
REZ_EXPORT unsigned int RezPauseResumeIoStatusEx(void* handle, unsigned int index, unsigned int* state) {
  return RezRunExport("RezPauseResumeIoStatusEx", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT*) -> unsigned int {
                        void* related = nullptr;
                        const unsigned int status = RezGetHandleFromIndex(handle, index, &related);
                        if (status != REZ_STS_SUCCESS) return status;
                        return RezPauseResumeIoStatus(related, state);
                      });
}

}  // extern "C"
