/*
 * Pauses and releases the controller's I/O with commands 65 and 66. Either call returns normally
 * only when the controller's answer confirms it, and throws otherwise.
 */
#include "rezapi/CtPauseReleaseIo.h"

#include "rezapi/CtSendReceiveFib.h"
#include "rezapi/RezApiEntryExit.h"
#include "rezapi/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

enum : uint32_t {
  CT_PAUSE_IO = 65,
  CT_RELEASE_IO = 66,
  CT_PAUSED = 173,
  CT_RELEASED = 174,
  CT_RELEASED_CONFIG_CHANGED = 175,
  CT_RESCAN_IN_PROGRESS = 432
};
enum : unsigned int { REZ_STS_PAUSE_FAILED = 115, REZ_STS_RELEASE_FAILED = 116, REZ_STS_RESCAN_IN_PROGRESS = 669 };

}  // namespace

void CT_PauseIo(REZAPI_CONTEXT* ctx, uint32_t time, uint32_t b, uint32_t c) {
  RezApiEntryExit trace("CT_PauseIo");
  // w0 carries the time out and the status back: 173 is success, 432 becomes error 669 and any
  // other value 115.
  uint32_t w0 = time;
  uint32_t w1 = b;
  uint32_t w2 = c;
  CT_SendReceiveFIB(ctx, CT_PAUSE_IO, &w0, &w1, &w2, nullptr, 0, nullptr, 0, 1);
  if (w0 == CT_PAUSED) return;
  faos_Throw(w0 == CT_RESCAN_IN_PROGRESS ? REZ_STS_RESCAN_IN_PROGRESS : REZ_STS_PAUSE_FAILED, "CT_PauseIo");
}

void CT_ReleaseIo(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("CT_ReleaseIo");
  uint32_t w0 = 0;
  uint32_t w1 = 0;
  uint32_t w2 = 0;
  CT_SendReceiveFIB(ctx, CT_RELEASE_IO, &w0, &w1, &w2, nullptr, 0, nullptr, 0, 1);
  // 175 counts as released too, but the caller is not told which of the two came back.
  if (w0 == CT_RELEASED || w0 == CT_RELEASED_CONFIG_CHANGED) return;
  faos_Throw(REZ_STS_RELEASE_FAILED, "CT_ReleaseIo");
}

STOR_NAMESPACE_END
