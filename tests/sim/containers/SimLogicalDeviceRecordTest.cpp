// What the simulated firmware's logical-device record (CT 234) tells about a
// container beyond its layout: the creation stamp as a real date, the
// quick-initialisation bit and the power-management words as last set with
// CT 246, which the container's partition entries (CT 213) carry as well.
// Asked with raw container commands, below the library.

#include <vector>

#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "sim/scenarios/SimRichScenario.h"
#include "tests/support/SimFixture.h"

namespace transporttest {
namespace {

constexpr uint32_t kLogDevAnswered = 218;
using Rich = SimRichLayout;

class SimLogicalDeviceRecordTest : public SimTest {
 protected:
  SimLogicalDeviceRecordTest() : SimTest(simRichScenario(SimRichProfile::Classic)) {}
  void SetUp() override { openChannel(true); }

  // The record of the online device of that container number (CT 229, then
  // CT 234 for each listed device).
  std::vector<uint8_t> recordOf(uint32_t container) {
    std::vector<uint8_t> list(8 + 4 * 64, 0);
    uint32_t w0 = 0, w1 = 0, w2 = kLogDevAnswered;
    EXPECT_EQ(1u, CT_SendReceiveFIB(&ctx_, 229, &w0, &w1, &w2, nullptr, 0, list.data(),
                                    static_cast<unsigned int>(list.size()), 0));
    for (uint32_t i = 0; i < recordU32(list.data(), 4); ++i) {
      std::vector<uint8_t> record(432, 0);
      uint32_t id = recordU32(list.data(), 8 + 4 * i), one = 0, answered = kLogDevAnswered;
      EXPECT_EQ(1u, CT_SendReceiveFIB(&ctx_, 234, &id, &one, &answered, nullptr, 0, record.data(), 432, 0));
      if (recordU32(record.data(), 20) == container) return record;
    }
    ADD_FAILURE() << "no online device of container " << container;
    return std::vector<uint8_t>(432, 0);
  }

  // The 420-byte entry of that partition-table index (CT 213).
  std::vector<uint8_t> partitionEntry(uint32_t index) {
    std::vector<uint8_t> entry(420, 0);
    uint32_t w0 = 0, w1 = index;
    EXPECT_EQ(1u, CT_SendReceiveFIB(&ctx_, 213, &w0, &w1, nullptr, nullptr, 0, entry.data(), 420, 0));
    return entry;
  }
  // The table indexes of the partitions that make up the container.
  std::vector<uint32_t> partitionsOf(uint32_t container) {
    std::vector<uint32_t> indexes;
    sim_.locked([&] {
      const std::vector<SimPartition>& table = sim_.controller(0).spec().containers.table;
      for (uint32_t i = 1; i < table.size(); ++i)
        if (table[i].ownerId() != 0 && table[i].primaryContainer() == container) indexes.push_back(i);
    });
    EXPECT_FALSE(indexes.empty()) << "no partition of container " << container;
    return indexes;
  }

  // CT 246 with the 448-byte power-management record (version 1).
  uint32_t setPowerManagement(uint32_t container, uint32_t enabled, uint32_t standby, uint32_t off, uint32_t verify) {
    std::vector<uint8_t> record(448, 0);
    setRecordU32(record.data(), 0, 1);
    setRecordU32(record.data(), 4, enabled);
    setRecordU32(record.data(), 8, standby);
    setRecordU32(record.data(), 12, off);
    setRecordU32(record.data(), 16, verify);
    uint32_t w0 = 2, w1 = container, w2 = 0;
    CT_SendReceiveFIB(&ctx_, 246, &w0, &w1, &w2, record.data(), static_cast<unsigned int>(record.size()), nullptr,
                      0, 0);
    return w0;
  }
};

TEST_F(SimLogicalDeviceRecordTest, TheCreationStampIsARealDate) {
  for (uint32_t container : {Rich::kRaid5, Rich::kRaid1, Rich::kSsdCache}) {
    SCOPED_TRACE(container);
    const std::vector<uint8_t> r = recordOf(container);
    const uint32_t packed = recordU32(r.data(), 240);
    EXPECT_EQ(3u, packed & 0xFu) << "month";
    EXPECT_EQ(16u, packed >> 4 & 0x1Fu) << "day";
    EXPECT_EQ(14u, packed >> 10 & 0x3Fu) << "hour";
    EXPECT_EQ(7u, r[242] & 0x3Fu) << "minute";
    EXPECT_EQ(9u, packed >> 22 & 0x3Fu) << "second";
    EXPECT_EQ(126u, recordU16(r.data(), 244)) << "years since 1900";
  }
}

TEST_F(SimLogicalDeviceRecordTest, QuickInitialisationIsBitTwoOfThePerformanceWord) {
  EXPECT_EQ(0u, recordU32(recordOf(Rich::kRaid1).data(), 104));
  sim_.locked([&] {
    for (SimContainer& c : sim_.controller(0).spec().containers.containers)
      if (c.number == Rich::kRaid1) c.quickInit = true;
  });
  EXPECT_EQ(4u, recordU32(recordOf(Rich::kRaid1).data(), 104));
  EXPECT_EQ(0u, recordU32(recordOf(Rich::kRaid5).data(), 104));
}

TEST_F(SimLogicalDeviceRecordTest, PowerManagementAsLastSetFillsTheExtensionWords) {
  struct Setting {
    uint32_t enabled, standby, off, verify;
  } settings[] = {{1, 30, 120, 720}, {0, 5, 10, 15}};
  for (const Setting& s : settings) {
    ASSERT_EQ(kLogDevAnswered, setPowerManagement(Rich::kRaid5, s.enabled, s.standby, s.off, s.verify));
    const std::vector<uint8_t> r = recordOf(Rich::kRaid5);
    EXPECT_EQ(s.enabled, recordU32(r.data(), 328)) << "switch; no valid power state";
    EXPECT_EQ(s.standby, recordU32(r.data(), 332));
    EXPECT_EQ(s.off, recordU32(r.data(), 336));
    EXPECT_EQ(s.verify, recordU32(r.data(), 340));
    EXPECT_EQ(0u, recordU32(r.data(), 344));
  }
  // Another container keeps its own words.
  EXPECT_EQ(0u, recordU32(recordOf(Rich::kRaid1).data(), 332));
}

// The older container information reads a container's power management
// from its first member's partition entry: the switch in word 240, the
// standby, off and verify times in seconds in words 244, 248 and 252.
TEST_F(SimLogicalDeviceRecordTest, PowerManagementAsLastSetIsInEachPartitionOfTheContainerInSeconds) {
  const std::vector<uint32_t> raid5 = partitionsOf(Rich::kRaid5);
  const std::vector<uint32_t> raid1 = partitionsOf(Rich::kRaid1);
  struct Setting {
    uint32_t enabled, standby, off, verify;
  } settings[] = {{1, 30, 120, 720}, {0, 5, 10, 15}};
  for (const Setting& s : settings) {
    ASSERT_EQ(kLogDevAnswered, setPowerManagement(Rich::kRaid5, s.enabled, s.standby, s.off, s.verify));
    for (uint32_t index : raid5) {
      SCOPED_TRACE(index);
      const std::vector<uint8_t> entry = partitionEntry(index);
      EXPECT_EQ(s.enabled, recordU32(entry.data(), 240));
      EXPECT_EQ(s.standby * 60, recordU32(entry.data(), 244));
      EXPECT_EQ(s.off * 60, recordU32(entry.data(), 248));
      EXPECT_EQ(s.verify * 60, recordU32(entry.data(), 252));
    }
  }
  for (uint32_t index : raid1) EXPECT_EQ(0u, recordU32(partitionEntry(index).data(), 244)) << index;
  // A time the entry cannot hold in seconds is refused, and nothing changes.
  EXPECT_EQ(219u, setPowerManagement(Rich::kRaid5, 1, 0xFFFFFFFFu / 60 + 1, 10, 15));
  EXPECT_EQ(5u * 60, recordU32(partitionEntry(raid5.front()).data(), 244));
  EXPECT_EQ(5u, recordU32(recordOf(Rich::kRaid5).data(), 332));
}

}  // namespace
}  // namespace transporttest
