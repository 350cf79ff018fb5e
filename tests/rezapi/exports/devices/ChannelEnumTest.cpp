// Channel enumeration: the buses of each channel mode with the controller's
// bus count, values from the per-bus bus information or, without it, from
// the adapter type, and bus counts beyond what the reply can hold.

#include "tests/rezapi/exports/devices/DeviceInfoFixture.h"

namespace devicetest {
namespace {

struct Seen {
  unsigned count;
  _tagREZ_CHANNEL_ENUM_INFO info;
};

void collect(unsigned count, const _tagREZ_CHANNEL_ENUM_INFO* info, void* user) {
  static_cast<std::vector<Seen>*>(user)->push_back({count, *info});
}

// kes0: the full controller with one bus and only the old bus information;
// kes1: one that claims 12 buses; kes2: one that claims -1.
SimScenario channelScenario() {
  SimScenario scenario;
  scenario.controllers = {SimScenario::fullController(), SimScenario::fullController(),
                          SimScenario::fullController()};
  for (size_t i = 0; i < scenario.controllers.size(); ++i) {
    scenario.controllers[i].identity.serial[0] += static_cast<uint32_t>(i);
    scenario.controllers[i].identity.mfgSerial[2] += static_cast<uint32_t>(i);
  }
  scenario.controllers[0].firmware.enhancedBusInfo = false;
  scenario.controllers[0].firmware.buses = 1;
  scenario.controllers[1].firmware.buses = 12;
  scenario.controllers[1].firmware.busStates = {1, 0, 2, 3, 4, 0x80};
  scenario.controllers[2].firmware.buses = 0xFFFFFFFFu;
  return scenario;
}

class ChannelScenarioTest : public AdapterTest {
 protected:
  ChannelScenarioTest() : AdapterTest(channelScenario()) {}
};

TEST_F(ProbeDeviceTest, ChannelsOfEachModeComeWithTheBusCount) {
  std::vector<Seen> raid;
  std::vector<Seen> scsi;
  EXPECT_EQ(1u, RezEnumChannels(handle_, &raid, collect));
  EXPECT_EQ(1u, RezEnumScsiChannels(handle_, &scsi, collect));
  ASSERT_EQ(1u, raid.size());
  ASSERT_EQ(1u, scsi.size());
  EXPECT_EQ(0u, raid[0].info.bus);
  EXPECT_EQ(1u, scsi[0].info.bus);
  for (const Seen& s : {raid[0], scsi[0]}) {
    EXPECT_EQ(2u, s.count);
    EXPECT_EQ(127u, s.info.highestTarget);
    EXPECT_EQ(12u, s.info.channelKind);  // the bus's own type (serial SCSI)
    EXPECT_EQ(1200u, s.info.speed);      // the bus's own speed
    EXPECT_EQ(1u, s.info.busState);      // firmware state 0
    EXPECT_EQ(0xFFFFFFFFu, s.info.reservedWords[0]);
    EXPECT_EQ(0xFFFFFFFFu, s.info.reservedWords[1]);
    EXPECT_EQ(0u, s.info.reservedFlag);
  }
  EXPECT_EQ(REZ_STS_BAD_PARAMETER, RezEnumChannels(handle_, nullptr, nullptr));
}

TEST_F(ChannelScenarioTest, OldBusInformationAndBusCountsBeyondTheReply) {
  void* handles[3] = {};
  const char* names[3] = {"kes0", "kes1", "kes2"};
  for (int i = 0; i < 3; ++i) ASSERT_EQ(1u, open(names[i], REZ_ACC_READ_ONLY, &handles[i]));

  std::vector<Seen> one;
  EXPECT_EQ(1u, RezEnumChannels(handles[0], &one, collect));
  ASSERT_EQ(1u, one.size());
  EXPECT_EQ(1u, one[0].count);
  EXPECT_EQ(10u, one[0].info.channelKind);  // from the adapter type
  EXPECT_EQ(320u, one[0].info.speed);       // the kind's default speed
  EXPECT_EQ(16, one[0].info.attribute);     // the one-bus controller's attribute word

  std::vector<Seen> raid;
  std::vector<Seen> scsi;
  EXPECT_EQ(1u, RezEnumChannels(handles[1], &raid, collect));
  EXPECT_EQ(1u, RezEnumScsiChannels(handles[1], &scsi, collect));
  EXPECT_EQ(9u, raid.size());  // buses 0 and 2-9: the reply has room for ten
  ASSERT_EQ(1u, scsi.size());
  for (const Seen& s : raid) EXPECT_EQ(10u, s.count);
  EXPECT_EQ(9u, raid.back().info.bus);
  // Firmware bus states 1, 2, 3, 4, 0x80 on buses 0 and 2-5 (bus 1 is the other mode's).
  const uint32_t states[] = {0, 2, 3, 4, 4};
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(states[i], raid[i].info.busState) << "bus " << raid[i].info.bus;
  EXPECT_EQ(1u, scsi[0].info.busState);  // firmware state 0

  std::vector<Seen> none;
  EXPECT_EQ(1u, RezEnumChannels(handles[2], &none, collect));
  EXPECT_TRUE(none.empty());
  for (void* h : handles) EXPECT_EQ(1u, RezCloseAdapter(h));
}

}  // namespace
}  // namespace devicetest
