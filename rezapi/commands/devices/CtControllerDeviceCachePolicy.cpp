/*
 * Both functions pack the two flags into word 1 and take the controller's answer from word 0. A
 * bad answer is translated by ctSharedResultStatus and thrown, so a normal return means the
 * controller accepted the command.
 */
#include "rezapi/commands/devices/CtControllerDeviceCachePolicy.h"

#include "rezapi/commands/containers/CtResultSet.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {
enum : uint32_t { CT_SET_CONTROLLER_DEVICE_CACHE_POLICY = 238, CT_GET_CONTROLLER_DEVICE_CACHE_POLICY = 239 };
}  // namespace

void CT_GetControllerDeviceCachePolicy(REZAPI_CONTEXT* ctx, uint32_t* first, uint32_t* second) {
  RezApiEntryExit trace("CT_GetControllerDeviceCachePolicy");
  uint32_t w0 = 0;
  uint32_t w1 = 0;
  uint32_t w2 = 0;
  CT_SendReceiveFIB(ctx, CT_GET_CONTROLLER_DEVICE_CACHE_POLICY, &w0, &w1, &w2, nullptr, 0, nullptr, 0, 1);
  if (w0 != 218) {
    // 350 and 351 are not answers of this query: they fall to 37 like any other.
    const unsigned int status = (w0 == 350 || w0 == 351) ? 37u : ctSharedResultStatus(w0);
    faos_Throw(status, "CT_GetControllerDeviceCachePolicy");
  }
  // The outputs are written only after a good answer, and either may be null. A word of 2 gives
  // first 1 and second 0; 3 sets both, and higher bits are ignored.
  if (first != nullptr) *first = (w1 & 2u) != 0 ? 1 : 0;
  if (second != nullptr) *second = w1 & 1u;
}

void CT_SetControllerDeviceCachePolicy(REZAPI_CONTEXT* ctx, int first, int second) {
  RezApiEntryExit trace("CT_SetControllerDeviceCachePolicy");
  uint32_t w0 = 0;
  uint32_t w1 = (first != 0 ? 2u : 0u) | (second != 0 ? 1u : 0u);
  uint32_t w2 = 0;
  CT_SendReceiveFIB(ctx, CT_SET_CONTROLLER_DEVICE_CACHE_POLICY, &w0, &w1, &w2, nullptr, 0, nullptr, 0, 1);
  // Unlike the query, a change passes 350 and 351 on to the shared translation.
  const unsigned int status = ctSharedResultStatus(w0);
  if (status != 1) faos_Throw(status, "CT_SetControllerDeviceCachePolicy");
}

STOR_NAMESPACE_END
