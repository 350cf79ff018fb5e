/*
 * Describes the drive entries as constant tables, so that the XML and CSV renderers take names,
 * order and offsets from one place. The version of the block selects the cache groups, and version
 * and section flags together select the logical-drive histograms. Cache values travel as one flat
 * vector in group order; producing, summing and printing them all repeat the same walk, so a table
 * change reaches each of them. The offsets count from the start of an entry, not of the block.
 */
#include "RaidModel/Implementation/Qel/Stats/QelAdapterStatsFields.h"

STOR_NAMESPACE_BEGIN

namespace {

// 17 names for 17 u64 counters, 136 bytes. From offset 8 they end at 144, where the read
// completion times begin.
const char* const kInterBuckets[] = {"Usec16",  "Usec64",   "Usec256", "Usec1K", "Usec4K", "Usec16K",
                                     "Usec64K", "Usec256K", "Usec1M",  "Sec2",   "Sec8",   "Sec32",
                                     "Sec128",  "Sec512",   "Sec2K",   "Sec8K",  "Sec32K"};
// The histograms take their bucket count from this table, so the CSV table below must keep the
// same length: a shorter one would be read past its end.
const char* const kCompletionXmlBuckets[] = {"Usec64",   "Usec128",  "Usec256",  "Usec512", "Usec1K",
                                             "Usec2K",   "Usec4K",   "Usec8K",   "Usec16K", "Usec32K",
                                             "Usec64K",  "Usec128K", "Usec256K", "Usec512K", "Usec1M"};
// Names the same 15 counters as the XML table. The first eleven names agree; from the twelfth on
// the two outputs use different ones.
const char* const kCompletionCsvBuckets[] = {"Usec64",  "Usec128", "Usec256", "Usec512", "Usec1K",
                                             "Usec2K",  "Usec4K",  "Usec8K",  "Usec16K", "Usec32K",
                                             "Usec64K", "Usec1M",  "Usec2M",  "Usec5M",  "Usec10M"};
// 22 names, 176 bytes of counters: the read histogram runs from 384 to 560 and the write histogram
// from there to 736.
const char* const kDisplacementBuckets[] = {"0",   "1",   "4",  "16", "64",  "256",  "1K",   "4K",
                                            "16K", "64K", "256K", "1M", "4M", "16M", "64M", "256M",
                                            "1G",  "4G",  "16G", "64G", "256G", "1T"};
// 12 names, 96 bytes of counters: reads run from 736 to 832 and writes to 928, where the drive's
// own totals start.
const char* const kSizeBuckets[] = {"1", "2", "4", "8", "16", "32", "64", "128", "256", "512", "1K", "2K"};

// Takes the array by reference, so the length is deduced at compile time and a plain pointer does
// not compile.
template <size_t N>
constexpr size_t count(const char* const (&)[N]) {
  return N;
}

// The cache counters, constant tables (see QelStatsTable).
constexpr QelStatsField kUncachedFields[] = {{"uncachedReads", 976, true, nullptr},
                                             {"uncachedWrites", 984, true, nullptr}};
// Six u64 counters from 992 up to 1040. Both layouts share them, so an offset changed here changes
// the 3.0 and the 2.0 output.
constexpr QelStatsField kDramFields[] = {{"dramFullHitReads", 992, true, nullptr},
                                         {"dramWaitHitReads", 1000, true, nullptr},
                                         {"dramHybridHitReads", 1008, true, nullptr},
                                         {"dramCacheWrites", 1016, true, nullptr},
                                         {"dramFlushWaitWrites", 1024, true, nullptr},
                                         {"dramCacheFlushes", 1032, true, nullptr}};
// Ten u64 counters from 1040 are followed by two u32 counters at 1120 and 1124. The wide flag must
// match the layout, since a u32 read as wide would take in its neighbour.
constexpr QelStatsField kSsdFieldsV3[] = {{"ssdHitReads", 1040, true, nullptr},
                                          {"ssdHitWrites", 1048, true, nullptr},
                                          {"ssdPageUpdates", 1056, true, nullptr},
                                          {"ssdPageDirectAllocations", 1064, true, nullptr},
                                          {"ssdInvalidationsReplace", 1072, true, nullptr},
                                          {"ssdInvalidationsRWBalance", 1080, true, nullptr},
                                          {"ssdInvalidationsFSW", 1088, true, nullptr},
                                          {"ssdInvalidationsOther", 1096, true, nullptr},
                                          {"ssdFetches", 1104, true, nullptr},
                                          {"ssdFlushes", 1112, true, nullptr},
                                          {"ssdCacheValidPages", 1120, false, "CacheValidPages"},
                                          {"ssdCacheDirtyPages", 1124, false, nullptr}};
// Ten u32 counters from 1128 to 1164, ending at 1168, where the 3.0 write inter-command histogram
// begins.
constexpr QelStatsField kSsdHitsV3[] = {{"ssdpageshit0", 1128, false, nullptr},
                                        {"ssdpageshit1", 1132, false, nullptr},
                                        {"ssdpageshit2to3", 1136, false, nullptr},
                                        {"ssdpageshit4to7", 1140, false, nullptr},
                                        {"ssdpageshit8to15", 1144, false, nullptr},
                                        {"ssdpageshit16to31", 1148, false, nullptr},
                                        {"ssdpageshit32to63", 1152, false, nullptr},
                                        {"ssdpageshit64to127", 1156, false, nullptr},
                                        {"ssdpageshit128to255", 1160, false, nullptr},
                                        {"ssdpageshit256plus", 1164, false, nullptr}};
// Not a subset of the 3.0 table: 1048 is not read, and from 1064 on the same offset means another
// counter. There ssdInvalidationsReplace stands in 2.0 and ssdPageDirectAllocations in 3.0.
constexpr QelStatsField kSsdFieldsV2[] = {{"ssdHitReads", 1040, true, nullptr},
                                          {"ssdPageUpdates", 1056, true, nullptr},
                                          {"ssdInvalidationsReplace", 1064, true, nullptr},
                                          {"ssdInvalidationsRWBalance", 1072, true, nullptr},
                                          {"ssdInvalidationsLargeWrite", 1080, true, nullptr},
                                          {"ssdInvalidationsOther", 1088, true, nullptr},
                                          {"ssdFetches", 1096, true, nullptr},
                                          {"ssdCacheValidPages", 1104, false, "CacheValidPages"}};
// Starts at 1108, right after the u32 at 1104, and has 17 buckets where 3.0 has ten. The counters
// reach up to 1176.
constexpr QelStatsField kSsdHitsV2[] = {{"ssdpageshit0", 1108, false, nullptr},
                                        {"ssdpageshit1", 1112, false, nullptr},
                                        {"ssdpageshit2to3", 1116, false, nullptr},
                                        {"ssdpageshit4to7", 1120, false, nullptr},
                                        {"ssdpageshit8to15", 1124, false, nullptr},
                                        {"ssdpageshit16to31", 1128, false, nullptr},
                                        {"ssdpageshit32to63", 1132, false, nullptr},
                                        {"ssdpageshit64to127", 1136, false, nullptr},
                                        {"ssdpageshit128to255", 1140, false, nullptr},
                                        {"ssdpageshit256to511", 1144, false, nullptr},
                                        {"ssdpageshit512to1023", 1148, false, nullptr},
                                        {"ssdpageshit1Kto2047", 1152, false, nullptr},
                                        {"ssdpageshit2Kto4095", 1156, false, nullptr},
                                        {"ssdpageshit4Kto9191", 1160, false, nullptr},
                                        {"ssdpageshit8Kto16383", 1164, false, nullptr},
                                        {"ssdpageshit16Kto32767", 1168, false, nullptr},
                                        {"ssdpageshit32Kplus", 1172, false, nullptr}};

// Takes pointer and length from the same array, so they cannot disagree. The array must have
// static storage, because the result only points to it.
template <typename T, size_t N>
constexpr QelStatsTable<T> table(const T (&entries)[N]) {
  return {entries, N};
}

// The order of groups and fields fixes the index of each value in the flat vector as well as the
// output order. This layout has 2 + 6 + 12 + 10 = 30 values.
constexpr QelStatsCacheGroup kCacheV3[] = {{"<UncachedIOs ", table(kUncachedFields)},
                                           {"<DRAMCacheStats ", table(kDramFields)},
                                           {"<SSDCacheStats ", table(kSsdFieldsV3)},
                                           {"<ssdHitHistogram ", table(kSsdHitsV3)}};
// Shares the first two groups with 3.0 and has 2 + 6 + 8 + 17 = 33 values, so a vector built for
// one layout does not fit the other.
constexpr QelStatsCacheGroup kCacheV2[] = {{"<UncachedIOs ", table(kUncachedFields)},
                                           {"<DRAMCacheStats ", table(kDramFields)},
                                           {"<SSDCacheStats ", table(kSsdFieldsV2)},
                                           {"<ssdHitHistogram ", table(kSsdHitsV2)}};

}  // namespace

// Used when reads and writes are not timed separately.
const QelStatsHistogram kQelInterCmdTime = {"<interCmdTime ", "cmdTime", "interCmdTime",
                                            kInterBuckets, kInterBuckets, count(kInterBuckets), 8};
// Has the same offset as kQelInterCmdTime: the bytes are one combined histogram or the read half
// of a split pair, and qelStatsLogicalHistograms() lists one of the two, not both.
const QelStatsHistogram kQelInterReadCmdTime = {"<interReadCmdTime ", "rCmdTime", "interReadCmdTime",
                                                kInterBuckets, kInterBuckets, count(kInterBuckets), 8};
// Lies behind the 3.0 cache counters, apart from its read partner. In the 2.0 layout offset 1168
// falls on SSD hit counters, so this histogram must stay limited to 3.0.
const QelStatsHistogram kQelInterWriteCmdTime = {"<interWriteCmdTime ", "wCmdTime", "interWriteCmdTime",
                                                 kInterBuckets, kInterBuckets, count(kInterBuckets), 1168};
// 15 counters of 8 bytes take 120 bytes, so reads run from 144 to 264 and writes from there to
// 384.
const QelStatsHistogram kQelReadCompletionTime = {"<readCmdCompletionTime ", "rCompTime", "rCompTime",
                                                  kCompletionXmlBuckets, kCompletionCsvBuckets,
                                                  count(kCompletionXmlBuckets), 144};
const QelStatsHistogram kQelWriteCompletionTime = {"<writeCmdCompletionTime ", "wCompTime", "wCompTime",
                                                   kCompletionXmlBuckets, kCompletionCsvBuckets,
                                                   count(kCompletionXmlBuckets), 264};
const QelStatsHistogram kQelReadDisplacement = {"<readCmdDisplacement ", "rCmdDisp", "rCmdDisp",
                                                kDisplacementBuckets, kDisplacementBuckets,
                                                count(kDisplacementBuckets), 384};
const QelStatsHistogram kQelWriteDisplacement = {"<writeCmdDisplacement ", "wCmdDisp", "wCmdDisp",
                                                 kDisplacementBuckets, kDisplacementBuckets,
                                                 count(kDisplacementBuckets), 560};
const QelStatsHistogram kQelReadSize = {"<readCmdSize ", "rCmdSize", "rCmdSize",
                                        kSizeBuckets, kSizeBuckets, count(kSizeBuckets), 736};
const QelStatsHistogram kQelWriteSize = {"<writeCmdSize ", "wCmdSize", "wCmdSize",
                                         kSizeBuckets, kSizeBuckets, count(kSizeBuckets), 832};
// Same names as the logical-drive histogram but other offsets, because a physical-drive entry is
// laid out differently: reads from 32 to 152, writes from there to 272.
const QelStatsHistogram kQelPhysicalReadCompletionTime = {"<readCmdCompletionTime ", "rCompTime", "rCompTime",
                                                          kCompletionXmlBuckets, kCompletionCsvBuckets,
                                                          count(kCompletionXmlBuckets), 32};
const QelStatsHistogram kQelPhysicalWriteCompletionTime = {"<writeCmdCompletionTime ", "wCompTime", "wCompTime",
                                                           kCompletionXmlBuckets, kCompletionCsvBuckets,
                                                           count(kCompletionXmlBuckets), 152};

QelStatsTable<QelStatsCacheGroup> qelStatsCacheGroups(const QelStatsBlock& block) {
  if (block.isV3()) return table(kCacheV3);
  if (block.isV2()) return table(kCacheV2);
  // A count of 0 makes begin() equal end(), so loops over the groups do nothing for other versions
  // and the pointer is not followed.
  return {kCacheV3, 0};
}

// Reads the counters in group order into one flat list, with u32 counters widened to u64. Other
// versions give an empty list. Counters past the delivered bytes still take their place as 0, so
// the indexes do not shift.
std::vector<uint64_t> qelStatsCacheValues(const QelStatsBlock& block, uint64_t entry) {
  std::vector<uint64_t> values;
  for (const QelStatsCacheGroup& group : qelStatsCacheGroups(block)) {
    for (const QelStatsField& field : group.fields)
      values.push_back(field.wide ? block.u64(entry + field.offset) : block.u32(entry + field.offset));
  }
  return values;
}

// Adds one entry to running totals. sums must already have the length that qelStatsCacheValues()
// gives for this block, since the walk ends at the shorter vector: an empty sums stays empty.
void qelStatsAddCacheValues(const QelStatsBlock& block, std::vector<uint64_t>& sums,
                            const std::vector<uint64_t>& values) {
  size_t i = 0;
  for (const QelStatsCacheGroup& group : qelStatsCacheGroups(block)) {
    for (const QelStatsField& field : group.fields) {
      if (i >= sums.size() || i >= values.size()) return;
      // The cast makes a narrow sum wrap at 32 bits, as the counter itself would: 4294967295 plus
      // 2 gives 1.
      sums[i] = field.wide ? sums[i] + values[i] : static_cast<uint32_t>(sums[i] + values[i]);
      ++i;
    }
  }
}

// Both renderers print the list in the order built here. It holds eight histograms for 3.0 with
// flags 1, seven for 3.0 with other flags and for 2.0, and five for other versions, which get no
// completion times.
std::vector<const QelStatsHistogram*> qelStatsLogicalHistograms(const QelStatsBlock& block,
                                                                const RezStatsSection& section) {
  std::vector<const QelStatsHistogram*> list;
  // The version is tested together with the flags, because the split pair depends on an offset
  // that exists in the 3.0 layout.
  if (block.isV3() && section.flags == 1) {
    list = {&kQelInterReadCmdTime, &kQelInterWriteCmdTime};
  } else {
    list = {&kQelInterCmdTime};
  }
  if (block.isV3() || block.isV2()) {
    list.push_back(&kQelReadCompletionTime);
    list.push_back(&kQelWriteCompletionTime);
  }
  for (const QelStatsHistogram* h :
       {&kQelReadDisplacement, &kQelWriteDisplacement, &kQelReadSize, &kQelWriteSize})
    list.push_back(h);
  return list;
}

STOR_NAMESPACE_END
