// The statistics exports against the simulated controller (switching,
// reading with continuation, clearing, gating) and the walk over the block in
// each version, bounded by the bytes that arrived.

#include <string.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/rezapi/exports/logs_stats/LogsFixture.h"
#include "rezapi/exports/logs_stats/RezControllerStats.h"
#include "rezapi/exports/logs_stats/RezControllerStatsBlock.h"
#include "sim/logs_stats/SimStatsBlock.h"

namespace logstest {
namespace {

// Checks the statistics calls at two levels. The fixture's tests switch, read and clear statistics
// through handles to the simulated controller, and look at both the commands sent and the
// controller's resulting state. The plain tests need no controller: they check the size and
// version helpers, and hand blocks from simBuildStatsBlock straight to RezControllerStatsView. A
// view is walked in a fixed order, since a section must be found before its entries can be
// fetched, and the physical section is located by stepping over the logical one.
class StatisticsTest : public LogsTest {
 protected:
  // Reads into a buffer with 16 guard bytes of 0xEE behind the stated capacity, checks that they
  // survive, then trims them off. The result therefore has exactly capacity bytes, and any tail
  // the controller did not fill still holds 0xEE.
  std::vector<uint8_t> read(unsigned int capacity, unsigned int expected = 1) {
    std::vector<uint8_t> buffer(capacity + 16, 0xEE);
    unsigned int size = capacity;
    EXPECT_EQ(expected, RezGetControllerStats(rw_, 0, buffer.data(), &size));
    EXPECT_EQ(capacity, size);  // the capacity is never written
    for (size_t i = capacity; i < buffer.size(); ++i) EXPECT_EQ(0xEE, buffer[i]) << "written past the capacity at " << i;
    buffer.resize(capacity);
    return buffer;
  }
};

TEST_F(StatisticsTest, SwitchingCollectionSendsPropertyElevenEveryTime) {
  // Bit 0 of the mode decides: 1 and 3 switch collection on, 0 and 2 switch it off.
  const struct {
    unsigned int mode;
    bool collecting;
  } cases[] = {{1, true}, {0, false}, {3, true}, {2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // Clearing per case makes the count of one block below apply to this call alone.
    sim_.clearFibLog();
    ASSERT_EQ(1u, RezSetControllerStats(rw_, c.mode));
    const auto blocks = sentBlocks(VM_SetDynAdapProps);
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(11u, recordU32(blocks[0].data(), 36));
    // Bit 11 is bit 3 of the second byte of the valid mask that starts at offset 4, hence 0x08 in
    // byte 5.
    EXPECT_EQ(0x08, blocks[0][5]) << "valid bit 11 alone";
    EXPECT_EQ(c.collecting ? 0x10 : 0x00, blocks[0][48]);
    EXPECT_EQ(c.collecting, (settings().properties[48] & 0x10) != 0) << "the controller's collection state";
  }
}

TEST_F(StatisticsTest, ReadFillsTheContinuedBlockIntoTheBuffer) {
  const std::vector<uint8_t> block = simBuildStatsBlock(logs().statistics);
  // Guards the test itself: a block that fits in 1984 bytes would pass without exercising
  // continuation.
  ASSERT_GT(block.size(), 1984u) << "the block must need continuation packets";
  const unsigned int capacity = RezControllerStatsBufferSize(logs().statistics.logicalDrives.size(), 3);
  ASSERT_GE(capacity, block.size());

  const std::vector<uint8_t> got = read(capacity);
  EXPECT_EQ(0, memcmp(block.data(), got.data(), block.size()));
  const auto requests = sent(2, 244);
  ASSERT_EQ(1u, requests.size());
  // The same command 244 reads with 0 in its first parameter and clears with 2, as the reset test
  // shows.
  EXPECT_EQ(0u, requests[0]->p[0]);
  EXPECT_GE(sent(2, 83).size(), 2u);
  // A continued reply holds a transfer open in the controller until it is finished; none may
  // remain after the read.
  EXPECT_EQ(0u, sim_.controller(0).engine().openTransfers());

  // A capacity below the block: exactly that many bytes.
  const std::vector<uint8_t> part = read(3000);
  EXPECT_EQ(0, memcmp(block.data(), part.data(), part.size()));
}

TEST_F(StatisticsTest, ResetClearsTheCounters) {
  ASSERT_EQ(1u, RezResetControllerStatsCounters(rw_));
  const auto requests = sent(2, 244);
  ASSERT_EQ(1u, requests.size());
  EXPECT_EQ(2u, requests[0]->p[0]);
  EXPECT_EQ(1u, logs().statistics.clears);

  const std::vector<uint8_t> got = read(RezControllerStatsBufferSize(2, 3));
  RezControllerStatsView view(got.data(), got.size());
  RezStatsSection ld;
  ASSERT_TRUE(view.logicalDriveSection(ld));
  const unsigned char* entry = view.logicalDriveEntry(ld, 1);
  ASSERT_NE(nullptr, entry);
  // The handle is still there while the counter is zero, so the entry was really delivered and
  // clearing touched the counters, not the drive's identity.
  EXPECT_EQ(1u, recordU32(entry, LD_STATS_HANDLE));
  EXPECT_EQ(0u, recordU64(entry, LD_STATS_NUM_READS));
}

TEST_F(StatisticsTest, AccessAndCapabilityGating) {
  void* ro = openReadOnly();
  std::vector<uint8_t> buffer(16);
  unsigned int size = 16;
  // Reading is allowed on a read-only handle, and a buffer much smaller than the block is no
  // error. The two calls that change the controller give 122.
  EXPECT_EQ(1u, RezGetControllerStats(ro, 0, buffer.data(), &size));
  EXPECT_EQ(122u, RezSetControllerStats(ro, 1));
  EXPECT_EQ(122u, RezResetControllerStatsCounters(ro));
  EXPECT_EQ(1u, RezCloseAdapter(ro));

  // Without option 26 (kes1) nothing is sent, the buffer stays as it was.
  void* older = openOlder();
  sim_.clearFibLog();
  // A fill other than zero shows that the refused read neither copied into the buffer nor cleared
  // it.
  buffer.assign(16, 0xAB);
  EXPECT_EQ(31u, RezGetControllerStats(older, 0, buffer.data(), &size));
  EXPECT_EQ(31u, RezSetControllerStats(older, 1));
  EXPECT_EQ(31u, RezResetControllerStatsCounters(older));
  EXPECT_EQ(std::vector<uint8_t>(16, 0xAB), buffer);
  EXPECT_EQ(0u, sentFibs(500));
  EXPECT_EQ(1u, RezCloseAdapter(older));

  // Clearing depends on bit 8 of the second supported-options word alone.
  firmwareSpec().firmware.supplementWords[144] &= ~kOptionsClearStatistics;
  // The handle is reopened so that the library picks up the changed options word.
  reopen();
  EXPECT_EQ(31u, RezResetControllerStatsCounters(rw_));
  EXPECT_EQ(1u, RezSetControllerStats(rw_, 1));
  // A pointer that is not an open handle is refused with 9.
  EXPECT_EQ(9u, RezGetControllerStats(reinterpret_cast<void*>(0x5151), 0, buffer.data(), &size));
}

TEST(StatisticsBufferSize, FollowsTheRule) {
  EXPECT_EQ(9904u, RezControllerStatsBufferSize(0, 0));
  // A fixed 9904 bytes, 1328 per logical drive and 296 per physical drive: 9904 + 2656 + 888 =
  // 13448.
  EXPECT_EQ(9904u + 2 * 1328 + 3 * 296, RezControllerStatsBufferSize(2, 3));
  // 0x10000000 drives times 1328 bytes does not fit in 32 bits; the result is 0 rather than a
  // wrapped, too small size.
  EXPECT_EQ(0u, RezControllerStatsBufferSize(0x10000000ULL, 0)) << "beyond 32 bits";
  EXPECT_EQ("3.0", RezStatsVersionText(0x30000));
  // The major version is in the upper 16 bits and the minor in the lower: 0x10005 gives 1 and 5.
  EXPECT_EQ("1.5", RezStatsVersionText(0x10005));
}

TEST(StatisticsWalk, EveryVersionAndFlag) {
  // The extent is the part of an entry that the version and flags define. In version 3, clearing
  // the flags shortens a logical entry from 1304 to 1168 bytes and a physical one from 272 to 28.
  // The older versions keep 28 for physical drives even with the flag set.
  const struct {
    uint32_t version, ldFlags, pdFlags;
    size_t ldExtent, pdExtent;
    size_t ldProbe, pdProbe;  // a u64 counter the version defines
  } cases[] = {
      {0x30000, 1, 1, 1304, 272, LD_STATS3_WRITE_INTER_COMMAND, PD_STATS3_WRITE_COMPLETION},
      {0x30000, 0, 0, 1168, 28, LD_STATS3_SSD, 0},
      {0x20000, 1, 1, 1176, 28, LD_STATS2_SSD, 0},
      {0x10005, 1, 1, 976, 28, LD_STATS_NUM_WRITES, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(RezStatsVersionText(c.version) + " flags " + std::to_string(c.ldFlags));
    SimStatistics spec;
    spec.version = c.version;
    spec.logicalDriveFlags = c.ldFlags;
    spec.physicalDriveFlags = c.pdFlags;
    const std::vector<uint8_t> block = simBuildStatsBlock(spec);
    RezControllerStatsView view(block.data(), block.size());
    ASSERT_TRUE(view.hasFullHeader());
    EXPECT_EQ(6u, view.u64(STATS_CMD_CNT + 5 * 8));
    RezStatsSection ld, pd;
    ASSERT_TRUE(view.logicalDriveSection(ld));
    ASSERT_TRUE(view.physicalDriveSection(pd));
    EXPECT_EQ(c.ldExtent, view.logicalDriveEntryExtent(ld));
    EXPECT_EQ(c.pdExtent, view.physicalDriveEntryExtent(pd));
    ASSERT_EQ(2u, ld.count);
    ASSERT_EQ(3u, pd.count);
    for (uint32_t i = 0; i < ld.count; ++i) {
      const unsigned char* e = view.logicalDriveEntry(ld, i);
      ASSERT_NE(nullptr, e);
      EXPECT_EQ(spec.logicalDrives[i], recordU32(e, LD_STATS_HANDLE));
      // The simulator derives a counter from the entry's index and the field's offset, so a value
      // read from the wrong entry or field is noticed.
      EXPECT_EQ(simStatsCounter(i, c.ldProbe), recordU64(e, c.ldProbe));
    }
    EXPECT_EQ(nullptr, view.logicalDriveEntry(ld, 2));
    for (uint32_t j = 0; j < pd.count; ++j) {
      const unsigned char* e = view.physicalDriveEntry(pd, j);
      ASSERT_NE(nullptr, e);
      EXPECT_EQ(spec.physicalDrives[j], recordU32(e, PD_STATS_HANDLE));
      // Physical drives are numbered on after the two logical ones, hence 2 + j.
      EXPECT_EQ(simStatsCounter(2 + j, PD_STATS_SMART_WARNINGS), recordU32(e, PD_STATS_SMART_WARNINGS));
      // A probe of 0 marks a layout without a 64-bit physical counter to check.
      if (c.pdProbe != 0) {
        EXPECT_EQ(simStatsCounter(2 + j, c.pdProbe), recordU64(e, c.pdProbe));
      }
    }
  }
}

TEST(StatisticsWalk, NoLogicalDrivesPutsThePhysicalSectionRightAfter) {
  SimStatistics spec;
  spec.logicalDrives.clear();
  const std::vector<uint8_t> block = simBuildStatsBlock(spec);
  RezControllerStatsView view(block.data(), block.size());
  RezStatsSection ld, pd;
  ASSERT_TRUE(view.logicalDriveSection(ld));
  ASSERT_TRUE(view.physicalDriveSection(pd));
  // With a count of zero, only the 24-byte section header lies between the two sections.
  EXPECT_EQ(ld.offset + 24, pd.offset);
  EXPECT_EQ(3u, pd.count);
}

TEST(StatisticsWalk, NothingPastTheDeliveredBytes) {
  SimStatistics spec;
  const std::vector<uint8_t> whole = simBuildStatsBlock(spec);
  // The logical section header starts at 152 and its entries at 176; two entries of 1304 bytes put
  // the physical section at 2784.
  const size_t ldStart = 152 + 24;
  const size_t pdSection = ldStart + 2 * 1304;
  const struct {
    const char* name;
    size_t delivered;
    std::function<void(std::vector<uint8_t>&)> change;
    int ldEntries, pdEntries;  // -1: the section header is unreachable
  } cases[] = {
      {"whole", whole.size(), nullptr, 2, 3},
      {"short header", 100, nullptr, -1, -1},
      {"cut in the second logical entry", ldStart + 1304 + 1000, nullptr, 1, -1},
      {"cut in the last physical entry", whole.size() - 1, nullptr, 2, 2},
      {"section offset past the data", whole.size(), [](std::vector<uint8_t>& b) { setRecordU32(b.data(), 0, 0xFFFFFFF0u); }, -1, -1},
      {"huge count", whole.size(), [](std::vector<uint8_t>& b) { setRecordU32(b.data(), 152, 0xFFFFFFFFu); }, 2, -1},
      {"huge entry size", whole.size(), [](std::vector<uint8_t>& b) { setRecordU32(b.data(), 156, 0xFFFFFFFFu); }, 1, -1},
      {"huge physical count", whole.size(), [&](std::vector<uint8_t>& b) { setRecordU32(b.data(), pdSection, 0x7FFFFFFFu); }, 2, 3},
  };
  // Changed counts and sizes still yield the entries that lie wholly inside the data. With a huge
  // entry size, entry 0 needs no step and is found, while entry 1 lands far outside. The physical
  // section is lost whenever stepping over the logical one leaves the data.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> block = whole;
    if (c.change) c.change(block);
    // The view gets exactly the delivered bytes, so ASan sees any overread.
    std::vector<uint8_t> delivered(block.begin(), block.begin() + static_cast<long>(c.delivered));
    RezControllerStatsView view(delivered.data(), delivered.size());
    RezStatsSection ld, pd;
    const auto countEntries = [&](const RezStatsSection& s, bool logical) {
      int n = 0;
      // The cap of 100 keeps the huge counts from looping billions of times; it is well above the
      // entries present.
      for (uint32_t i = 0; i < s.count && i < 100; ++i) {
        const unsigned char* e = logical ? view.logicalDriveEntry(s, i) : view.physicalDriveEntry(s, i);
        if (e == nullptr) continue;
        // Touches the last byte the view claims for the entry; volatile keeps the compiler from
        // dropping the read.
        volatile uint8_t last = e[(logical ? view.logicalDriveEntryExtent(s) : view.physicalDriveEntryExtent(s)) - 1];
        (void)last;
        ++n;
      }
      return n;
    };
    // The section call fills ld before countEntries uses it, and a failed call gives -1, distinct
    // from a section with no entries.
    EXPECT_EQ(c.ldEntries, view.logicalDriveSection(ld) ? countEntries(ld, true) : -1);
    EXPECT_EQ(c.pdEntries, view.physicalDriveSection(pd) ? countEntries(pd, false) : -1);
  }
}

}  // namespace
}  // namespace logstest
