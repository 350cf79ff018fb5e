#pragma once
// Sizes and levels the configuration playback rounds to and compares with.

#include "RaidLib/Util/AddrType.h"

STOR_NAMESPACE_BEGIN

// Requested sizes below this many sectors (20 MiB) are refused; 0 means that
// no size was requested.
constexpr BLOCK_T kSmallestRequest = 40960;
// Chunk sizes are whole multiples of this many sectors (64 KiB).
constexpr BLOCK_T kChunkAlignment = 128;
constexpr BLOCK_T kSectorsPerMiB = 2048;
// Without 64-bit addressing all chunks together stay below 2 TiB: at most
// this many MiB.
constexpr BLOCK_T kMaxMiBWithout64Bit = 2097151;
// The RAID level of a RAID volume, as the playback compares levels.
constexpr unsigned long kRaidVolumeLevel = 14;

STOR_NAMESPACE_END
