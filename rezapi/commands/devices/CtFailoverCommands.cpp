// Spare assignment, removal and listing (CT 41, 42 and 43).

#include "rezapi/commands/devices/CtFailoverCommands.h"

#include <string.h>

#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

// These are command codes and the reply words that answer them. Assign and clear are both
// confirmed with 82, while a listing is confirmed with 86, so the two success words must not be
// mixed up.
enum : uint32_t {
  CT_ASSIGN_FAILOVER = 41,
  CT_CLEAR_FAILOVER = 42,
  CT_GET_FAILOVER_DATA = 43,
  CT_FAILOVER_DONE = 82,
  CT_FAILOVER_DATA = 86,
  CT_OBSOLETE_METADATA = 389,
  DEDICATED_WORD = 2,
  OPTIONS2_GLOBAL_WORD = 1u << 4
};

// The container word the controller takes, and the dedicated word: global
// spares go as 0x80000000, or as 99 to controllers that do not know it.
struct Target {
  uint32_t container;
  uint32_t dedicated;
};

// Container 5 becomes {5, 2}. FAILOVER_GLOBAL becomes {0x80000000, 0} when bit 4 of the supported
// options is set and {99, 0} when it is not. Only FAILOVER_GLOBAL selects the second word 0, so a
// caller passing 99 itself gets the dedicated form.
Target targetOf(REZAPI_CONTEXT* ctx, uint32_t container) {
  if (container != FAILOVER_GLOBAL) return {container, DEDICATED_WORD};
  const bool knowsGlobal = (ctx->generalInfo.supportedOptions2() & OPTIONS2_GLOBAL_WORD) != 0;
  return {knowsGlobal ? FAILOVER_GLOBAL : static_cast<uint32_t>(FAILOVER_GLOBAL_OLD), 0};
}

// Shared by assign and clear, which differ only in the code. It judges nothing: the reply word
// goes back raw and the caller decides what counts as success.
uint32_t sendChange(REZAPI_CONTEXT* ctx, uint32_t code, uint32_t container, uint32_t slice) {
  const Target target = targetOf(ctx, container);
  uint32_t w0 = target.container;
  uint32_t w1 = slice;
  uint32_t w2 = target.dedicated;
  // w0 travels both ways. It carries the container word out and holds the controller's answer
  // afterwards, so the container must not be read from it after this call.
  CT_SendReceiveFIB(ctx, code, &w0, &w1, &w2, nullptr, 0, nullptr, 0, 1);
  return w0;
}

}  // namespace

void CT_AssignFailover(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t slice) {
  RezApiEntryExit trace("CT_AssignFailover");
  const uint32_t r0 = sendChange(ctx, CT_ASSIGN_FAILOVER, container, slice);
  // 82 is the only answer that returns normally. 389 gets its own status so that callers can tell
  // old metadata from other refusals, which end as 49.
  if (r0 == CT_FAILOVER_DONE) return;
  const unsigned int status = r0 == CT_OBSOLETE_METADATA ? static_cast<unsigned int>(REZ_STS_OBSOLETE_METADATA)
                                                        : static_cast<unsigned int>(REZ_STS_SPARE_ASSIGN_FAILED);
  faos_Throw(status, "CT_AssignFailover");
}

void CT_ClearFailover(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t slice) {
  RezApiEntryExit trace("CT_ClearFailover");
  if (container == FAILOVER_NO_CONTAINER) return;
  if (sendChange(ctx, CT_CLEAR_FAILOVER, container, slice) != CT_FAILOVER_DONE) {
    faos_Throw(REZ_STS_SPARE_ASSIGN_FAILED, "CT_ClearFailover");
  }
}

// Unlike assign and clear there is no slice to send, so the dedicated word moves up to the second
// parameter.
void CT_GetFailover(REZAPI_CONTEXT* ctx, uint32_t container, FailoverSlices* slices) {
  RezApiEntryExit trace("CT_GetFailover");
  const Target target = targetOf(ctx, container);
  // The reply lands in a local copy of 260 bytes, and the caller's structure is written only after
  // the answer word proved to be 86. A refused listing leaves it as it was.
  unsigned char reply[sizeof(FailoverSlices)] = {};
  uint32_t w0 = target.container;
  uint32_t w1 = target.dedicated;
  CT_SendReceiveFIB(ctx, CT_GET_FAILOVER_DATA, &w0, &w1, nullptr, nullptr, 0, reply, sizeof reply, 1);
  if (w0 != CT_FAILOVER_DATA) faos_Throw(REZ_STS_SPARE_LIST_FAILED, "CT_GetFailover");
  // The count is copied as the controller sent it, so loops over the slices should take their
  // bound from listed().
  memcpy(slices, reply, sizeof reply);
}

STOR_NAMESPACE_END
