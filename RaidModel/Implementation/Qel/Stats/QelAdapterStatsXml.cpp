// The controller's statistics block as the "controllerstats" XML document,
// and the two SSD-cache views of it (all logical drives summed, or one).

#include <string>

#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Stats/QelAdapterStatsFields.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Serialization/XMLWriter.h"

STOR_NAMESPACE_BEGIN

namespace {

// Ends an element that was opened as raw text and holds nothing but attributes.
constexpr const char* kEmptyClose = " />\n";

// Builds the XML from raw tags and attribute calls, and the nesting is kept by call order alone.
// controllerOpening() leaves its element open; document(), allDrivesCache() and singleDriveCache()
// each begin with it and must write the closing tag. The block is held by reference and has to
// outlive the object.
class StatsXml {
 public:
  StatsXml(const QelStatsBlock& block, XMLWriter* writer) : b_(block), w_(writer) {}

  void controllerOpening() {
    w_->writeRawString("<controllerstats ");
    w_->writeString("statsVersion", RezStatsVersionText(b_.version()).c_str());
    w_->writeUInt("secondsSinceLastUpdate", b_.u32(8));
    // The count from the section header. It can exceed the number of drive elements that follow,
    // as entries not whole inside the block are skipped.
    w_->writeUInt("ldCount", b_.logicalSection().count);
    w_->writeUInt("pdCount", b_.physicalSection().count);
    if (b_.isV3() || b_.isV2()) {
      const uint64_t at = b_.isV3() ? 136 : 128;
      w_->writeUInt("maxSectorsPerSec", b_.u32(at));
      w_->writeUInt("maxIOsPerSec", b_.u32(at + 4));
      w_->writeUInt("configAge", b_.u32(at + 8));
    }
    w_->writeRawString(">\n");
  }

  void outstandingCommands() {
    static const char* const kNames[] = {"cmdCnt0",  "cmdCnt1",  "cmdCnt2",   "cmdCnt4",   "cmdCnt8",  "cmdCnt16",
                                         "cmdCnt32", "cmdCnt64", "cmdCnt128", "cmdCnt256", "cmdCnt512"};
    w_->writeRawString("<outCmds ");
    // The eleven names pair by index with the u64 counters at 16, 24 and so on up to 96.
    for (size_t k = 0; k < 11; ++k) w_->writeU64(kNames[k], b_.u64(16 + 8 * k));
    w_->writeRawString(kEmptyClose);
  }

  void overallSsdCache() {
    // Other versions have no such fields, so the element is left out instead of being shown with
    // zeros.
    if (!b_.isV3() && !b_.isV2()) return;
    w_->writeRawString("<OverallSSDCacheStats ");
    w_->writeUInt("ssdCachePages", b_.u32(104));
    w_->writeUInt("pagesOnFetchList", b_.u32(108));
    if (b_.isV3()) {
      w_->writeUInt("pagesOnDirtyList", b_.u32(112));
      w_->writeUInt("pagesOnFailedList", b_.u32(116));
      w_->writeUInt("fetchCandidates", b_.u32(120));
      w_->writeU64("candidateReplacements", b_.u64(128));
    } else {
      // The layouts part here: offset 112 holds fetchCandidates in 2.0 but pagesOnDirtyList in
      // 3.0.
      w_->writeUInt("fetchCandidates", b_.u32(112));
      w_->writeU64("candidateReplacements", b_.u64(120));
    }
    w_->writeRawString(kEmptyClose);
  }

  // Attribute names join prefix and bucket, such as "cmdTime" and "Usec16" to "cmdTimeUsec16".
  void histogram(uint64_t entry, const QelStatsHistogram& h) {
    w_->writeRawString(h.xmlElement);
    for (size_t i = 0; i < h.buckets; ++i)
      w_->writeU64((std::string(h.xmlPrefix) + h.xmlBuckets[i]).c_str(), b_.u64(entry + h.offset + 8 * i));
    w_->writeRawString(kEmptyClose);
  }

  // The block count, then the one scaled attribute that suits its size.
  void volume(const char* name, uint64_t blocks) {
    w_->writeU64(name, blocks);
    // The unit is chosen from the block count and not from this product, which would wrap from
    // 2^55 blocks on.
    const uint64_t bytes = blocks * 512;
    const double value = static_cast<double>(bytes);
    const std::string base = name;
    // The limits are 1 TB, 1 GB and 1 MB in blocks of 512 bytes: 2^31 blocks are 2^40 bytes. For
    // example, 4096 blocks are below 2^21 but not below 2^11, and 2097152 bytes are written as 2
    // in the MB attribute.
    if (blocks >= (uint64_t(1) << 31)) {
      w_->writeDoubleToThreeDecimal((base + "TB").c_str(), value * (1.0 / 1099511627776.0));
    } else if (blocks >= (uint64_t(1) << 21)) {
      w_->writeDoubleToThreeDecimal((base + "GB").c_str(), value * (1.0 / 1073741824.0));
    } else if (blocks >= (uint64_t(1) << 11)) {
      w_->writeDoubleToThreeDecimal((base + "MB").c_str(), value * (1.0 / 1048576.0));
    } else if (blocks < 2) {
      // Reached with 0 or 1 blocks, so the value is 0 or 512; from 2 blocks on the KB form is
      // used.
      w_->writeU64((base + "B").c_str(), bytes);
    } else {
      w_->writeDoubleToThreeDecimal((base + "KB").c_str(), value * (1.0 / 1024.0));
    }
  }

  // Expects the flat list of qelStatsCacheValues() for the same layout. Positions beyond its end
  // print as 0, which allDrivesCache() uses by passing an empty list.
  void cache(const std::vector<uint64_t>& values) {
    w_->writeRawString("<CacheStatistics>\n");
    size_t i = 0;
    for (const QelStatsCacheGroup& group : qelStatsCacheGroups(b_)) {
      w_->writeRawString(group.opening);
      for (const QelStatsField& field : group.fields) {
        const uint64_t value = i < values.size() ? values[i] : 0;
        ++i;
        if (field.wide) {
          w_->writeU64(field.name, value);
        } else {
          w_->writeUInt(field.name, static_cast<uint32_t>(value));
        }
      }
      w_->writeRawString(kEmptyClose);
    }
    w_->writeRawString("</CacheStatistics>\n");
  }

  // The section is passed in because its flags decide which inter-command histograms the entry
  // holds.
  void logicalDrive(uint64_t entry, const RezStatsSection& section) {
    const uint32_t handle = b_.u32(entry);
    w_->writeRawString("<logicaldrivestats ");
    w_->writeUInt("handle", handle);
    w_->writeUInt("id", static_cast<uint32_t>(QelAdapter::GetLDIdFromHandle(handle)));
    w_->writeU64("numReads", b_.u64(entry + 928));
    w_->writeU64("numWrites", b_.u64(entry + 936));
    volume("ttlBlkRead", b_.u64(entry + 944));
    volume("ttlBlkWrite", b_.u64(entry + 952));
    w_->writeU64("ttlDiskFailures", b_.u64(entry + 960));
    w_->writeUInt("pwrMgtState1", b_.u32(entry + 968));
    w_->writeUInt("pwrMgtState2", b_.u32(entry + 972));
    w_->writeRawString(" >\n");
    for (const QelStatsHistogram* h : qelStatsLogicalHistograms(b_, section)) histogram(entry, *h);
    if (b_.isV3() || b_.isV2()) cache(qelStatsCacheValues(b_, entry));
    w_->writeRawString("</logicaldrivestats>\n");
  }

  void physicalDrive(uint64_t entry, const RezStatsSection& section) {
    static const char* const kCounters[] = {"senseKey4Cnt", "mediumErrCnt",  "parityErrCnt",
                                            "linkFailCnt",  "abortedCmdCnt", "smartWarnCnt"};
    const uint32_t handle = b_.u32(entry);
    unsigned int channel = 0, id = 0;
    QelAdapter::GetChanAndIdFromHandle(handle, &channel, &id);
    w_->writeRawString("<physicaldrivestats ");
    w_->writeUInt("handle", handle);
    w_->writeInt("channel", static_cast<int>(channel));
    w_->writeInt("id", static_cast<int>(id));
    for (size_t k = 0; k < 6; ++k) w_->writeUInt(kCounters[k], b_.u32(entry + 4 + 4 * k));
    // Before 3.0 the element has attributes only and closes itself. A 3.0 element always gets a
    // separate closing tag, even when other flags leave it without histograms.
    if (!b_.isV3()) {
      w_->writeRawString(kEmptyClose);
      return;
    }
    w_->writeRawString(" >\n");
    if (section.flags == 1) {
      histogram(entry, kQelPhysicalReadCompletionTime);
      histogram(entry, kQelPhysicalWriteCompletionTime);
    }
    w_->writeRawString("</physicaldrivestats>\n");
  }

  void document() {
    controllerOpening();
    outstandingCommands();
    overallSsdCache();
    const RezStatsSection logical = b_.logicalSection();
    b_.forEachLogical([&](uint64_t entry) { logicalDrive(entry, logical); });
    const RezStatsSection physical = b_.physicalSection();
    b_.forEachPhysical([&](uint64_t entry) { physicalDrive(entry, physical); });
    w_->writeRawString("</controllerstats>\n");
  }

  void allDrivesCache() {
    controllerOpening();
    overallSsdCache();
    // Read at offset 0 merely to get a vector of the right length for this layout. The values
    // themselves mean nothing and are cleared before the summing starts.
    std::vector<uint64_t> sums = qelStatsCacheValues(b_, 0);
    for (uint64_t& sum : sums) sum = 0;
    // Other layouts carry no cache counters: their view shows the 2.0 set
    // with every value 0.
    const bool knownLayout = b_.isV3() || b_.isV2();
    if (knownLayout)
      b_.forEachLogical([&](uint64_t entry) { qelStatsAddCacheValues(b_, sums, qelStatsCacheValues(b_, entry)); });
    w_->writeRawString("<logicaldrivestats ");
    w_->writeString("id", "ALL");
    w_->writeRawString(" >\n");
    if (knownLayout) {
      cache(sums);
    } else {
      // A named variable, because the second StatsXml keeps a reference to it. Only the cache
      // element comes from this block; the controller attributes above are those of the real one.
      QelStatsBlock zeroV2Layout = zeroBlockOfVersion2();
      StatsXml(zeroV2Layout, w_).cache({});
    }
    w_->writeRawString("</logicaldrivestats>\n</controllerstats>\n");
  }

  // The id written here is the entry's first u32, the value that logicalDrive() writes as handle.
  void singleDriveCache(uint64_t entry) {
    controllerOpening();
    overallSsdCache();
    w_->writeRawString("<logicaldrivestats ");
    w_->writeUInt("id", b_.u32(entry));
    // The two forms differ by one space before the bracket, which matters to anyone comparing the
    // text byte for byte but not to an XML parser.
    w_->writeRawString(b_.isV3() ? ">\n" : " >\n");
    if (b_.isV3() || b_.isV2()) cache(qelStatsCacheValues(b_, entry));
    w_->writeRawString("</logicaldrivestats>\n</controllerstats>\n");
  }

 private:
  // A block that reads as version 2.0 with every counter 0.
  static QelStatsBlock zeroBlockOfVersion2() {
    // Static because the returned block keeps a pointer to the array and makes no copy. Counters
    // lie past these 16 bytes and therefore read as 0.
    static const unsigned char kHeader[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0};
    return QelStatsBlock(reinterpret_cast<const char*>(kHeader), sizeof kHeader);
  }

  const QelStatsBlock& b_;
  XMLWriter* w_;
};

}  // namespace

// Null arguments yield no text and no error, so a caller has to check whether the writer produced
// a document.
void QelAdapter::GetStatsXml(const char* block, size_t size, XMLWriter* writer, Ret&) {
  if (block == nullptr || writer == nullptr) return;
  StatsXml(QelStatsBlock(block, size), writer).document();
}

void QelAdapter::GetCacheXmlAllLD(const char* block, size_t size, XMLWriter* writer, Ret&) {
  if (block == nullptr || writer == nullptr) return;
  StatsXml(QelStatsBlock(block, size), writer).allDrivesCache();
}

// The index is the position in the logical-drive section, not a drive id. It is looked up before
// anything is written, so a bad index reports an error and leaves the writer without a partial
// document.
void QelAdapter::GetCacheXmlSingleLD(const char* block, size_t size, XMLWriter* writer, unsigned int index,
                                     Ret& ret) {
  if (block == nullptr || writer == nullptr) return;
  // Named, since both the lookup and the rendering need it and the entry offset is valid for this
  // block only.
  const QelStatsBlock view(block, size);
  uint64_t entry = 0;
  if (!view.logicalEntryAt(index, entry)) {
    QEL_BAD_PARAMETER(ret, "SSD cache logical drive index", static_cast<int>(index));
    return;
  }
  StatsXml(view, writer).singleDriveCache(entry);
}

// As with the other forms without a length, the block must hold statsBufferSize() bytes, computed
// from the drive lists at the time of this call.
void QelAdapter::GetStatsXml(char* block, XMLWriter* writer, Ret& ret) {
  GetStatsXml(block, statsBufferSize(), writer, ret);
}

void QelAdapter::GetCacheXmlAllLD(char* block, XMLWriter* writer, Ret& ret) {
  GetCacheXmlAllLD(block, statsBufferSize(), writer, ret);
}

void QelAdapter::GetCacheXmlSingleLD(char* block, XMLWriter* writer, unsigned int index, Ret& ret) {
  GetCacheXmlSingleLD(block, statsBufferSize(), writer, index, ret);
}

STOR_NAMESPACE_END
