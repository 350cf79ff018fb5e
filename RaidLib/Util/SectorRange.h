#pragma once
// SectorRange: a run of sectors of one logical drive, its start in two
// 64-bit parts; SectorCollection: a list of such runs.

#include <cstdint>
#include <vector>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class SectorRange {
 public:
  SectorRange() : logicalDrive(0), startLow(0), startHigh(0), count(0) {}
  SectorRange(uint64_t drive, uint64_t low, uint64_t high, uint64_t sectors)
      : logicalDrive(drive), startLow(low), startHigh(high), count(sectors) {}

  bool operator==(const SectorRange& other) const {
    return logicalDrive == other.logicalDrive && startLow == other.startLow && startHigh == other.startHigh &&
           count == other.count;
  }
  bool operator!=(const SectorRange& other) const { return !(*this == other); }

  uint64_t getLogicalDrive() const { return logicalDrive; }
  uint64_t getStartLow() const { return startLow; }
  uint64_t getStartHigh() const { return startHigh; }
  uint64_t getCount() const { return count; }

 private:
  uint64_t logicalDrive;
  uint64_t startLow;
  uint64_t startHigh;
  uint64_t count;
};
static_assert(sizeof(SectorRange) == 32, "SectorRange is four 64-bit values");

class SectorCollection {
 public:
  unsigned long getSectorRangeCount() const { return ranges.size(); }
  // A copy of the entry; the index must be below the count.
  SectorRange getSectorRange(unsigned long index) const { return ranges.at(index); }
  void addSectorRange(const SectorRange& range) { ranges.push_back(range); }

  // The same count and equal entries in order.
  bool operator==(const SectorCollection& other) const { return ranges == other.ranges; }
  bool operator!=(const SectorCollection& other) const { return !(*this == other); }

 private:
  std::vector<SectorRange> ranges;
};

STOR_NAMESPACE_END
