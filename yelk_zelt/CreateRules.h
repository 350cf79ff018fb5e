#pragma once
// Limits, size conversions and refusals that the three CREATE forms share.

#include "RaidLib/Util/AddrType.h"
#include "RaidLib/Util/VirtualPoolSpec.h"

constexpr size_t kMaxNameLength = 31;
constexpr size_t kMaxDescriptionLength = 63;
constexpr unsigned int kMaxPools = 4;
constexpr unsigned int kMaxVolumes = 2;
constexpr size_t kMaxPoolDevices = 8;
constexpr BLOCK_T kSectorsPerGB = 2097152;
// A volume holds at most this many chunks of its Tier 0 pool.
constexpr BLOCK_T kMaxVolumeChunks = 33554432;

extern const char* const kUnderOneGBMessage;

double gigabytesOfSectors(BLOCK_T sectors);
// A size word in GB: digits with at most one '.', at least one digit, and a
// value whose sectors can be counted.
bool isPlainDecimalSize(const char* text);
// Writes the size refusal and answers true when `sectors` pass the largest
// volume that chunks of `chunkSize` sectors allow.
bool refuseAboveLargestVolume(BLOCK_T sectors, BLOCK_T chunkSize);
// Writes the offline refusal and answers true for an offline pool.
bool refuseOfflinePool(const zelt::VirtualPoolSpec& pool);
