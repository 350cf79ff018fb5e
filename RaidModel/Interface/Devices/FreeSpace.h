#pragma once
// FreeSpace: one free extent of a hard drive, in sectors.

#include <cstdint>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class FreeSpace {
 public:
  FreeSpace() : startSector(0), numSectors(UINT64_MAX) {}
  FreeSpace(unsigned long long start, unsigned long long count) : startSector(start), numSectors(count) {}

  uint64_t startSector;
  uint64_t numSectors;
};

STOR_NAMESPACE_END
