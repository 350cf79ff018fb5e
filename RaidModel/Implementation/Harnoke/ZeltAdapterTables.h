#pragma once
// Indexes of the tiering adapter's feature, adjustment and chunk tables. An
// entry is 1 when the driver reports the matching capability.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

enum EnumFeature {
  FeatCacheVolume = 1,
  FeatTierVolume = 2,
  FeatThinp = 3,
  FeatDedup = 4,
  FeatWTCache = 5,
  FeatWBCache = 6,
  FeatCompress = 7,
  FeatExpand = 8,
  FeatDataCache = 9,
  FeatUserStatType0 = 10,
  FeatUserStatType1 = 11,
  FeatMaxIndex = 12,
};

enum EnumSupportedAdjustment {
  AdjustKnobTune = 1,
  AdjustMaxMoveChunks = 2,
  AdjustMoveThreshold = 3,
  AdjustUserStatDisplay = 4,
  AdjustVolumeName = 5,
  AdjustPoolName = 6,
  AdjustPoolLevel = 7,
  AdjustMaxIndex = 8,
};

enum EnumSupportedChunk {
  ChunkSupported_4K = 1,
  ChunkSupported_64K = 2,
  ChunkSupported_128K = 3,
  ChunkSupported_256K = 4,
  ChunkSupported_512K = 5,
  ChunkSupported_1MB = 6,
  ChunkSupported_4MB = 7,
  ChunkSupported_16MB = 8,
  ChunkSupported_32MB = 9,
  ChunkMaxIndex = 10,
};

STOR_NAMESPACE_END
