// Setting a logical drive's read and write cache (CT 111).

#include <vector>

#include "rezapi/ByteRecord.h"
#include "rezapi/CtContainerCommands.h"
#include "rezapi/CtSendReceiveFib.h"
#include "rezapi/RezApiFrame.h"
#include "rezapi/RezContainerInfo.h"
#include "rezapi/RezCreation.h"
#include "rezapi/RezGeneralInformation.h"
#include "rezapi/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr unsigned int CT_CACHE_SET = 111;
constexpr unsigned int kCacheSet = 264;
constexpr unsigned int kCacheSetFailed = 321;
constexpr unsigned int kHiddenContainer = 401;
constexpr unsigned int kLocked = 42;
constexpr size_t kCacheSetCommandSize = 28;
constexpr unsigned int kInfoSize = 4096;
constexpr size_t kInfoLockWord = 52;

// Sends the finished 28-byte command. The reply word starts at 0, so a reply that leaves it unset
// counts as a refusal and throws 321.
unsigned int CT_UpdateCacheParms(REZAPI_CONTEXT* ctx, const unsigned char* command) {
  unsigned int w0 = 0;
  CT_SendReceiveFIB(ctx, CT_CACHE_SET, &w0, nullptr, nullptr, command, kCacheSetCommandSize, nullptr, 0, 1);
  if (w0 != kCacheSet) faos_Throw(kCacheSetFailed, "CT_UpdateCacheParms");
  return REZ_STS_SUCCESS;
}

// Checks run from cheap to costly, and nothing is sent until all have passed: arguments, the
// feature bit, the container's existence, its number, then its lock state. Refusals found here are
// returned, while a refused command is thrown; the export frame turns both into the result.
unsigned int setCacheParams(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER* container, const uint32_t* settings) {
  if (container == nullptr || settings == nullptr) return REZ_STS_BAD_PARAMETER;
  REZ_GENERAL_INFO2 refreshed;
  RezGetGeneralInformation2Ex(ctx->hAdapter, 0, &refreshed, 0);
  const REZ_GENERAL_INFO2& gi = ctx->generalInfo;
  if ((gi.enabledFeatures() & (1u << 18)) == 0) return REZ_STS_NOT_SUPPORTED;
  const uint32_t number = container->container;
  if (CT_CheckConflicts(ctx, number) == 0) return REZ_STS_NO_CONTAINER;
  // The larger limit applies only when option bit 28 is set and the controller kind is 1 or 4;
  // otherwise the ordinary limit holds. The limit is exclusive, so a number equal to it already
  // returns 401.
  const bool extended = (gi.supportedOptions3() & (1u << 28)) != 0 && (gi.controllerKind() == 4 || gi.controllerKind() == 1);
  const uint32_t limit = extended ? gi.extendedContainerNumberLimit() : gi.containerNumberLimit();
  if (number >= limit) return kHiddenContainer;
  std::vector<unsigned char> info(kInfoSize, 0);
  const unsigned int status = RezGetContainerInfo(ctx->hAdapter, 0, container,
                                                  reinterpret_cast<REZ_CONTAINER_INFO*>(info.data()), kInfoSize);
  if (status != REZ_STS_SUCCESS) return status;
  if (recordU32(info.data(), kInfoLockWord) != 0) return kLocked;
  // Zeroed first, as only the first 12 of the 28 bytes are filled in below.
  unsigned char command[kCacheSetCommandSize] = {};
  setRecordU32(command, 0, number);
  // A setting without its low bit is sent as 0, whatever its other bits: 3 goes out as 3, but 2
  // becomes 0.
  setRecordU32(command, 4, (settings[0] & 1u) != 0 ? settings[0] : 0);
  // Here either of the two low bits keeps the whole value: 6 goes out as 6, but 4 becomes 0.
  setRecordU32(command, 8, (settings[1] & 3u) != 0 ? settings[1] : 0);
  return CT_UpdateCacheParms(ctx, command);
}

}  // namespace

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" REZ_EXPORT unsigned int RezContainerSetCacheParams(void* handle, const tag_REZ_CONTAINER* container,
                                                              const uint32_t* settings) {
  // The lambda copies the pointers, not what they point to; that is enough because the body runs
  // before this call returns.
  return RezRunExport("RezContainerSetCacheParams", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [=](REZAPI_CONTEXT* ctx) { return setCacheParams(ctx, container, settings); });
}
