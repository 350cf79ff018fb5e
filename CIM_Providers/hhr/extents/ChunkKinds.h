#pragma once
// The chunk-kind masks of CommonFunctions::GetPDChunks and GetVDChunks.

#include <cstdint>

#include "CIM_Providers/hhr/HhrNamespace.h"

HHR_NAMESPACE_BEGIN

// Free space (ChunkType 2).
constexpr uint8_t kFreeExtents = 1;
// Chunks with a place in a group (GroupNum other than 65535).
constexpr uint8_t kGroupedChunks = 4;
// Grouped chunks and every ordinary chunk (ChunkType 1).
constexpr uint8_t kChunksOfLogicalDrives = 6;
// Spare chunks of no logical drive (ChunkType 3 without PoolId).
constexpr uint8_t kGlobalSpares = 8;
// Spare chunks without a group place (ChunkType 3, GroupNum 65535).
constexpr uint8_t kDedicatedSpares = 16;

HHR_NAMESPACE_END
