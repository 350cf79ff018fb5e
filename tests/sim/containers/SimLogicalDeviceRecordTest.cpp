// What the simulated firmware's logical-device record (CT 234) tells about a
// container beyond its layout: the creation stamp as a real date, the
// quick-initialisation bit and the power-management words as last set with
// CT 246. Asked with raw container commands, below the library.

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

}  // namespace
}  // namespace transporttest
