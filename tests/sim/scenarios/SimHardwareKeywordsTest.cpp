// The scenario lines that add hardware to a profile's controller, read from
// text and then asked with raw requests below the library: the backup unit
// answers the battery questions, the SES-2 enclosure lists its cooling,
// power and sensor elements after its slots, and the serial ATA drive is
// probed as one and has no SAS phy page; the supercapacitor and the kept
// performance mode answer in the controller's settings blocks.

#include <string.h>

#include <map>
#include <utility>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "rezapi/vocabulary/RezFib.h"
#include "sim/machine/SimFirmwareCodes.h"
#include "sim/scenarios/SimRichScenario.h"
#include "tests/sim/scenarios/SimRawDeviceRequests.h"

namespace transporttest {
namespace {

using L = SimRichLayout;

constexpr const char* kHardwareLines =
    "profile rich\n"
    "backup-unit\n"
    "ses-parts 3 2 2 1 4 1   # two fans, a power supply, a temperature sensor\n"
    "sata-drive 1 2\n"
    "supercap\n"
    "perf-mode 30\n"
    "profile older\n";

SimScenario parsed(const char* text) {
  SimScenario scenario;
  std::string error;
  EXPECT_TRUE(SimScenario::parse(text, scenario, error)) << error;
  return scenario;
}

TEST(SimHardwareKeywords, LinesThatCannotBeAppliedAreRefusedWithTheirLine) {
  for (const char* bad : {"backup-unit\n", "profile rich\nbackup-unit 1\n", "profile rich\nses-parts\n",
                          "profile rich\nses-parts 3\n", "profile rich\nses-parts 3 0\n",
                          "profile rich\nses-parts 256 1\n", "profile rich\nses-parts 3 x\n",
                          "profile older\nses-parts 3 1\n", "profile rich\nsata-drive 1\n",
                          "profile rich\nsata-drive 7 7\n", "profile rich\nsata-drive 1 2x\n",
                          "profile rich\nsupercap 1\n", "profile rich\nperf-mode\n", "profile rich\nperf-mode 256\n",
                          "profile rich\nperf-mode 30 31\n", "controller\nperf-mode 30\n"}) {
    SimScenario scenario;
    std::string error;
    EXPECT_FALSE(SimScenario::parse(bad, scenario, error)) << bad;
    EXPECT_NE(error.find("line "), std::string::npos) << bad << ": " << error;
  }
  // Only the controller of the lines changes.
  const SimScenario scenario = parsed("profile rich\nprofile rich 1\nbackup-unit\n");
  ASSERT_EQ(scenario.controllers.size(), 2u);
  EXPECT_TRUE(scenario.controllers[0].firmware.settings.battery.extended.empty());
  EXPECT_FALSE(scenario.controllers[1].firmware.settings.battery.extended.empty());
}

class HardwareKeywordMachine : public SimRawDeviceRequests {
 protected:
  HardwareKeywordMachine() : SimRawDeviceRequests(parsed(kHardwareLines)) {}

  // A FIB 500 with the given data words (by byte place); the data area of
  // the answer.
  std::vector<uint8_t> fib500(const std::vector<std::pair<size_t, uint32_t>>& words) {
    _FIB f;
    memset(f.bytes, 0, sizeof f.bytes);
    setFibStateFlags(f.bytes, FIB_STATE_FLAGS_SEND);
    setFibCommand(f.bytes, 500);
    setFibStructType(f.bytes, FIB_STRUCT_TYPE_FIB);
    setFibSize(f.bytes, 2016);
    setFibFibSize(f.bytes, 2048);
    for (const auto& [at, value] : words) setRecordU32(f.bytes, kData + at, value);
    EXPECT_EQ(0, sim_.ioctl(ctx_.pCommContext->fd, REZCTL_SEND_LARGE_FIB, &f));
    return std::vector<uint8_t>(f.bytes + kData, f.bytes + 2048);
  }
  // A battery question (device service, SCSI method 3, handle 0): the
  // status word and the reply.
  std::pair<uint32_t, std::vector<uint8_t>> battery(uint32_t subCommand) {
    const std::vector<uint8_t> data = fib500({{0, 3}, {4, 9}, {8, 3}, {12, 0}, {16, subCommand}});
    return {recordU32(data.data(), 0), std::vector<uint8_t>(data.begin() + 20, data.begin() + 76)};
  }
  // RECEIVE DIAGNOSTIC of SES-2 page `code` from the enclosure processor of
  // index 0 (enclosure service, SCSI operation).
  std::vector<uint8_t> sesPage(uint8_t code) {
    constexpr uint32_t kScsiOperation = 100, kReceiveDiagnostic = 8194, kRoom = 1024;
    const std::vector<uint8_t> data =
        fib500({{0, 12}, {4, kScsiOperation << 16 | kReceiveDiagnostic}, {8, 0}, {12, code}, {28, kRoom}});
    EXPECT_EQ(recordU32(data.data(), 0), 0u);
    std::vector<uint8_t> page(data.begin() + 32, data.begin() + 32 + kRoom);
    page.resize(4 + (static_cast<size_t>(page[2]) << 8 | page[3]));
    return page;
  }
};

TEST_F(HardwareKeywordMachine, TheBackupUnitAnswersTheBatteryQuestionsAsAnInstalledBlbu) {
  const auto [statusAnswer, status] = battery(0x30000);
  EXPECT_EQ(statusAnswer, 0u);
  EXPECT_NE(recordU16(status.data(), 22) & 1u << 13, 0u);  // the newer interface
  const auto [extendedAnswer, extended] = battery(0x700000);
  EXPECT_EQ(extendedAnswer, 0u);
  EXPECT_EQ(extended[0] & 1, 1);                            // the record is valid
  EXPECT_EQ(recordU32(extended.data(), 28), 0x4000000Bu);  // BLBU: installed, ready, healthy, not charging
}

// The property block (VM 25) holds the supercapacitor with its threshold
// and life estimate; the performance-mode question (VM 28) answers the kept
// mode with every switch and parameter valid, and refuses another.
TEST_F(HardwareKeywordMachine, TheSupercapAndThePerformanceModeAnswerInTheirBlocks) {
  const std::vector<uint8_t> block = fib500({{0, 25}});
  EXPECT_EQ(recordU32(block.data(), 0), 0u);
  for (int bit : {27, 28, 29, 33}) EXPECT_NE(block[4 + bit / 8] >> (bit % 8) & 1, 0) << bit;
  EXPECT_EQ(block[0x84], 0x22);                 // ready, storage ready
  EXPECT_EQ(recordU16(block.data(), 0x88), 30u);  // current temperature
  EXPECT_EQ(recordU16(block.data(), 0xA0), 80u);  // charge level

  const std::vector<uint8_t> kept = fib500({{0, 28}, {4, 30u << 8}});
  EXPECT_EQ(recordU32(kept.data(), 0), 0u);
  EXPECT_EQ(kept[5], 30);
  EXPECT_EQ(recordU64(kept.data(), 8), 0x00001FFF000000FFull);
  EXPECT_EQ(kept[28 + 4], 0x81);    // switches 0 and 7 on
  EXPECT_EQ(kept[28 + 8], 10);      // the first parameter
  EXPECT_EQ(kept[28 + 20], 112);    // the wide one
  EXPECT_NE(recordU32(fib500({{0, 28}, {4, 31u << 8}}).data(), 0), 0u);
}

TEST_F(HardwareKeywordMachine, TheEnclosureListsItsPartsAfterItsSlotsInBothPages) {
  const std::vector<uint8_t> configuration = sesPage(0x01);
  // Page header, generation, the enclosure descriptor, then the type
  // headers: type code and element count.
  const size_t descriptor = 8;
  ASSERT_GT(configuration.size(), descriptor + 4);
  const size_t types = configuration[descriptor + 2];
  size_t at = descriptor + 4 + configuration[descriptor + 3];
  std::vector<std::pair<int, int>> listed;
  for (size_t i = 0; i < types && at + 4 <= configuration.size(); ++i, at += 4) {
    listed.emplace_back(configuration[at], configuration[at + 1]);
  }
  EXPECT_EQ(listed, (std::vector<std::pair<int, int>>{{0x17, 4}, {3, 2}, {2, 1}, {4, 1}, {0x0E, 1}}));

  // The status page: an overall element and the elements of each type, in
  // the same order, every added one reported OK.
  const std::vector<uint8_t> status = sesPage(0x02);
  size_t elements = 0;
  for (const auto& type : listed) elements += 1 + static_cast<size_t>(type.second);
  ASSERT_EQ(status.size(), 8 + 4 * elements);
  const size_t firstFan = 8 + 4 * (1 + 4 + 1);
  for (size_t fan = 0; fan < 2; ++fan) EXPECT_EQ(status[firstFan + 4 * fan] & 0x0F, 1) << fan;
}

TEST_F(HardwareKeywordMachine, TheSataDriveIsProbedAsOneAndHasNoPhyPage) {
  const struct {
    uint32_t bus, target, deviceType, phyPageStatus;
  } drives[] = {{1, 2, kSataOnSasDevice, 2}, {L::busOf(1), L::targetOf(1), kSasDevice, 0}};
  for (const auto& d : drives) {
    SCOPED_TRACE(testing::Message() << d.bus << ":" << d.target);
    EXPECT_EQ(recordU32(probe(d.bus, d.target).data(), kProbeDeviceType), d.deviceType);
    EXPECT_EQ(scsi(d.bus, d.target, phyPageRequest(), 255).scsiStatus, d.phyPageStatus);
  }
}

}  // namespace
}  // namespace transporttest
