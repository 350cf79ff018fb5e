// Keeping the controller's clock in step with the host's: when the controller
// corrects its own time (qualifier bit 3) but its UTC difference drifted, the
// difference is corrected; when it takes its time from the host (bit 4) and
// drifted, it is given the host's local time.

#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/settings/RezDynamicProperties.h"
#include "rezapi/exports/settings/RezMaintenance.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

namespace {

// Fields of the general information as last merged from the property block.
constexpr size_t kUtcDifference = 2592;
constexpr size_t kControllerTime = 2604;
constexpr uint32_t kCorrectsDifference = 1u << 3;
constexpr uint32_t kTakesHostTime = 1u << 4;
constexpr int64_t kDifferenceTolerance = 300;
constexpr int64_t kTimeTolerance = 900;

// UTC offsets from -12 h to +13 h, in minutes.
bool plausibleOffset(int64_t minutes) { return minutes >= -720 && minutes <= 780; }

}  // namespace

unsigned int RezSyncTimeStructs(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("RezSyncTimeStructs");
  unsigned int hostTime = 0;
  int bias = 0;
  if (faos_GetEpochTimeAndBias(0, &hostTime, &bias) != 0) return REZ_STS_SUCCESS;
  if (!plausibleOffset(bias) || hostTime == 0xFFFFFFFFu) return REZ_STS_SUCCESS;

  const REZ_GENERAL_INFO2& gi = ctx->generalInfo;
  const uint32_t flags = gi.u32(GI_POWER_MANAGEMENT_FLAGS);
  const int64_t difference = static_cast<int32_t>(gi.u32(kUtcDifference));
  const int64_t controllerTime = gi.u32(kControllerTime);
  const int64_t t = hostTime;
  const int64_t drift = controllerTime > t ? controllerTime - t : t - controllerTime;

  if ((flags & kCorrectsDifference) != 0 && (flags & kTakesHostTime) == 0) {
    if (controllerTime == 0 || drift <= kDifferenceTolerance) return REZ_STS_SUCCESS;
    const int64_t minutes = controllerTime > t ? -(drift / 60) : drift / 60;
    const int64_t corrected = difference + minutes;
    if (!plausibleOffset(corrected)) return REZ_STS_SUCCESS;
    return SendSetDynPropPMUTCToLocalTimeDiff(ctx, static_cast<int>(corrected));
  }
  if ((flags & kTakesHostTime) != 0) {
    if (controllerTime == 0 || drift <= kTimeTolerance) return REZ_STS_SUCCESS;
    if ((flags & kCorrectsDifference) != 0) SendSetDynPropPMTimeQualifier(ctx, 0, 1);
    return SendSetDynPropAdapterTime(ctx, hostTime);
  }
  return REZ_STS_SUCCESS;
}

STOR_NAMESPACE_END
