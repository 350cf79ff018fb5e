/*
 * Exercises FreeSpaceVector, the list of free sector ranges on a drive. A list starts as one
 * extent, SetNumSectors gives it the drive's size, and each SubtractUsedSpace call then trims,
 * empties or splits extents. FindAdequate searches what remains for the smallest extent that fits
 * a request, and a request of 0 yields the largest one. Extents are compared in stored order,
 * which is not always sector order.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "RaidModel/Interface/Devices/FreeSpaceVector.h"

using namespace STORLIB_NS;

namespace {

using Span = std::pair<uint64_t, uint64_t>;
using Extents = std::vector<Span>;

Extents extentsOf(const FreeSpaceVector& list) {
  Extents out;
  for (const FreeSpace& e : list.getExtents()) out.emplace_back(e.startSector, e.numSectors);
  return out;
}

// FindAdequate uses count as both input and output: it goes in as the wanted size and comes back
// as the full length of the chosen extent. The 99 shows that start is overwritten even when
// nothing fits.
Span find(const FreeSpaceVector& list, unsigned long long want) {
  unsigned long long start = 99, count = want;
  list.FindAdequate(start, count);
  return Span(start, count);
}

}  // namespace

TEST(FreeSpaceVector, NewListOffersNothing) {
  FreeSpaceVector list;
  EXPECT_EQ(extentsOf(list), (Extents{{0, UINT64_MAX}}));
  EXPECT_EQ(find(list, 1), Span(0, 0));  // the all-ones extent is never chosen
  EXPECT_EQ(find(list, 0), Span(0, 0));
  list.SubtractUsedSpace(5, 0);  // a zero-length range changes nothing, not even the largest
  EXPECT_EQ(find(list, 0), Span(0, 0));
}

TEST(FreeSpaceVector, ReservesAndAChunkOnAThousandSectorDrive) {
  FreeSpaceVector list;
  // The size comes first, as the subtractions cut into this one extent: (0,1000) becomes (16,984),
  // then (16,952), and the range 100 to 199 splits it into (16,84) and (200,768).
  list.SetNumSectors(1000);
  list.SubtractUsedSpace(0, 16);
  list.SubtractUsedSpace(1000 - 32, 32);
  list.SubtractUsedSpace(100, 100);
  EXPECT_EQ(extentsOf(list), (Extents{{16, 84}, {200, 768}}));
  // 84 still fits the first extent exactly, 100 needs the second, 800 fits neither and gives
  // (0,0), and 0 asks for the largest.
  const std::pair<unsigned long long, Span> cases[] = {
      {50, {16, 84}}, {84, {16, 84}}, {100, {200, 768}}, {800, {0, 0}}, {0, {200, 768}},
  };
  for (const auto& c : cases) EXPECT_EQ(find(list, c.first), c.second) << c.first;
}

TEST(FreeSpaceVector, SubtractionKeepsEmptiedEntriesAndAppendsSplits) {
  struct Case {
    std::vector<Span> used;
    Extents expected;
    Span largest;
  };
  // Each case starts from (0,100). In the last one the end, 10 + UINT64_MAX, would wrap round to 9
  // in 64 bits, yet the range must still cut everything from sector 10 on. Where two extents are
  // equally long, the earlier one counts as the largest.
  const Case cases[] = {
      {{{0, 100}}, {{0, 0}}, {0, 0}},                       // whole extent
      {{{0, 10}}, {{10, 90}}, {10, 90}},                    // front
      {{{90, 50}}, {{0, 90}}, {0, 90}},                     // back, running past the end
      {{{40, 20}}, {{0, 40}, {60, 40}}, {0, 40}},           // inside: split appended
      {{{40, 20}, {0, 40}}, {{0, 0}, {60, 40}}, {60, 40}},  // emptied entry stays first
      {{{40, 20}, {70, 10}}, {{0, 40}, {60, 10}, {80, 20}}, {0, 40}},
      {{{200, 10}}, {{0, 100}}, {0, 100}},       // past the extent
      {{{10, UINT64_MAX}}, {{0, 10}}, {0, 10}},  // end beyond the last sector
  };
  for (const Case& c : cases) {
    FreeSpaceVector list;
    list.SetNumSectors(100);
    for (const auto& range : c.used) list.SubtractUsedSpace(range.first, range.second);
    EXPECT_EQ(extentsOf(list), c.expected);
    EXPECT_EQ(Span(list.getLargest().startSector, list.getLargest().numSectors), c.largest);
  }
}

TEST(FreeSpaceVector, BestFitTakesTheFirstOfEqualExtentsAndSkipsEmptiedOnes) {
  FreeSpaceVector list;
  list.SetNumSectors(100);
  list.SubtractUsedSpace(10, 10);  // (0,10) (20,80)
  list.SubtractUsedSpace(30, 10);  // (0,10) (20,10) (40,60)
  list.SubtractUsedSpace(0, 10);   // (0,0) (20,10) (40,60)
  // The emptied entry at the front is shorter than any request and must not be returned, even
  // though it is the smallest.
  EXPECT_EQ(find(list, 1), Span(20, 10));
  EXPECT_EQ(find(list, 10), Span(20, 10));
  EXPECT_EQ(find(list, 11), Span(40, 60));
  EXPECT_EQ(find(list, 61), Span(0, 0));

  FreeSpaceVector twins;
  twins.SetNumSectors(30);
  twins.SubtractUsedSpace(10, 10);  // (0,10) (20,10)
  EXPECT_EQ(find(twins, 5), Span(0, 10));
  // With two extents of 10 sectors, the request for the largest also settles on the first.
  EXPECT_EQ(find(twins, 0), Span(0, 10));
}
