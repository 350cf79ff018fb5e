/*
 * Runs the SSD cache pool and cache-setting exports as thin wrappers: each hands RezRunExport its
 * own name, an access class and a lambda, and the lambda's status is the answer. Queries pass
 * RezAccessClass::Query, while calls that alter the pool or a setting pass Change. Where a lambda
 * or its helper tests for the feature, that test comes before the arguments are looked at, so an
 * unsupported controller answers REZ_STS_NOT_SUPPORTED even to bad arguments. Clearing the pool
 * and starting the background check go straight to their commands. No state is kept here between
 * calls.
 */
#include "rezapi/exports/settings/RezVandrellPool.h"

#include <string.h>

#include <vector>

#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/containers/CtVandrellCommands.h"
#include "rezapi/os/host/FauxHostDisk.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/containers/checks/RezContainerSettingChecks.h"
#include "rezapi/exports/devices/RezDeviceSlices.h"
#include "rezapi/exports/events_tasks/RezEvent.h"

STOR_NAMESPACE_BEGIN

namespace {

// A policy of 5 or more goes to the controller as "any".
constexpr uint32_t kHighestPolicy = 4;
// Sent in place of the caller's number, so 5 and 4000000000 reach the controller as the same
// value.
constexpr uint32_t kAnyPolicy = 0xFFFFFFFFu;

// Either bit is enough: the write-cache bit among the cache features, or the general bit among the
// enabled features. The cache generation is not asked, unlike in offersPreferredCache.
bool offersVandrellWriteCache(const REZAPI_CONTEXT* ctx) {
  return (ctx->generalInfo.cacheFeatures() & CACHE_FEATURES_VANDRELL_WRITE) != 0 ||
         (ctx->generalInfo.enabledFeatures() & ENABLED_FEATURES_VANDRELL) != 0;
}

// Accepts a controller by its cache generation or by the enabled feature bit, so a controller of
// another generation still passes when the bit is set.
bool offersPreferredCache(const REZAPI_CONTEXT* ctx) {
  return CT_HasVandrell3(ctx) || (ctx->generalInfo.enabledFeatures() & ENABLED_FEATURES_VANDRELL) != 0;
}

unsigned int setCachePool(REZAPI_CONTEXT* ctx, REZ_STORAGE_DEVICE** devices, unsigned int* count, int add) {
  if (!CT_HasFirstGenerationPool(ctx)) return REZ_STS_NOT_SUPPORTED;
  // The order matters: both pointers are tested before they are followed. The count is bounded
  // here because it later sizes the walk over the device array and the slice list.
  if (count == nullptr || devices == nullptr || *devices == nullptr || *count == 0 || *count > VANDRELL_MAX_DRIVES) {
    return REZ_STS_BAD_PARAMETER;
  }
  PCK_ValidateChannelMode(ctx, 1, *devices, *count);
  // The pool commands take slices, not device addresses. One failed translation ends the call
  // before any command is sent, so a list is never applied in part because of a bad address.
  std::vector<uint32_t> slices;
  const unsigned int listed = RezSlicesOfDevices(ctx, *devices, *count, slices);
  if (listed != REZ_STS_SUCCESS) return listed;
  // The same list serves both directions, and any non-zero value of add means add, not just 1.
  return add != 0 ? CT_AddDriveToCachePool(ctx, slices.data(), *count)
                  : CT_RemoveDriveFromCachePool(ctx, slices.data(), *count);
}

// Answers for one container, with a separate status for each reason it cannot: wrong cache
// generation, null pointer, unknown container, or a number the host does not show.
unsigned int dirtyDataOf(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER* container) {
  if (!CT_HasVandrell3(ctx)) return REZ_STS_NOT_SUPPORTED;
  if (container == nullptr) return REZ_STS_BAD_PARAMETER;
  if (CT_CheckConflicts(ctx, container->container) == 0) return REZ_STS_NO_CONTAINER;
  // The limit itself is already out of range: with a limit of 64, container 63 is queried and 64
  // answers REZ_STS_HIDDEN_CONTAINER_CACHE. The existence test comes first, so a missing number
  // above the limit answers REZ_STS_NO_CONTAINER.
  if (container->container >= faux_HostContainerLimit(ctx)) return REZ_STS_HIDDEN_CONTAINER_CACHE;
  return CT_HasDirtyData(ctx, container->container);
}

unsigned int setWriteCache(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER* container, uint32_t setting,
                           uint32_t policy) {
  if (!offersVandrellWriteCache(ctx)) return REZ_STS_NOT_SUPPORTED;
  if (container == nullptr) return REZ_STS_BAD_PARAMETER;
  // The container check's own status is passed on unchanged, so the caller learns why the
  // container was refused and no setting is sent.
  const unsigned int checked = RezCheckContainerForSetting(ctx, container->container);
  if (checked != REZ_STS_SUCCESS) return checked;
  // Policies 0 to 4 pass as they are and higher ones are folded: 4 goes as 4, 5 goes as
  // 0xFFFFFFFF. The setting is not range-checked here.
  return CT_UpdateVandrellWriteCacheSettings(ctx, container->container, setting,
                                             policy > kHighestPolicy ? kAnyPolicy : policy);
}

// Follows the same steps as setWriteCache but with its own feature test, so a controller may
// accept one of the two settings and refuse the other.
unsigned int setPreferredCache(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER* container, int on) {
  if (!offersPreferredCache(ctx)) return REZ_STS_NOT_SUPPORTED;
  if (container == nullptr) return REZ_STS_BAD_PARAMETER;
  const unsigned int checked = RezCheckContainerForSetting(ctx, container->container);
  if (checked != REZ_STS_SUCCESS) return checked;
  return CT_UpdateWEMCacheSettings(ctx, container->container, on);
}

}  // namespace

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" {

REZ_EXPORT unsigned int RezStorageDeviceSetCachePool(void* handle, REZ_STORAGE_DEVICE** devices, unsigned int* count,
                                                     int add) {
  return RezRunExport("RezStorageDeviceSetCachePool", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return setCachePool(ctx, devices, count, add); });
}

REZ_EXPORT unsigned int RezClearVandrellPool(void* handle) {
  return RezRunExport("RezClearVandrellPool", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return CT_ClearVandrellPool(ctx); });
}

REZ_EXPORT unsigned int RezStartVandrellBgCheck(void* handle) {
  return RezRunExport("RezStartVandrellBgCheck", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return CT_StartVandrellBgCheck(ctx); });
}

REZ_EXPORT unsigned int RezGetVandrellIndexList(void* handle, int32_t* list, unsigned int* count) {
  return RezRunExport("RezGetVandrellIndexList", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (!CT_HasVandrell3(ctx)) return REZ_STS_NOT_SUPPORTED;
                        if (list == nullptr || count == nullptr) return REZ_STS_BAD_PARAMETER;
                        return CT_GetVandrellContainerList(ctx, list, count);
                      });
}

REZ_EXPORT unsigned int RezGetVandrellFeatures(void* handle, VandrellFeatures* features) {
  // Cleared before the export runs, so the caller finds zeros whatever stops the call, even when
  // the lambda is never reached.
  if (features != nullptr) memset(features, 0, sizeof *features);
  return RezRunExport("RezGetVandrellFeatures", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (!CT_HasVandrell3(ctx)) return REZ_STS_NOT_SUPPORTED;
                        // Read into a local first, so a command that fails halfway cannot leave
                        // partial data with the caller. A null features pointer is accepted: the
                        // command still runs and only its status comes back.
                        VandrellFeatures read{};
                        const unsigned int status = CT_GetVandrellFeatures(ctx, &read);
                        if (status == REZ_STS_SUCCESS && features != nullptr) *features = read;
                        return status;
                      });
}

REZ_EXPORT unsigned int RezHasDirtyData(void* handle) {
  return RezRunExport("RezHasDirtyData", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        const uint32_t options3 = ctx->generalInfo.supportedOptions3();
                        const bool offersDirtyQuery = (options3 & OPTIONS3_VANDRELL_DIRTY) != 0;
                        if (!offersDirtyQuery) return REZ_STS_NOT_SUPPORTED;
                        // With the third cache generation the query names its target, here all
                        // containers at once; otherwise the form without a container argument is
                        // used.
                        return CT_HasVandrell3(ctx) ? CT_HasDirtyData(ctx, VANDRELL_ALL_CONTAINERS)
                                                    : CT_HasDirtyData(ctx);
                      });
}

REZ_EXPORT unsigned int RezHasDirtyDataContainer(void* handle, const tag_REZ_CONTAINER* container) {
  return RezRunExport("RezHasDirtyDataContainer", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return dirtyDataOf(ctx, container); });
}

REZ_EXPORT unsigned int RezVandrellWriteCacheDisableAll(void* handle) {
  return RezRunExport("RezVandrellWriteCacheDisableAll", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (!CT_HasVandrell3(ctx)) return REZ_STS_NOT_SUPPORTED;
                        // Setting 1 is off, sent once for all containers. This bypasses
                        // setWriteCache, so neither the per-container check nor the folding of the
                        // policy applies.
                        return CT_UpdateVandrellWriteCacheSettings(ctx, VANDRELL_ALL_CONTAINERS, 1, 0);
                      });
}

REZ_EXPORT unsigned int RezContainerSetVandrellWriteCacheSettings(void* handle, const tag_REZ_CONTAINER* container,
                                                                  unsigned int setting, unsigned int policy) {
  return RezRunExport("RezContainerSetVandrellWriteCacheSettings", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return setWriteCache(ctx, container, setting, policy); });
}

REZ_EXPORT unsigned int RezContainerSetWEMCacheSettings(void* handle, const tag_REZ_CONTAINER* container, int on) {
  return RezRunExport("RezContainerSetWEMCacheSettings", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return setPreferredCache(ctx, container, on); });
}
}
