#pragma once
// The fields of the statistics block that the XML and CSV renderings share:
// the histograms of a logical-drive or physical-drive entry (bucket names,
// XML element and attribute prefix, CSV label prefix, entry offset) and the
// cache counters of a logical-drive entry in the 3.0 and 2.0 layouts.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "RaidModel/Implementation/Qel/Stats/QelAdapterStatsBlock.h"

STOR_NAMESPACE_BEGIN

struct QelStatsHistogram {
  const char* xmlElement;  // "<interCmdTime "
  const char* xmlPrefix;   // "cmdTime"
  const char* csvPrefix;   // "interCmdTime"
  const char* const* xmlBuckets;
  const char* const* csvBuckets;
  size_t buckets;
  uint32_t offset;  // of the first u64 counter in the entry
};

// Logical-drive histograms.
extern const QelStatsHistogram kQelInterCmdTime;
extern const QelStatsHistogram kQelInterReadCmdTime;
extern const QelStatsHistogram kQelInterWriteCmdTime;
extern const QelStatsHistogram kQelReadCompletionTime;
extern const QelStatsHistogram kQelWriteCompletionTime;
extern const QelStatsHistogram kQelReadDisplacement;
extern const QelStatsHistogram kQelWriteDisplacement;
extern const QelStatsHistogram kQelReadSize;
extern const QelStatsHistogram kQelWriteSize;
// Physical-drive histograms (3.0 with flags 1).
extern const QelStatsHistogram kQelPhysicalReadCompletionTime;
extern const QelStatsHistogram kQelPhysicalWriteCompletionTime;

// One cache counter: u64 (wide) or u32; csvName when the CSV label differs.
struct QelStatsField {
  const char* name;
  uint32_t offset;
  bool wide;
  const char* csvName;
};

// The entries of a constant table, for range-for. The tables are constant
// static storage with nothing to destroy: a thread that the process's end
// leaves inside a statistics call still finds them.
template <typename T>
struct QelStatsTable {
  const T* first;
  size_t count;
  constexpr const T* begin() const { return first; }
  constexpr const T* end() const { return first + count; }
  constexpr size_t size() const { return count; }
};

// One element of the cache statistics: its opening text and its counters.
struct QelStatsCacheGroup {
  const char* opening;
  QelStatsTable<QelStatsField> fields;
};

// The cache counters of a logical-drive entry in the block's layout (3.0 or
// 2.0; none for other versions).
QelStatsTable<QelStatsCacheGroup> qelStatsCacheGroups(const QelStatsBlock& block);

// The counters of one entry, in group order; sums of several entries wrap
// as their fields do.
std::vector<uint64_t> qelStatsCacheValues(const QelStatsBlock& block, uint64_t entry);
void qelStatsAddCacheValues(const QelStatsBlock& block, std::vector<uint64_t>& sums,
                            const std::vector<uint64_t>& values);

// The histograms of a logical-drive entry in output order, for the block's
// version and the section's flags.
std::vector<const QelStatsHistogram*> qelStatsLogicalHistograms(const QelStatsBlock& block,
                                                                const RezStatsSection& section);

STOR_NAMESPACE_END
