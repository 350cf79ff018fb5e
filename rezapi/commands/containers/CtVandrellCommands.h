#pragma once
// The SSD cache pool's container sub-command (254), whose parameter word 0
// selects the operation: drives added to and removed from the pool, the
// pool cleared, a logical drive's preferred-cache and SSD write-cache
// settings, the dirty-data query, the cache's features and the background
// consistency check. The container list (operation 13) is
// CT_GetVandrellContainerList (CtContainerRecords.h).

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

// The cache's features: flag word, a second word, the largest size the
// cache may reach.
struct VandrellFeatures {
  uint32_t flags;
  uint32_t word1;
  uint64_t maxSize;
};
static_assert(sizeof(VandrellFeatures) == 16, "the SSD cache's feature record");

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

constexpr uint32_t CT_WEM_SUPPORT_RRC_POOL = 254;

// Operations of the command (p0).
enum : uint32_t {
  VANDRELL_ADD_DRIVES = 1,
  VANDRELL_REMOVE_DRIVES = 2,
  VANDRELL_PREFERRED_ON = 3,
  VANDRELL_PREFERRED_OFF = 4,
  VANDRELL_WRITE_CACHE_2 = 8,
  VANDRELL_WRITE_CACHE_OFF = 9,
  VANDRELL_WRITE_CACHE_3 = 10,
  VANDRELL_DIRTY_DATA = 11,
  VANDRELL_FEATURES = 12,
  VANDRELL_CONTAINER_LIST = 13,
  VANDRELL_BACKGROUND_CHECK = 14
};

// The option bits that tell the cache's generations apart.
enum : uint32_t {
  OPTIONS3_VANDRELL_POOL = 1u << 6,   // a first-generation drive pool
  OPTIONS3_VANDRELL_DIRTY = 1u << 15, // dirty-data query, per-drive write-cache settings
  OPTIONS3_VANDRELL_3 = 1u << 17,     // generation 3.0
  CACHE_FEATURES_VANDRELL_WRITE = 1u << 9,
  ENABLED_FEATURES_VANDRELL = 1u << 18
};

constexpr uint32_t VANDRELL_ALL_CONTAINERS = 0xFFFFFFFFu;

// The drive list of the pool operations: word 0 zero, word 1 the number of
// drives, then their slice numbers.
constexpr uint32_t VANDRELL_DRIVE_LIST_SIZE = 1032;
constexpr uint32_t VANDRELL_MAX_DRIVES = 256;

// Whether the controller has a first-generation pool whose drives are added
// and removed one by one.
bool CT_HasFirstGenerationPool(const REZAPI_CONTEXT* ctx);
bool CT_HasVandrell3(const REZAPI_CONTEXT* ctx);

// Each answers 31 before sending when the controller lacks the operation and
// 91 when the drive list cannot be had; count is at most 256.
unsigned int CT_AddDriveToCachePool(REZAPI_CONTEXT* ctx, const uint32_t* slices, uint32_t count);
unsigned int CT_RemoveDriveFromCachePool(REZAPI_CONTEXT* ctx, const uint32_t* slices, uint32_t count);
unsigned int CT_ClearVandrellPool(REZAPI_CONTEXT* ctx);
unsigned int CT_StartVandrellBgCheck(REZAPI_CONTEXT* ctx);
// features is zeroed, then filled from the reply: 1, 6, 19 (null), 31.
unsigned int CT_GetVandrellFeatures(REZAPI_CONTEXT* ctx, VandrellFeatures* features);
// The first-generation pool's query: 639 dirty, 640 none.
unsigned int CT_HasDirtyData(REZAPI_CONTEXT* ctx);
// One container, or every one with 0xFFFFFFFF: 639, 640, 641.
unsigned int CT_HasDirtyData(REZAPI_CONTEXT* ctx, uint32_t container);
// setting 1 is off; 3 and the rest are the callers' to name. Refusals are
// thrown.
unsigned int CT_UpdateVandrellWriteCacheSettings(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t setting,
                                                 uint32_t policy);
unsigned int CT_UpdateWEMCacheSettings(REZAPI_CONTEXT* ctx, uint32_t container, int on);

STOR_NAMESPACE_END
