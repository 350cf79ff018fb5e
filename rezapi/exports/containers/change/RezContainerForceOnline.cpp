// Forcing an offline logical drive online: one raw container FIB carrying
// sub-command 224 with the configuration age of the offline list the caller
// chose from, so the controller refuses when the configuration moved on.

#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/containers/change/RezContainerControl.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/vocabulary/RezFib.h"
#include "rezapi/transport/RezFibTransport.h"

using namespace STORLIB_NS;

namespace {

// State-flag bits written to the FIB before it is sent; only this command uses the value in these
// functions.
constexpr uint32_t kForceOnlineStateFlags = 0x21;

// Translates the controller's result word into an export status. Here 287 is the success code and
// 390 to 397 are the distinct refusals, so 390 becomes REZ_STS_FORCE_ONLINE_AGE_CHANGED. A result
// outside this table, 0 included, ends as REZ_STS_GENERAL_FAILURE.
unsigned int forceOnlineStatus(uint32_t result) {
  switch (result) {
    case 287:
      return REZ_STS_SUCCESS;
    case 390:
      return REZ_STS_FORCE_ONLINE_AGE_CHANGED;
    case 391:
      return REZ_STS_FORCE_ONLINE_ORDER_UNKNOWN;
    case 392:
      return REZ_STS_FORCE_ONLINE_TOO_FEW_PARTITIONS;
    case 393:
      return REZ_STS_NO_CONTAINER;
    case 394:
      return REZ_STS_FORCE_ONLINE_BAD_UID;
    case 395:
      return REZ_STS_FORCE_ONLINE_ALREADY_ONLINE;
    case 396:
      return REZ_STS_FORCE_ONLINE_NO_PARTITIONS;
    case 397:
      return REZ_STS_FORCE_ONLINE_MIRROR_HALF_UNKNOWN;
    default:
      return REZ_STS_GENERAL_FAILURE;
  }
}

unsigned int forceOnline(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER& container, uint32_t command,
                         uint32_t parameter) {
  // The list is fetched only when the context holds none. Reading a fresh one each time would pick
  // up the current age and hide a configuration change since the caller looked. If there is still
  // no list after the fetch, the age goes out as 0.
  if (ctx->pOfflineLogicalDevices == nullptr) CT_GetContainerList(ctx, QELIO_CMD_GET_OFFLINE_LOGDEV_LIST);
  const uint32_t age = ctx->pOfflineLogicalDevices != nullptr ? recordU32(ctx->pOfflineLogicalDevices, 0) : 0;

  _FIB fib{};
  setFibStateFlags(&fib, kForceOnlineStateFlags);
  setFibCommand(&fib, FIB_CONTAINER_COMMAND);
  setFibStructType(&fib, FIB_STRUCT_TYPE_FIB);
  setFibSize(&fib, FIB_SMALL_DATA_SIZE);
  // The order is the layout of the command: word i lands at data offset 4 * i, so the container
  // number is at 8 and the age, word 6, at 24.
  const uint32_t words[] = {VM_ContainerConfig, CT_ENABLE_RAID_ENHANCED, container.container, container.uid,
                            command, parameter, age};
  for (size_t i = 0; i < sizeof words / sizeof words[0]; ++i) setFibDataU32(&fib, 4 * i, words[i]);

  const unsigned int status = RezInternalSendReceiveFib(ctx, &fib, 0, FIB_SMALL_SIZE);
  // The reply is judged in layers: the transport status, the status word at 0, the echoed
  // sub-command at 4, and only then the result at 8, which means nothing unless the first three
  // hold.
  if (status != REZ_STS_SUCCESS) return status;
  if (fibDataU32(&fib, 0) != ST_OK) return REZ_STS_CT_BAD_STATUS;
  if (fibDataU32(&fib, 4) != CT_ENABLE_RAID_ENHANCED) return REZ_STS_CT_BAD_RESPONSE;
  return forceOnlineStatus(fibDataU32(&fib, 8));
}

}  // namespace

extern "C" {

REZ_EXPORT unsigned int RezContainerForceOnline(void* handle, const tag_REZ_CONTAINER* container, unsigned int command,
                                                unsigned int parameter) {
  return RezRunExport("RezContainerForceOnline", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [=](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // Both tests come before the dereference and before anything is sent;
                        // sub-command parameter 0 is refused, while any value of parameter is
                        // passed on.
                        if (container == nullptr || command == 0) return REZ_STS_BAD_PARAMETER;
                        return forceOnline(ctx, *container, command, parameter);
                      });
}

}
