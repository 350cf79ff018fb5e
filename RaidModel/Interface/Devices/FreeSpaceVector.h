#pragma once
// FreeSpaceVector: the free extents of a hard drive with the largest one
// cached, and the best-fit search for a new chunk. An extent emptied by a
// subtraction stays in the list with length 0; a piece split off an extent is
// appended at the end, and readers of the list see this order.

#include <vector>

#include "RaidModel/Interface/Devices/FreeSpace.h"

STOR_NAMESPACE_BEGIN

class FreeSpaceVector {
 public:
  // One extent, start 0 and length all ones; the largest is (0, 0).
  FreeSpaceVector();

  // The list becomes the single extent (0, count), which is also the largest.
  void SetNumSectors(unsigned long long count);
  // Removes the sectors start .. start + count - 1 from the list.
  void SubtractUsedSpace(unsigned long long start, unsigned long long count);
  // Best fit: with count 0 the largest extent; otherwise the smallest extent
  // of at least count sectors (the first of equal ones), whole. (0, 0) when
  // none fits.
  void FindAdequate(unsigned long long& start, unsigned long long& count) const;

  const std::vector<FreeSpace>& getExtents() const { return extents; }
  const FreeSpace& getLargest() const { return largest; }

  std::vector<FreeSpace> extents;
  FreeSpace largest;

 private:
  void computeLargest();
};

STOR_NAMESPACE_END
