/*
 * Tracks free sectors by cutting used ranges out of a list of extents, then picks an extent for a
 * requested size. Each non-empty subtraction ends by recomputing the cached largest extent, which
 * FindAdequate() returns for a count of 0.
 */
#include "RaidModel/Interface/Devices/FreeSpaceVector.h"

#include <cstddef>

STOR_NAMESPACE_BEGIN

FreeSpaceVector::FreeSpaceVector() : extents(1, FreeSpace()), largest(0, 0) {}

void FreeSpaceVector::SetNumSectors(unsigned long long count) {
  extents.assign(1, FreeSpace(0, count));
  largest = FreeSpace(0, count);
}

void FreeSpaceVector::SubtractUsedSpace(unsigned long long start, unsigned long long count) {
  if (count == 0) return;
  // A range running past the last sector ends there instead of wrapping.
  const uint64_t last = count - 1 > UINT64_MAX - start ? UINT64_MAX : start + count - 1;
  // Indexes, not iterators: a split appends to the list.
  for (std::size_t i = 0; i < extents.size(); ++i) {
    FreeSpace& e = extents[i];
    // Skipping empty extents also keeps the end calculation below from wrapping under zero.
    if (e.numSectors == 0) continue;
    const uint64_t eLast = e.startSector + e.numSectors - 1;
    if (start > eLast) continue;
    if (start <= e.startSector) {
      if (last >= eLast) {
        e = FreeSpace(0, 0);
      } else if (last >= e.startSector) {
        // Front cut: removing 80..119 from (100, 50) leaves (120, 30).
        e = FreeSpace(last + 1, eLast - last);
      }
      continue;
    }
    if (last >= eLast) {
      e.numSectors = start - e.startSector;
      continue;
    }
    // The range lies inside the extent: keep the front, append the back.
    e.numSectors = start - e.startSector;
    // Removing 40..59 from (0, 100) leaves (0, 40) and appends (60, 40). The append may
    // reallocate, so e must not be used afterwards.
    extents.push_back(FreeSpace(last + 1, eLast - last));
    break;
  }
  computeLargest();
}

void FreeSpaceVector::computeLargest() {
  largest = FreeSpace(0, 0);
  for (const FreeSpace& e : extents) {
    if (e.numSectors > largest.numSectors) largest = e;
  }
}

void FreeSpaceVector::FindAdequate(unsigned long long& start, unsigned long long& count) const {
  if (count == 0) {
    start = largest.startSector;
    count = largest.numSectors;
    return;
  }
  const uint64_t want = count;
  const FreeSpace* best = nullptr;
  for (const FreeSpace& e : extents) {
    // A length of all ones, as the constructor sets, is never offered as a fit.
    if (e.numSectors == UINT64_MAX || e.numSectors < want) continue;
    if (best == nullptr || e.numSectors < best->numSectors) best = &e;
  }
  start = best != nullptr ? best->startSector : 0;
  count = best != nullptr ? best->numSectors : 0;
}

STOR_NAMESPACE_END
