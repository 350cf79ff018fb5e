// The controller path of the spare export, for controllers with the
// logical/physical device commands: the global spares are those the
// controller's device configuration flags.

#include <algorithm>
#include <vector>

#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/devices/CtQelIoAdapterConfig.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/devices/RezFailoverSpace.h"

STOR_NAMESPACE_BEGIN

namespace {

// Byte offset in the raw device record; the spare flag is bit 2 of that byte, mask 0x04.
constexpr size_t PHYDEV_FLAGS = 68;
constexpr uint8_t PHYDEV_GLOBAL_SPARE = 1u << 2;

// Kind 1 becomes 0, kinds 2 to 4 stay as they are, and any other value, 0 included, becomes 1.
// RezSetDeviceLocation applies the same mapping, so the two must change together.
uint32_t locationKindOf(uint8_t kind) {
  switch (kind) {
    case 1:
      return 0;
    case 2:
    case 3:
    case 4:
      return kind;
    default:
      return 1;
  }
}

// The global spares, in the order of the device configuration, at most
// the caller's count of them.
unsigned int listGlobalFromConfig(REZAPI_CONTEXT* ctx, unsigned int* count, REZ_STORAGE_DEVICE* devices) {
  // Saved first because *count is both the room offered and the number returned.
  const unsigned int room = *count;
  unsigned int taken = 0;
  if (ctx->pQelIoConfig != nullptr) {
    for (const auto& phyDev : ctx->pQelIoConfig->phyDevs) {
      // The limit holds even when devices is null: with three spares and a count of 2 the answer
      // is 2, so a caller that only wants the number must pass a large enough count.
      if (taken >= room) break;
      if ((phyDev->bytes[PHYDEV_FLAGS] & PHYDEV_GLOBAL_SPARE) == 0) continue;
      if (devices != nullptr) {
        // Only the four address words are written; the remaining words of the caller's record keep
        // their contents.
        REZ_STORAGE_DEVICE& record = devices[taken];
        record.word[REZ_DEVICE_LOCATION_KIND] = locationKindOf(phyDev->locationKind());
        record.word[REZ_DEVICE_BUS] = phyDev->bus();
        record.word[REZ_DEVICE_TARGET] = phyDev->target();
        record.word[REZ_DEVICE_LUN] = phyDev->lun();
      }
      ++taken;
    }
  }
  *count = taken;
  return REZ_STS_SUCCESS;
}

unsigned int listOnController(REZAPI_CONTEXT* ctx, uint32_t uniqueId, unsigned int action, unsigned int* count,
                              REZ_STORAGE_DEVICE* devices) {
  const unsigned int m = failoverListRoom(*count);
  std::vector<REZ_STORAGE_DEVICE> local(m);
  unsigned int k = m;
  // k goes in as the room of the local list and comes back as the number of spares, which may
  // exceed what the caller can hold.
  const unsigned int status = failoverOnController(ctx, uniqueId, action, &k, local.data(), false);
  const unsigned int room = *count;
  *count = k;
  // By now *count holds the number needed. With room for 2 and 5 spares, the caller gets 5 and
  // this status, nothing is copied, and it can call again with a larger array.
  if (k > room && devices != nullptr) return REZ_STS_BUFFER_TOO_SMALL;
  if (devices == nullptr) return REZ_STS_SUCCESS;
  // k is no larger than the caller's room at this point, and the second bound keeps the copy
  // inside the local list.
  std::copy(local.begin(), local.begin() + std::min(k, m), devices);
  return status;
}

}  // namespace

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" {

REZ_EXPORT unsigned int RezNewFailoverSpace(void* handle, unsigned int* container, unsigned int action,
                                            unsigned int* count, REZ_STORAGE_DEVICE* devices) {
  return RezRunExport(
      "RezNewFailoverSpace", handle, RezAccessClass::Query, REZ_FRAME_FULL, [&](REZAPI_CONTEXT* ctx) -> unsigned int {
        if (count == nullptr) return REZ_STS_BAD_PARAMETER;
        uint32_t uniqueId = 0;
        if (container != nullptr) {
          const tag_REZ_CONTAINER reference{*container, 0, 0};
          failoverRefuseSnapshot(ctx, &reference);
          // Without a container, or when its serial number can't be fetched, the actions run with
          // an ID of 0.
          if (CT_GetContainerSerialNumber(ctx, *container, &uniqueId) != REZ_STS_SUCCESS) uniqueId = 0;
        }
        switch (action) {
          case REZ_FO_ASSIGN_DEDICATED:
          case REZ_FO_REMOVE_DEDICATED:
          case REZ_FO_ASSIGN_GLOBAL:
          case REZ_FO_REMOVE_GLOBAL:
            return failoverOnController(ctx, uniqueId, action, count, devices, false);
          case REZ_FO_SET_CANDIDATE:
          case REZ_FO_CLEAR_CANDIDATE:
            return failoverCandidateMarks(ctx, action, *count, failoverListRoom(*count), devices);
          case REZ_FO_LIST_GLOBAL:
            // Answered from the cached configuration alone; the other actions go through the
            // shared failover functions.
            return listGlobalFromConfig(ctx, count, devices);
          default:
            return listOnController(ctx, uniqueId, action, count, devices);
        }
      });
}

}
