#pragma once
// The controller's spare (failover) commands: assign a drive's slice as a
// spare of a container or as a global spare, clear it, and list the spares
// of a container or the global ones.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

enum : uint32_t {
  // The container word that stands for the global spares.
  FAILOVER_GLOBAL = 0x80000000u,
  // What controllers without the global word take in its place.
  FAILOVER_GLOBAL_OLD = 99,
  // A clear for this container sends nothing.
  FAILOVER_NO_CONTAINER = 100,
  FAILOVER_SLOTS = 64
};

enum : unsigned int { REZ_STS_SPARE_ASSIGN_FAILED = 49, REZ_STS_SPARE_LIST_FAILED = 50 };

// The reply of the listing: an entry count, then 64 slice numbers. The
// count comes from the controller and may exceed the slots.
struct FailoverSlices {
  uint32_t count;
  int32_t slices[FAILOVER_SLOTS];
  // The entries that are really there: the count, at most 64.
  uint32_t listed() const { return count < FAILOVER_SLOTS ? count : FAILOVER_SLOTS; }
};
static_assert(sizeof(FailoverSlices) == 260, "count and 64 slices");

// Each throws 49 (610 when the drive carries metadata of an old form) when
// the controller refuses, and transport failures.
void CT_AssignFailover(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t slice);
void CT_ClearFailover(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t slice);
// Throws 50 when the controller cannot list them.
void CT_GetFailover(REZAPI_CONTEXT* ctx, uint32_t container, FailoverSlices* slices);

STOR_NAMESPACE_END
