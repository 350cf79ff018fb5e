/*
 * Holds the settings and member chunks of one logical-drive request. Both constructors and the
 * short reset go through the full reset, so the defaults stand in one place, and chunks then
 * accumulate in call order.
 */
#include "RaidLib/Util/LogicalDriveSpec.h"

#include <cstring>

STOR_NAMESPACE_BEGIN

LogicalDriveSpec::LogicalDriveSpec() : blockSize(512) { reset(); }

LogicalDriveSpec::LogicalDriveSpec(EnumRaidLevel level, EnumStripeSize stripe, const char* nameIN) : blockSize(512) {
  reset(level, stripe, nameIN);
}

void LogicalDriveSpec::reset() { reset(RAID_UNKNOWN, static_cast<EnumStripeSize>(1), ""); }

void LogicalDriveSpec::reset(EnumRaidLevel level, EnumStripeSize stripe, const char* nameIN) {
  // A reused request must not carry over the member chunks of the previous one.
  chunks.clear();
  raidLevel = level;
  stripeSize = stripe;
  setName(nameIN);
  readCacheSetting = 2;
  writeCacheSetting = 2;
  initMethod = 0;
  taskPriority = PRIORITY_HIGH;
  vandrellPreferredSetting = 2;
  vandrellWriteCachePreferredSetting = 2;
  vandrellWriteCachePolicySetting = 0;
  isVandrell = false;
}

void LogicalDriveSpec::setName(const char* nameIN) {
  // Zeroing all 32 bytes and copying at most 31 keeps the last byte zero, so the name is
  // terminated even when cut.
  std::memset(name, 0, sizeof(name));
  if (nameIN == nullptr) return;
  std::strncpy(name, nameIN, sizeof(name) - 1);
}

void LogicalDriveSpec::addChunk(unsigned long channelID, unsigned long deviceID, unsigned long long start,
                                unsigned long long count, unsigned long group, EnumChunkType type) {
  chunks.push_back(ChunkSpec(channelID, deviceID, start, count, group, type));
}

STOR_NAMESPACE_END
