#pragma once
// The snapshot creation command (CT 104).

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

constexpr uint32_t SNAPSHOT_REQUEST_SIZE = 28;

// Sends the 28-byte snapshot request: original, target, hidden container
// (where the target's storage lies), copy-on-write word (offset 12), second
// copy-on-write word (offset 16), signature (the split signature when 0) and
// the alternate-kind flag. Checks first that two more partitions fit. Throws
// 42 (locked), 245 (chunk size), 190 (controller memory), 472 (not supported)
// or 183; on success the partition cache goes stale.
void CT_MakeSnapshot(REZAPI_CONTEXT* ctx, uint32_t original, uint32_t target, uint32_t hidden, uint32_t cowWord2,
                     uint32_t cowWord, uint32_t signature, uint32_t alternateKind);

STOR_NAMESPACE_END
