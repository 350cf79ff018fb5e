#pragma once
// The commands that build mirrors and promote a container: a mirror copy of a
// single-level volume (CT 26), of every member of a multilevel one (CT 27,
// with its MirrorCommand record), and promotion (CT 71).

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

constexpr uint32_t MIRROR_COMMAND_SIZE = 136;
constexpr uint32_t MIRROR_COMMAND_SLICES = 32;

// CT 27's payload: the volume, how many slices follow, and the slice that
// mirrors each of the volume's partitions, in partition order.
struct MirrorCommand {
  uint16_t container = 0;
  uint16_t sliceCount = 0;
  uint32_t reserved = 0;
  uint32_t slices[MIRROR_COMMAND_SLICES] = {};
};
static_assert(sizeof(MirrorCommand) == MIRROR_COMMAND_SIZE, "the mirror-generation record");

// Each checks the controller-wide partition limit first, then sends one
// command; on success the partition cache goes stale. Failures are thrown:
// 42 for a locked container, else 47 (mirrors); 11, 22 or 108 (promotion).
void CT_GenerateMirror(REZAPI_CONTEXT* ctx, uint32_t container, uint32_t slice);
void CT_GenerateMirror2(REZAPI_CONTEXT* ctx, const MirrorCommand* command);
void CT_Promote(REZAPI_CONTEXT* ctx, uint32_t container);

STOR_NAMESPACE_END
