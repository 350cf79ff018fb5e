// The controller's statistics block as comma-separated text: a controller,
// a logical-drive and a physical-drive section, each a label row and its
// value rows, every label and value followed by a comma.

#include <string>

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Stats/QelAdapterStatsFields.h"
#include "RaidModel/Serialization/CSVWriter.h"

STOR_NAMESPACE_BEGIN

namespace {

// Labels and values are written by separate methods, with nothing but matching order to tie a
// column to its heading. A field added, moved or made conditional in one method needs the same
// change in its partner. The object keeps a reference to the block, which must live until text()
// returns.
class StatsCsv {
 public:
  StatsCsv(const QelStatsBlock& block, CSVWriter* writer) : b_(block), w_(writer) {}

  // Rows begin with a newline instead of ending with one, so the title of the next section also
  // ends the last row before it. The histogram list is chosen once and given to both labels and
  // values, which keeps their columns equal.
  void text() {
    w_->writeRawString("\nControllerstats \n");
    controllerLabels();
    w_->writeRawString("\n");
    controllerValues();

    const RezStatsSection logical = b_.logicalSection();
    const std::vector<const QelStatsHistogram*> histograms = qelStatsLogicalHistograms(b_, logical);
    w_->writeRawString("\nLogicaldrivestats\n");
    logicalLabels(histograms);
    b_.forEachLogical([&](uint64_t entry) {
      w_->writeRawString("\n");
      logicalValues(entry, histograms);
    });

    const RezStatsSection physical = b_.physicalSection();
    // Decided once for the section, so the label row and the value rows agree on whether the
    // completion times are present.
    const bool times = b_.isV3() && physical.flags == 1;
    w_->writeRawString("\nPhysicaldrivestats \n");
    physicalLabels(times);
    b_.forEachPhysical([&](uint64_t entry) {
      w_->writeRawString("\n ");
      physicalValues(entry, times);
    });
  }

 private:
  // Raw text gets no separator from the writer, so the comma is added here.
  void label(const std::string& text) { w_->writeRawString((text + ",").c_str()); }
  void labels(std::initializer_list<const char*> texts) {
    for (const char* text : texts) label(text);
  }

  void controllerLabels() {
    labels({"statsVersion", "secondsSinceLastUpdate", "ldCount", "pdCount"});
    if (b_.isV3() || b_.isV2()) labels({"maxSectorsPerSec", "maxIOsPerSec", "configAge"});
    labels({"OutCmdCnt0", "OutCmdCnt1", "OutCmdCnt2", "OutCmdCnt4", "OutCmdCnt8", "OutCmdCnt16", "OutCmdCnt32",
            "OutCmdCnt64", "OutCmdCnt128", "OutCmdCnt256", "OutCmdCnt512"});
    if (b_.isV3()) {
      labels({"ssdCachePages", "pagesOnFetchList", "pagesOnDirtyList", "pagesOnFailedList", "fetchCandidates",
              "candidateReplacements"});
    } else if (b_.isV2()) {
      labels({"ssdCachePages", "pagesOnFetchList", "fetchCandidates", "candidateReplacements"});
    }
  }

  // Must follow controllerLabels() branch by branch, as both test the version for the same
  // optional columns.
  void controllerValues() {
    w_->writeRawString((RezStatsVersionText(b_.version()) + ",").c_str());
    w_->writeUInt(b_.u32(8));
    w_->writeUInt(b_.logicalSection().count);
    w_->writeUInt(b_.physicalSection().count);
    if (b_.isV3() || b_.isV2()) {
      // The three values lie at 136, 140 and 144 in the 3.0 layout and at 128, 132 and 136 in 2.0.
      const uint64_t at = b_.isV3() ? 136 : 128;
      for (uint64_t k = 0; k < 3; ++k) w_->writeUInt(b_.u32(at + 4 * k));
    }
    // Eleven u64 counters from 16 to 96; they end at 104, where the SSD cache fields start.
    for (uint64_t k = 0; k < 11; ++k) w_->writeU64(b_.u64(16 + 8 * k));
    if (b_.isV3()) {
      // Five u32 fields and one u64 match the six labels. The u64 starts at 128, so the four bytes
      // at 124 are passed over.
      for (uint64_t offset : {104, 108, 112, 116, 120}) w_->writeUInt(b_.u32(offset));
      w_->writeU64(b_.u64(128));
    } else if (b_.isV2()) {
      // The 2.0 layout has no dirty or failed list: fetchCandidates is at 112 and the u64 at 120.
      for (uint64_t offset : {104, 108, 112}) w_->writeUInt(b_.u32(offset));
      w_->writeU64(b_.u64(120));
    }
  }

  void logicalLabels(const std::vector<const QelStatsHistogram*>& histograms) {
    labels({"handle", "id", "numReads", "numWrites", "ttlBlkRead", "ttlBlkWrite", "ttlDiskFailures", "pwrMgtState1",
            "pwrMgtState2"});
    for (const QelStatsHistogram* h : histograms) {
      // Prefix and bucket name are joined, for example "interCmdTime" and "Usec16" to
      // "interCmdTimeUsec16".
      for (size_t i = 0; i < h->buckets; ++i) label(std::string(h->csvPrefix) + h->csvBuckets[i]);
    }
    for (const QelStatsCacheGroup& group : qelStatsCacheGroups(b_)) {
      for (const QelStatsField& field : group.fields) label(field.csvName != nullptr ? field.csvName : field.name);
    }
  }

  void logicalValues(uint64_t entry, const std::vector<const QelStatsHistogram*>& histograms) {
    const uint32_t handle = b_.u32(entry);
    w_->writeUInt(handle);
    w_->writeUInt(static_cast<uint32_t>(QelAdapter::GetLDIdFromHandle(handle)));
    // These five u64 values and the two u32 values after them complete the nine fixed columns
    // begun by handle and id.
    for (uint64_t offset : {928, 936, 944, 952, 960}) w_->writeU64(b_.u64(entry + offset));
    w_->writeUInt(b_.u32(entry + 968));
    w_->writeUInt(b_.u32(entry + 972));
    for (const QelStatsHistogram* h : histograms) {
      for (size_t i = 0; i < h->buckets; ++i) w_->writeU64(b_.u64(entry + h->offset + 8 * i));
    }
    const std::vector<uint64_t> values = qelStatsCacheValues(b_, entry);
    // The index runs on across the groups, because qelStatsCacheValues() returns one flat list in
    // this same group order.
    size_t i = 0;
    for (const QelStatsCacheGroup& group : qelStatsCacheGroups(b_)) {
      for (const QelStatsField& field : group.fields) {
        if (field.wide) {
          w_->writeU64(values[i]);
        } else {
          w_->writeUInt(static_cast<uint32_t>(values[i]));
        }
        ++i;
      }
    }
  }

  void physicalLabels(bool times) {
    labels({"handle", "channel", "id", "senseKey4Cnt", "mediumErrCnt", "parityErrCnt", "linkFailCnt",
            "abortedCmdCnt", "smartWarnCnt"});
    if (!times) return;
    for (const QelStatsHistogram* h : {&kQelPhysicalReadCompletionTime, &kQelPhysicalWriteCompletionTime}) {
      for (size_t i = 0; i < h->buckets; ++i) label(std::string(h->csvPrefix) + h->csvBuckets[i]);
    }
  }

  // The six error counters are u32 values at entry offsets 4 to 24, directly after the handle.
  void physicalValues(uint64_t entry, bool times) {
    const uint32_t handle = b_.u32(entry);
    unsigned int channel = 0, id = 0;
    QelAdapter::GetChanAndIdFromHandle(handle, &channel, &id);
    w_->writeUInt(handle);
    w_->writeInt(static_cast<int>(channel));
    w_->writeInt(static_cast<int>(id));
    for (uint64_t k = 0; k < 6; ++k) w_->writeUInt(b_.u32(entry + 4 + 4 * k));
    if (!times) return;
    for (const QelStatsHistogram* h : {&kQelPhysicalReadCompletionTime, &kQelPhysicalWriteCompletionTime}) {
      for (size_t i = 0; i < h->buckets; ++i) w_->writeU64(b_.u64(entry + h->offset + 8 * i));
    }
  }

  const QelStatsBlock& b_;
  CSVWriter* w_;
};

}  // namespace

// A null block or writer produces no text and no error; the Ret argument is not used.
void QelAdapter::GetStatsCSV(const char* block, size_t size, CSVWriter* writer, Ret&) {
  if (block == nullptr || writer == nullptr) return;
  // The temporary block view lives until the end of this full statement, so the reference held by
  // StatsCsv stays valid throughout text().
  StatsCsv(QelStatsBlock(block, size), writer).text();
}

// Carries no length, so the block must hold at least statsBufferSize() bytes for the current drive
// lists.
void QelAdapter::GetStatsCSV(char* block, CSVWriter* writer, Ret& ret) {
  GetStatsCSV(block, statsBufferSize(), writer, ret);
}

STOR_NAMESPACE_END
