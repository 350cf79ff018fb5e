#pragma once
// LogicalDriveSpec: a request to create or change a logical drive: its name,
// RAID level, stripe size, cache and task settings and its member chunks.

#include <vector>

#include "RaidLib/Util/ChunkSpec.h"
#include "RaidLib/Util/EnumRaidLevel.h"

STOR_NAMESPACE_BEGIN

class LogicalDriveSpec {
 public:
  LogicalDriveSpec();
  LogicalDriveSpec(EnumRaidLevel level, EnumStripeSize stripe, const char* name);

  // Every setting back to its default except blockSize.
  void reset(EnumRaidLevel level, EnumStripeSize stripe, const char* name);
  void reset();
  // At most 31 characters are kept; null gives the empty name.
  void setName(const char* name);
  void addChunk(unsigned long channelID, unsigned long deviceID, unsigned long long start, unsigned long long count,
                unsigned long group, EnumChunkType type);

  char name[32];
  std::vector<ChunkSpec> chunks;
  EnumRaidLevel raidLevel;
  EnumStripeSize stripeSize;
  int readCacheSetting;
  int writeCacheSetting;
  int vandrellPreferredSetting;
  int vandrellWriteCachePreferredSetting;
  int vandrellWriteCachePolicySetting;
  int initMethod;
  EnumPriorityLevel taskPriority;
  bool isVandrell;
  // Bytes per block of the member drives; set by whoever builds the request
  // (512 until then).
  unsigned int blockSize;
};

STOR_NAMESPACE_END
