// Container sub-commands 203 and 204: a drive's own write-cache policy.

#include "rezapi/commands/devices/CtDeviceCachePolicy.h"

#include "rezapi/commands/containers/CtResultSet.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"

// Word 0 carries the device number out and the controller's answer back, while word 1 holds the
// policy. Both functions throw on a bad answer, so the caller's output is set only on success.
STOR_NAMESPACE_BEGIN

namespace {
enum : uint32_t { CT_SET_DEVICE_CACHE_POLICY = 203, CT_GET_DEVICE_CACHE_POLICY = 204 };
}  // namespace

void CT_GetDeviceCachePolicy(REZAPI_CONTEXT* ctx, uint32_t device, uint32_t* on) {
  RezApiEntryExit trace("CT_GetDeviceCachePolicy");
  uint32_t w0 = device;
  uint32_t w1 = 0;
  CT_SendReceiveFIB(ctx, CT_GET_DEVICE_CACHE_POLICY, &w0, &w1, nullptr, nullptr, 0, nullptr, 0, 1);
  if (w0 != CT_REPLY_SUCCESS) {
    // The refusals of a change are not answers of this query: they fall to 37.
    const unsigned int status = (w0 == 350 || w0 == 351) ? REZ_STS_CT_BAD_STATUS : ctSharedResultStatus(w0);
    faos_Throw(status, "CT_GetDeviceCachePolicy");
  }
  // Checked even when on is null, so an out-of-range report is never hidden. 0, 1 and 2 pass and 3
  // throws; 1 and 2 both become 1 below.
  if (w1 > 2) faos_Throw(REZ_STS_CT_BAD_STATUS, "CT_GetDeviceCachePolicy");
  if (on != nullptr) *on = w1 != 0 ? 1 : 0;
}

void CT_SetDeviceCachePolicy(REZAPI_CONTEXT* ctx, uint32_t device, int on) {
  RezApiEntryExit trace("CT_SetDeviceCachePolicy");
  uint32_t w0 = device;
  uint32_t w1 = on != 0 ? 1 : 0;
  CT_SendReceiveFIB(ctx, CT_SET_DEVICE_CACHE_POLICY, &w0, &w1, nullptr, nullptr, 0, nullptr, 0, 1);
  // The second argument supplies the status for refusals specific to this command; the query above
  // calls the same translation without it.
  const unsigned int status = ctSharedResultStatus(w0, REZ_STS_DEVICE_CACHE_POLICY_REFUSED);
  if (status != REZ_STS_SUCCESS) faos_Throw(status, "CT_SetDeviceCachePolicy");
}

STOR_NAMESPACE_END
