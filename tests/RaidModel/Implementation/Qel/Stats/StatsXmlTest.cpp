// The controller's statistics block as XML and CSV: golden texts of four
// blocks (3.0 with entry flags 0 and 1, 2.0, 0x10005), the column count of
// every CSV row, the scaled volumes, the SSD-cache views, blocks that do not
// fit the bytes delivered, and the raw block and statistics log read from
// the simulated controller.

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/RaidModel/Implementation/Qel/QelFixture.h"
#include "RaidLib/Util/TextStream/VStream.h"
#include "RaidModel/Serialization/CSVWriter.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/logs_stats/RezControllerStatsBlock.h"
#include "sim/logs_stats/SimStatsBlock.h"
#include "tests/support/FileText.h"

namespace qeltest {
namespace {

// Renders controller statistics blocks as XML and CSV and compares them with stored texts or
// expected fragments. Most tests build a block with simBuildStatsBlock, some overwrite or cut its
// bytes, and pass it to adapter_ through the fixture's xml, csv and cacheView helpers. The last
// three tests make adapter_ fetch the block from the simulated controller instead, where
// StatisticDataCollectionEnabled decides whether anything is read. The fixture sets the
// controller's statistics option before it makes adapter_, and that order has to stay.
struct BlockCase {
  const char* name;
  SimStatistics spec;
  // Expected number of commas in a row, the same for the label row and the value row. The next two
  // fields count the logical and physical drive rows likewise.
  size_t controllerColumns;
  size_t logicalColumns;
  size_t physicalColumns;
};

// Each element of lds becomes one logical-drive entry: {0, 1} renders as ldCount="2" with handles
// 0 and 1. An empty list gives no entries.
SimStatistics statistics(uint32_t version, uint32_t ldFlags, uint32_t pdFlags, std::vector<uint32_t> lds,
                         std::vector<uint32_t> pds) {
  SimStatistics spec;
  spec.version = version;
  spec.logicalDriveFlags = ldFlags;
  spec.physicalDriveFlags = pdFlags;
  spec.logicalDrives = std::move(lds);
  spec.physicalDrives = std::move(pds);
  // A constant instead of a clock reading, so equal arguments give equal specs on each run.
  spec.secondsSinceUpdate = 7;
  return spec;
}

// The table is built on the first call and shared by reference afterwards. A case's name is also
// the stem of its golden files, so renaming a case means renaming its .xml and .csv.
const std::vector<BlockCase>& blockCases() {
  static const std::vector<BlockCase> cases = {
      {"stats_v3_flags0", statistics(0x30000, 0, 0, {0}, {0x02AB0005}), 24, 154, 9},
      {"stats_v3_flags1", statistics(0x30000, 1, 1, {3}, {0x01000002}), 24, 171, 39},
      {"stats_v2", statistics(0x20000, 0, 0, {1}, {0x00000004}), 22, 157, 9},
      {"stats_v1_5", statistics(0x10005, 0, 0, {2}, {0x03000001}), 15, 94, 9},
  };
  return cases;
}

std::string readFile(const std::string& path) {
  // Puts the path of a missing file into the failure output. EXPECT does not stop the test, so the
  // read is still tried.
  EXPECT_TRUE(std::ifstream(path).good()) << path;
  return testsupport::fileText(path);
}

std::string golden(const std::string& name) { return readFile(std::string(QEL_TEST_DATA_DIR) + "/" + name); }

class QelStatsTest : public QelTest {
 protected:
  QelStatsTest() {
    // The controller keeps statistics (adapter option 26).
    sim_.controller(0).spec().identity.adapterOptions |= 1u << 26;
    // Made after the option bit is set, so the object is built against a controller that already
    // offers statistics.
    adapter_ = make(0);
  }
  // Lets the controller object go while the simulator is still installed; the base destructor
  // uninstalls it afterwards.
  ~QelStatsTest() override { adapter_.reset(); }

  // The writer stores its buffer through the address of text, which may stay null when nothing is
  // written. The result is copied into a string before writer is destroyed. The status must be 0
  // even for the cut and damaged blocks passed in below: they render less, but they are not
  // errors.
  std::string xml(const std::vector<uint8_t>& block) {
    char* text = nullptr;
    XMLWriter writer(&text);
    Ret ret;
    adapter_->GetStatsXml(reinterpret_cast<const char*>(block.data()), block.size(), &writer, ret);
    EXPECT_EQ(ret.getReturn(), 0);
    return text != nullptr ? text : "";
  }
  std::string csv(const std::vector<uint8_t>& block) {
    char* text = nullptr;
    CSVWriter writer(&text);
    Ret ret;
    adapter_->GetStatsCSV(reinterpret_cast<const char*>(block.data()), block.size(), &writer, ret);
    EXPECT_EQ(ret.getReturn(), 0);
    return text != nullptr ? text : "";
  }
  // A negative index asks for the sum over all drives. Otherwise index is the position in the
  // block, not the drive's handle: the 2.0 block with the single handle 4 is read with index 0 and
  // shows id="4". The status goes back to the caller because one call expects a refusal.
  std::string cacheView(const std::vector<uint8_t>& block, int index, Ret& ret) {
    char* text = nullptr;
    XMLWriter writer(&text);
    const char* data = reinterpret_cast<const char*>(block.data());
    if (index < 0) {
      adapter_->GetCacheXmlAllLD(data, block.size(), &writer, ret);
    } else {
      adapter_->GetCacheXmlSingleLD(data, block.size(), &writer, static_cast<unsigned int>(index), ret);
    }
    return text != nullptr ? text : "";
  }
  // The spec the simulated controller answers from, so a block built from it is what a read should
  // deliver.
  SimStatistics& simStatistics() { return sim_.controller(0).spec().firmware.logs.statistics; }

  std::unique_ptr<QelAdapter> adapter_;
};

size_t commas(const std::string& row) { return static_cast<size_t>(std::count(row.begin(), row.end(), ',')); }

TEST_F(QelStatsTest, FourBlocksRenderTheirGoldenXmlAndCsv) {
  for (const BlockCase& c : blockCases()) {
    SCOPED_TRACE(c.name);
    const std::vector<uint8_t> block = simBuildStatsBlock(c.spec);
    EXPECT_EQ(xml(block), golden(std::string(c.name) + ".xml"));
    EXPECT_EQ(csv(block), golden(std::string(c.name) + ".csv"));
  }
}

// Labels and values are both held against a fixed count, not just against each other, so a column
// lost from both rows is noticed too.
TEST_F(QelStatsTest, EveryCsvRowHoldsAsManyValuesAsItsLabels) {
  for (const BlockCase& c : blockCases()) {
    SCOPED_TRACE(c.name);
    std::stringstream text(csv(simBuildStatsBlock(c.spec)));
    std::vector<std::string> lines;
    for (std::string line; std::getline(text, line);) lines.push_back(line);
    // "", "Controllerstats ", labels, values, "Logicaldrivestats", labels,
    // one row, "Physicaldrivestats ", labels, one row.
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines[1], "Controllerstats ");
    EXPECT_EQ(commas(lines[2]), c.controllerColumns);
    EXPECT_EQ(commas(lines[3]), c.controllerColumns);
    EXPECT_EQ(lines[4], "Logicaldrivestats");
    EXPECT_EQ(commas(lines[5]), c.logicalColumns);
    EXPECT_EQ(commas(lines[6]), c.logicalColumns);
    EXPECT_EQ(lines[7], "Physicaldrivestats ");
    EXPECT_EQ(commas(lines[8]), c.physicalColumns);
    EXPECT_EQ(lines[9][0], ' ');
    EXPECT_EQ(commas(lines[9]), c.physicalColumns);
  }
}

// A block is 512 bytes and the unit changes at steps of 1024. 2047 blocks are 1048064 bytes, still
// 1023.500 KB, and one block more gives 1.000 MB. The last row stays in TB: 2^40 blocks are 2^49
// bytes, or 512 TB.
TEST_F(QelStatsTest, VolumesAreScaledToOneUnitByTheirSize) {
  const struct {
    uint64_t blocks;
    const char* attribute;
  } cases[] = {
      {0, "ttlBlkRead=\"0\" ttlBlkReadB=\"0\""},
      {1, "ttlBlkRead=\"1\" ttlBlkReadB=\"512\""},
      {2, "ttlBlkRead=\"2\" ttlBlkReadKB=\"1.000\""},
      {3, "ttlBlkRead=\"3\" ttlBlkReadKB=\"1.500\""},
      {2047, "ttlBlkRead=\"2047\" ttlBlkReadKB=\"1023.500\""},
      {2048, "ttlBlkRead=\"2048\" ttlBlkReadMB=\"1.000\""},
      {3 << 20, "ttlBlkRead=\"3145728\" ttlBlkReadGB=\"1.500\""},
      {1u << 21, "ttlBlkRead=\"2097152\" ttlBlkReadGB=\"1.000\""},
      {1ull << 31, "ttlBlkRead=\"2147483648\" ttlBlkReadTB=\"1.000\""},
      {1ull << 40, "ttlBlkRead=\"1099511627776\" ttlBlkReadTB=\"512.000\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.blocks);
    std::vector<uint8_t> block = simBuildStatsBlock(statistics(0x30000, 0, 0, {0}, {}));
    // The first word of the block is the offset of the logical-drive section, and the first entry
    // follows the section's header.
    const size_t entry = recordU32(block.data(), 0) + STATS_SECTION_SIZE;
    setRecordU64(block.data(), entry + LD_STATS_BLOCKS_READ, c.blocks);
    setRecordU64(block.data(), entry + LD_STATS_BLOCKS_WRITTEN, c.blocks);
    const std::string text = xml(block);
    EXPECT_NE(text.find(c.attribute), std::string::npos) << text.substr(0, 600);
    std::string write = c.attribute;
    // Both counters got the same value, so the expected write text is the read text with the word
    // exchanged: ttlBlkReadKB becomes ttlBlkWriteKB. The loop ends because the replacement does
    // not contain "Read".
    for (size_t at; (at = write.find("Read")) != std::string::npos;) write.replace(at, 4, "Write");
    EXPECT_NE(text.find(write), std::string::npos);
  }
}

TEST_F(QelStatsTest, CacheViewsSumAllDrivesOrShowOne) {
  std::vector<uint8_t> v3 = simBuildStatsBlock(statistics(0x30000, 0, 0, {0, 1}, {}));
  const size_t first = recordU32(v3.data(), 0) + STATS_SECTION_SIZE;
  setRecordU64(v3.data(), first + LD_STATS3_SSD, 5);
  // The second drive's entry starts 1168 bytes after the first. With 5 in one and 7 in the other,
  // the view of all drives must show 12 and the view of drive 1 must show 7.
  setRecordU64(v3.data(), first + 1168 + LD_STATS3_SSD, 7);
  Ret ret;
  std::string all = cacheView(v3, -1, ret);
  EXPECT_NE(all.find("<logicaldrivestats  id=\"ALL\" >\n<CacheStatistics>\n"), std::string::npos);
  EXPECT_NE(all.find("<SSDCacheStats  ssdHitReads=\"12\" "), std::string::npos);
  // The cache view leaves out the ordinary command counters.
  EXPECT_EQ(all.find("outCmds"), std::string::npos);
  EXPECT_EQ(ret.getReturn(), 0);

  // The blank before the closing bracket differs by version: 3.0 writes id="1"> while the older
  // blocks below write id="4" > and id="1" >. The comparison is exact, so these must not be evened
  // out.
  std::string one = cacheView(v3, 1, ret);
  EXPECT_NE(one.find("<logicaldrivestats  id=\"1\">\n<CacheStatistics>\n"), std::string::npos);
  EXPECT_NE(one.find("ssdHitReads=\"7\""), std::string::npos);

  const std::vector<uint8_t> v2 = simBuildStatsBlock(statistics(0x20000, 0, 0, {4}, {}));
  one = cacheView(v2, 0, ret);
  EXPECT_NE(one.find("<logicaldrivestats  id=\"4\" >\n<CacheStatistics>\n"), std::string::npos);

  // Other versions carry no cache counters: all drives show the 2.0 set as
  // zeros, one drive shows none.
  const std::vector<uint8_t> v1 = simBuildStatsBlock(statistics(0x10000, 0, 0, {0, 1}, {}));
  all = cacheView(v1, -1, ret);
  EXPECT_NE(all.find("ssdInvalidationsLargeWrite=\"0\""), std::string::npos);
  EXPECT_NE(all.find("ssdpageshit32Kplus=\"0\" />\n</CacheStatistics>\n"), std::string::npos);
  one = cacheView(v1, 1, ret);
  EXPECT_NE(one.find("<logicaldrivestats  id=\"1\" >\n</logicaldrivestats>\n</controllerstats>\n"),
            std::string::npos);
  EXPECT_EQ(ret.getReturn(), 0);

  // An index at or past the count is refused and writes nothing.
  EXPECT_EQ(cacheView(v3, 2, ret), "");
  // The block has two entries, at 0 and 1, so 2 is the lowest index to be refused.
  EXPECT_EQ(ret.getReturn(), -2);
}

TEST_F(QelStatsTest, EntriesThatDoNotFitTheDeliveredBytesAreSkipped) {
  std::vector<uint8_t> block = simBuildStatsBlock(statistics(0x30000, 1, 1, {0, 1}, {0x01000002}));
  const size_t section = recordU32(block.data(), 0);
  // The section header starts with the entry count, followed by the entry size four bytes later.
  const size_t entrySize = recordU32(block.data(), section + 4);
  // Cut inside the second logical-drive entry: the first is whole.
  std::vector<uint8_t> cut(block.begin(), block.begin() + section + STATS_SECTION_SIZE + entrySize + 100);
  std::string text = xml(cut);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n') > 0, true);
  // The count still comes from the section header, so it says 2 although one entry is rendered.
  EXPECT_NE(text.find("ldCount=\"2\""), std::string::npos);
  EXPECT_NE(text.find("handle=\"0\""), std::string::npos);
  EXPECT_EQ(text.find("handle=\"1\""), std::string::npos);
  // The physical-drive section lies behind the cut, so it is left out altogether.
  EXPECT_EQ(text.find("physicaldrivestats"), std::string::npos);
  // The closing tag with its newline is 19 characters long; it must end the text even when the
  // block is cut. The size test comes first so that the subtraction cannot wrap.
  EXPECT_TRUE(text.size() > 19 && text.compare(text.size() - 19, 19, "</controllerstats>\n") == 0);

  // A count far past the data with entries closer than their size: the
  // section is not walked, and the walk ends.
  setRecordU32(block.data(), section, 0xFFFFFFFF);
  // The damage goes into block itself, which is still whole because the cut above was made on a
  // copy.
  setRecordU32(block.data(), section + 4, 8);
  text = xml(block);
  EXPECT_EQ(text.find("<logicaldrivestats"), std::string::npos);
  EXPECT_EQ(csv(block).find("\n0,0,"), std::string::npos);

  // A block shorter than its header.
  const std::vector<uint8_t> tiny(block.begin(), block.begin() + 20);
  // With 20 bytes the section heading is still written, and both drive counts read as 0.
  EXPECT_EQ(csv(tiny).substr(0, 18), "\nControllerstats \n");
  EXPECT_NE(xml(tiny).find("ldCount=\"0\" pdCount=\"0\""), std::string::npos);
}

TEST_F(QelStatsTest, TheRawBlockIsCopiedWhenCollectionIsOn) {
  const size_t size = adapter_->statsBufferSize();
  EXPECT_EQ(size, static_cast<size_t>(RezControllerStatsBufferSize(adapter_->logicalDriveList.size(),
                                                                   adapter_->hardDriveList.size())));
  // Filled with a marker, so that a call that copies nothing can be told from one that writes
  // zeros.
  std::vector<char> out(size, 'x');
  adapter_->StatisticDataCollectionEnabled = false;
  // Collection being off is not an error: the call returns 0 and leaves the buffer alone.
  EXPECT_EQ(adapter_->getAdapterStats(out.data()).getReturn(), 0);
  EXPECT_EQ(std::count(out.begin(), out.end(), 'x'), static_cast<long>(size)) << "untouched while collection is off";

  adapter_->StatisticDataCollectionEnabled = true;
  Ret ret = adapter_->getAdapterStats(out.data());
  ASSERT_EQ(ret.getReturn(), 0);
  const std::vector<uint8_t> block = simBuildStatsBlock(simStatistics());
  // The buffer is sized from the drive counts and may be larger than the block, so just the
  // block's own bytes are compared. The ASSERT keeps memcmp from reading past out.
  ASSERT_LE(block.size(), size);
  EXPECT_EQ(memcmp(out.data(), block.data(), block.size()), 0);
}

TEST_F(QelStatsTest, TheStatisticsLogWrapsTheTextsBehindTheControllerPrefix) {
  adapter_->StatisticDataCollectionEnabled = true;
  const std::vector<uint8_t> block = simBuildStatsBlock(simStatistics());
  const std::string vendor = adapter_->deviceVendor;
  const std::string name = adapter_->deviceName;
  const std::string serial = adapter_->serialNumber;

  VStream xmlStream(0ul), csvStream(0ul);
  unsigned long xmlSize = 99, csvSize = 99;
  // The third argument picks the output: 0 XML alone, 1 CSV alone, 2 both. The sizes start at 99
  // so that a size left unstored would show.
  Ret ret = adapter_->getAdapterStatsLog(&xmlStream, &csvStream, 2, &xmlSize, &csvSize);
  ASSERT_EQ(ret.getReturn(), 0);
  const std::string xmlText(reinterpret_cast<const char*>(xmlStream.data), xmlSize);
  const std::string csvText(reinterpret_cast<const char*>(csvStream.data), csvSize);
  // The text is terminated, but the reported size does not count the terminator.
  EXPECT_EQ(xmlStream.data[xmlSize], '\0');
  // The time varies between runs, so the text is compared up to the opening quote of its value and
  // again from the quote that closes it.
  const std::string head = "<ControllerLog controllerID=\"0\" type=\"9\" time=\"";
  ASSERT_EQ(xmlText.substr(0, head.size()), head);
  EXPECT_NE(xmlText.find("\" deviceVendor=\"" + vendor + "\" deviceName=\"" + name + "\" serialNumber=\"" + serial +
                         "\">\n<statslog>\n" + xml(block) + "</statslog>\n</ControllerLog>\n"),
            std::string::npos);
  const std::string labels = "controllerID,type,time,deviceVendor,deviceName,serialNumber \n0,9,";
  ASSERT_EQ(csvText.substr(0, labels.size()), labels);
  // The statistics text begins with a newline, so it can follow the serial number directly and
  // still start a line of its own.
  EXPECT_NE(csvText.find("," + vendor + "," + name + "," + serial + csv(block)), std::string::npos);
  EXPECT_EQ(csvText.size() - csvText.find(csv(block)), csv(block).size());

  // The CSV alone ends its labels without the blank.
  VStream csvOnly(0ul);
  ASSERT_EQ(adapter_->getAdapterStatsLog(nullptr, &csvOnly, 1, nullptr, &csvSize).getReturn(), 0);
  // The labels before serialNumber take 47 characters and the searched piece 17 more, so the first
  // 80 bytes are enough. Finding it at 47 proves that no blank precedes the newline.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(csvOnly.data), 80).find("serialNumber\n0,9,"),
            std::string("controllerID,type,time,deviceVendor,deviceName,").size());

  // Another mode writes nothing and stores no size.
  VStream unused(0ul);
  unsigned long untouched = 1234;
  EXPECT_EQ(adapter_->getAdapterStatsLog(&unused, &unused, 3, &untouched, &untouched).getReturn(), 0);
  EXPECT_EQ(untouched, 1234ul);
  EXPECT_EQ(unused.length, 0ul);

  // A stream too small for the text: -14, the text discarded, length 0.
  std::vector<char> small(256);
  VStream fixed(small.data(), small.size());
  // The XML log does not fit into 256 bytes. The size is set to 0, so a caller that ignores the
  // status does not take a partial text for a log.
  ret = adapter_->getAdapterStatsLog(&fixed, nullptr, 0, &xmlSize, nullptr);
  EXPECT_EQ(ret.getReturn(), -14);
  EXPECT_EQ(xmlSize, 0ul);
  EXPECT_NE(errorLog().find("*** Output Overflow: getAdaperStatsLog() XML Only: vsXML ***"), std::string::npos);
}

TEST_F(QelStatsTest, CollectionOffGivesEmptyLogsAndAFailedReadMinusFive) {
  VStream xmlStream(0ul), csvStream(0ul);
  unsigned long xmlSize = 99, csvSize = 99;
  adapter_->StatisticDataCollectionEnabled = false;
  EXPECT_EQ(adapter_->getAdapterStatsLog(&xmlStream, &csvStream, 2, &xmlSize, &csvSize).getReturn(), 0);
  EXPECT_EQ(xmlSize, 0ul);
  EXPECT_EQ(csvSize, 0ul);

  adapter_->StatisticDataCollectionEnabled = true;
  sim_.failContainerCommand(244, 0xC0000001);
  // The call with collection off has set both sizes to 0, so they are marked again before the
  // failing read.
  xmlSize = csvSize = 99;
  Ret ret = adapter_->getAdapterStatsLog(&xmlStream, &csvStream, 2, &xmlSize, &csvSize);
  EXPECT_EQ(ret.getReturn(), -5);
  // A failed read leaves the caller's size as it was, unlike collection being off or an overflow,
  // which both store 0.
  EXPECT_EQ(xmlSize, 99ul);
  EXPECT_NE(errorLog().find("RezGetControllerStats()"), std::string::npos);
}

}  // namespace
}  // namespace qeltest
