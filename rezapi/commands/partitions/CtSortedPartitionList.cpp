// The sorted partition list: the controller's in-memory table and each
// drive's own table, laid out drive by drive and sector by sector with an
// entry for every stretch of free space, confirmed pairs merged.

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/partitions/CtPartitionCache.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/transport/RezApiFibDebugger.h"
#include "rezapi/os/trace/RezThrow.h"

// Each attempt gathers its sources into a working vector, places them slice by slice into an
// output vector, then trims and merges there. An element's kind steers the work: placing or
// absorbing an entry marks the working one PCE_PLACED, so later passes skip it. Device holds a
// slice number in the working vector and a device handle in placed copies, so the steps after
// layout compare handles. A Restart thrown during layout drops both vectors, and the whole build
// runs again from fresh controller data.
STOR_NAMESPACE_BEGIN

namespace {

using Elements = std::vector<REZ_PARTITION_CACHE_ELEMENT>;
using u64 = unsigned long long;

constexpr uint32_t kSliceTypeArray = 6;
constexpr unsigned kMaxRetries = 5;
// Counts the controller reports are bounded before they size anything.
constexpr uint32_t kMaxTableSize = 4096;
constexpr uint32_t kMaxSlices = 1024;
constexpr uint32_t kMaxDiskEntries = 30;

// The list starts over after a wait when two in-memory partitions sit in one
// place (a mirror being created).
struct Restart {};

// These kinds count as occupying sectors when free space is trimmed; PCE_NO_MBR and
// PCE_ON_CONTAINER do not.
bool isLive(uint32_t kind) { return kind == PCE_IN_MEMORY || kind == PCE_ON_DISK || kind == PCE_CONFIRMED; }

// The end is exclusive and must not lie below start, since the difference is unsigned: 100 to 150
// gives a count of 50.
REZ_PARTITION_CACHE_ELEMENT freeSpace(uint64_t start, uint64_t end, uint32_t device, bool noMbr) {
  REZ_PARTITION_CACHE_ELEMENT e;
  memset(&e, 0, sizeof e);
  e.partition.setSS64(start);
  e.partition.setSC64(end - start);
  e.partition.setDevice(device);
  e.setWord576(0xFFFFFFFFu);
  e.setKind(noMbr ? PCE_FREE_NO_MBR : PCE_FREE);
  return e;
}

bool readsMbr(REZAPI_CONTEXT* ctx, uint32_t slice, SliceMBR* mbr, bool log) {
  memset(mbr, 0, sizeof *mbr);
  int ok = CT_ReadMBR(ctx, slice, mbr->bytes);
  if (log) {
    RezDebugPrintf("CT_ReadMBR: CurrentSlice:%d [PartitionCount:%d REZCookie:%#x]", slice, mbr->PartitionCount(),
                   mbr->REZCookie());
  }
  return ok != 0 && mbr->REZCookie() == SLICE_MBR_COOKIE;
}

// Steps 2 and 3: the in-memory entries, then every drive's own entries.
Elements collectSources(REZAPI_CONTEXT* ctx, uint32_t age, uint32_t tableSize, uint32_t slices) {
  Elements table(tableSize);
  CT_GetPCEsForPartitionsInMemory(ctx, table.data(), static_cast<int>(tableSize));
  Elements working;
  working.reserve(tableSize + 1);
  // Slot 0 is skipped. The table position is stored as the index because entries lose it once the
  // unowned slots are dropped.
  for (uint32_t i = 1; i < tableSize; ++i) {
    REZ_PARTITION_CACHE_ELEMENT e = table[i];
    if (e.partition.OwnerId() == 0) continue;
    e.partition.setIndex(i);
    // A starting sector of 0 marks a partition that lies on a container; layout passes over it and
    // buildList appends it later.
    e.setKind(e.partition.SS64() == 0 ? PCE_ON_CONTAINER : PCE_IN_MEMORY);
    working.push_back(e);
  }
  for (uint32_t s = 0; s < slices; ++s) {
    SliceMBR mbr;
    if (!readsMbr(ctx, s, &mbr, true)) continue;
    const uint32_t count = std::min(mbr.PartitionCount(), kMaxDiskEntries);
    Elements disk(count);
    CT_GetPCEsForDiskPartitions(ctx, static_cast<int>(s), disk.data(), static_cast<int>(count));
    for (REZ_PARTITION_CACHE_ELEMENT& e : disk) {
      Partition& p = e.partition;
      // Entries with an age above the controller's configuration age are dropped, as are unowned
      // and zero-length ones.
      if (p.OwnerId() == 0 || p.Age() > age || p.SC64() == 0) continue;
      e.setKind(PCE_ON_DISK);
      p.setDevice(s);
      p.setSliceNumber(s);
      working.push_back(e);
    }
  }
  return working;
}

// Step 5 for one slice: its partitions in sector order with the free space
// between them.
void layOutSlice(REZAPI_CONTEXT* ctx, uint32_t slice, Elements& working, Elements& out, unsigned retry) {
  uint64_t size = 0, maxSize = 0, third = 0;
  uint32_t handle = 0, e = 0, type = 0;
  CT_GetSliceInfo(ctx, slice, &size, &maxSize, &third, &handle, &e, &type);
  const uint64_t sliceEnd = REZDATASTART + size;
  RezDebugPrintf(">>f1: CurrentSlice:%d", slice);
  RezDebugPrintf(">>f1: REZDATASTART:%llu SliceSize:%llu SliceEnd:%llu sliceType:%u", static_cast<u64>(REZDATASTART),
                 static_cast<u64>(size), static_cast<u64>(sliceEnd), type);
  // Other slice types add neither partitions nor free space, and their unplaced working entries do
  // not reach the list.
  if (type != kSliceTypeArray) return;
  SliceMBR mbr;
  const bool noMbr = !readsMbr(ctx, slice, &mbr, false);
  uint64_t nextFree = REZDATASTART;
  // Each pass handles one sector position. With an MBR and 1000 sectors, take partitions of 400 at
  // offsets 0 and 600 from REZDATASTART: pass one places the first, pass two adds 200 free
  // sectors, pass three places the second, and pass four finds nothing left and returns. Without
  // an MBR there is a single pass.
  do {
    bool looked = false;
    size_t placed = SIZE_MAX;  // index in out of this pass's last placement
    uint64_t leastStart = UINT64_MAX;
    for (REZ_PARTITION_CACHE_ELEMENT& w : working) {
      if (w.partition.Device() != slice || w.kind() == PCE_PLACED || w.kind() == PCE_ON_CONTAINER) continue;
      looked = true;
      if (w.partition.SS64() != nextFree) {
        if (w.partition.SS64() < leastStart) leastStart = w.partition.SS64();
        continue;
      }
      // A second entry at the same sector is folded into the copy placed earlier in this pass,
      // unless either is never merged. In-memory entries come first in working, so a disk entry
      // meets its in-memory twin here and not the reverse.
      if (placed != SIZE_MAX && !out[placed].partition.neverMerged() && !w.partition.neverMerged()) {
        REZ_PARTITION_CACHE_ELEMENT& last = out[placed];
        if (last.partition.SC64() == w.partition.SC64()) {
          if (last.kind() == PCE_IN_MEMORY && w.kind() == PCE_ON_DISK) {
            last.setKind(PCE_CONFIRMED);
          } else if (last.kind() == PCE_IN_MEMORY) {
            // Two in-memory entries match here. Starting from retry 0, attempts 0 to 4 restart,
            // and attempt 5 accepts the pair as confirmed so that the loop ends.
            if (retry < kMaxRetries) throw Restart{};
            last.setKind(PCE_CONFIRMED);
          }
        } else {
          RezDebugPrintf("CT_GetSortedPartitionList: WARNING: StartingSector=%llu, "
                         "SectorCounts=%llu and %llu\n",
                         static_cast<u64>(nextFree), static_cast<u64>(last.partition.SC64()),
                         static_cast<u64>(w.partition.SC64()));
          // With differing lengths the shorter one wins: 500 and 480 leave 480, and the next pass
          // starts 480 sectors on.
          last.partition.setSC64(std::min(last.partition.SC64(), w.partition.SC64()));
        }
        w.setKind(PCE_PLACED);
        continue;
      }
      REZ_PARTITION_CACHE_ELEMENT copy = w;
      copy.partition.setDevice(handle);
      copy.setWord576(0xFFFFFFFFu);
      // This kind also keeps the copy out of the later trim and merge steps, which look for other
      // kinds.
      if (noMbr) copy.setKind(PCE_NO_MBR);
      out.push_back(copy);
      placed = out.size() - 1;
      w.setKind(PCE_PLACED);
    }
    if (!looked) {
      // Nothing is left to place, so the rest of the slice is free. A drive with neither an MBR
      // nor partitions gets no entry.
      if (!(noMbr && nextFree == REZDATASTART) && nextFree < sliceEnd) {
        out.push_back(freeSpace(nextFree, sliceEnd, handle, noMbr));
      }
      return;
    }
    if (placed == SIZE_MAX) {
      // Nothing starts here: free space up to the next partition. Entries that
      // overlap what is already laid out cannot be placed; the slice ends.
      if (nextFree >= sliceEnd || leastStart == UINT64_MAX || leastStart <= nextFree) return;
      out.push_back(freeSpace(nextFree, leastStart, handle, noMbr));
    }
    RezDebugPrintf("nextFreeSector:%llu for slice:%u", static_cast<u64>(nextFree), slice);
    // The last element is either the free stretch just added or this pass's latest placed copy, so
    // its length is the step to the next position.
    nextFree += out.back().partition.SC64();
    RezDebugPrintf("updating to: nextFreeSector:%llu", static_cast<u64>(nextFree));
  } while (!noMbr && nextFree <= sliceEnd);
}

// Step 7: free space that starts inside a partition begins where it ends.
void trimFreeSpace(Elements& out) {
  for (REZ_PARTITION_CACHE_ELEMENT& f : out) {
    if (!f.isFree()) continue;
    const uint64_t start = f.partition.SS64();
    uint64_t overlap = 0;
    for (const REZ_PARTITION_CACHE_ELEMENT& p : out) {
      if (&p == &f || !isLive(p.kind()) || p.partition.Device() != f.partition.Device()) continue;
      const uint64_t s = p.partition.SS64();
      const uint64_t end = s + p.partition.SC64();
      // The longest overlap counts. Free space at 1000 for 500 sectors and a partition from 900 to
      // 1200 overlap by 200, leaving free space at 1200 for 300.
      if (s <= start && start < end) overlap = std::max(overlap, end - start);
    }
    // An overlap equal to the whole stretch leaves a count of 0, which the erase below removes; a
    // longer one leaves the stretch unchanged.
    if (overlap != 0 && overlap <= f.partition.SC64()) {
      f.partition.setSS64(start + overlap);
      f.partition.setSC64(f.partition.SC64() - overlap);
    }
  }
  out.erase(std::remove_if(out.begin(), out.end(),
                           [](const REZ_PARTITION_CACHE_ELEMENT& e) { return e.isFree() && e.partition.SC64() == 0; }),
            out.end());
}

// Step 9: an in-memory partition that a drive's own table repeats is confirmed.
void mergeConfirmed(Elements& out) {
  // Layout pairs entries by sector and length alone; this search also needs the same primary
  // container, and it reaches pairs that layout kept apart as never merged.
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i].kind() != PCE_IN_MEMORY) continue;
    const Partition& a = out[i].partition;
    for (size_t j = 0; j < out.size(); ++j) {
      const Partition& b = out[j].partition;
      if (j == i || out[j].kind() != PCE_ON_DISK || b.Device() != a.Device() || b.SS64() != a.SS64() ||
          b.PrimaryContainer() != a.PrimaryContainer() || b.SC64() != a.SC64()) {
        continue;
      }
      out[i].setKind(PCE_CONFIRMED);
      out.erase(out.begin() + static_cast<long>(j));
      // Erasing an earlier element moves the confirmed one down. With i at 5 and j at 2 it now
      // sits at 4, so i steps back and the loop goes on with the element after it.
      if (j < i) --i;
      break;
    }
  }
}

Elements buildList(REZAPI_CONTEXT* ctx, unsigned retry) {
  const uint32_t age = CT_GetConfigAge(ctx);
  const uint32_t tableSize = std::min(CT_GetPartitionTableSize(ctx), kMaxTableSize);
  RezDebugPrintf("CT_GetPartitionTableSize:%d", tableSize);
  const uint32_t slices = std::min(CT_GetSliceCount(ctx), kMaxSlices);
  RezDebugPrintf("CT_GetSliceCount:%d", slices);
  Elements working = collectSources(ctx, age, tableSize, slices);
  Elements out;
  out.reserve(working.size() + 10);
  for (uint32_t s = 0; s < slices; ++s) layOutSlice(ctx, s, working, out, retry);
  // Partitions on containers follow all the slices. Only those of primary type 8 have their Device
  // turned from a slice number into a handle.
  for (const REZ_PARTITION_CACHE_ELEMENT& w : working) {
    if (w.kind() != PCE_ON_CONTAINER) continue;
    REZ_PARTITION_CACHE_ELEMENT copy = w;
    if (copy.partition.PrimaryType() == 8) {
      uint32_t handle = 0;
      CT_GetSliceInfo(ctx, copy.partition.Device(), nullptr, nullptr, nullptr, &handle, nullptr, nullptr);
      copy.partition.setDevice(handle);
    }
    memset(copy.block424(), 0, 152);
    copy.setWord576(0xFFFFFFFFu);
    out.push_back(copy);
  }
  trimFreeSpace(out);
  mergeConfirmed(out);
  return out;
}

}  // namespace

// The caller owns the returned malloc block and must release it with free. An empty list gives
// null and a count of 0. The retry argument is the first attempt number, so passing 5 or more
// rules out restarts.
REZ_PARTITION_CACHE_ELEMENT* CT_GetSortedPartitionList(REZAPI_CONTEXT* ctx, unsigned int* count, unsigned int retry) {
  RezApiEntryExit trace("2TB: CT_GetSortedPartitionList");
  *count = 0;
  Elements list;
  for (unsigned attempt = retry;; ++attempt) {
    try {
      list = buildList(ctx, attempt);
      break;
    } catch (Restart) {
      RezDebugPrintf("CT_GetSortedPartitionList: WARNING: Matching in-memory partitions, probably from mirror create.\n");
      faos_Sleep(200);
    }
  }
  if (list.empty()) return nullptr;
  auto* out = static_cast<REZ_PARTITION_CACHE_ELEMENT*>(malloc(list.size() * sizeof(REZ_PARTITION_CACHE_ELEMENT)));
  if (out == nullptr) faos_Throw(REZ_STS_CT_NO_MEMORY, "CT_GetSortedPartitionList");
  memcpy(out, list.data(), list.size() * sizeof(REZ_PARTITION_CACHE_ELEMENT));
  *count = static_cast<unsigned int>(list.size());
  return out;
}

STOR_NAMESPACE_END
