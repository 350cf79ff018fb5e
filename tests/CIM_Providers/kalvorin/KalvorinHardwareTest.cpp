// The controller hardware, performance-mode and enclosure classes over the
// real storage side and the simulated controllers, through the strict test
// object manager: the first controller's SES-2 enclosure reports cooling,
// power and sensor elements beside its slots, and its firmware keeps
// performance modes 30, 31 and 5.
#include <cstring>

#include "sim/cmpi/HardwareClassList.h"
#include "sim/enclosures_sas/SimSesParts.h"
#include "sim/machine/SimController.h"
#include "sim/scenarios/SimControllerReports.h"
#include "tests/CIM_Providers/kalvorin/ClassWalk.h"
#include "tests/CIM_Providers/kalvorin/KalvorinFixture.h"

namespace kalvorintest {
namespace {

constexpr uint64_t kEveryBit = 0x00001FFF000000FFull;
constexpr uint64_t kSomeBits = 1ull | 1ull << 7 | 1ull << 32 | 1ull << 44;
constexpr uint32_t kSpmSets = 1u << 29;  // supplement feature bit

// Switches 0 and 7 on, parameter k 10 + k, the wide one 70000.
SimSpmMode spmMode(uint64_t mask) {
  SimSpmMode mode;
  mode.mask = mask;
  mode.values[4] = 0x81;
  for (size_t k = 0; k < 12; ++k) mode.values[8 + k] = static_cast<uint8_t>(10 + k);
  const uint32_t wide = 70000;
  std::memcpy(mode.values.data() + 20, &wide, sizeof wide);
  return mode;
}

struct HardwareControllers {
  static SimScenario scenario() {
    SimScenario scenario = simTwoRichControllers();
    SimControllerSpec& first = scenario.controllers.front();
    for (SimEnclosure& enclosure : first.firmware.enclosures.list) {
      if (enclosure.ses2) simAddSesParts(enclosure.pages, {{3, 2}, {2, 1}, {4, 1}});
    }
    // It reports its performance-mode sets, and a backup unit.
    first.identity.supplementFeatures |= kSpmSets;
    first.firmware.settings.spmModes = {{30, spmMode(kEveryBit)}, {31, spmMode(0)}, {5, spmMode(kSomeBits)}};
    simReportBlbu(first, SimBlbu{});
    // The second keeps its own maximum mode.
    SimControllerSpec& second = scenario.controllers.at(1);
    second.identity.supplementFeatures |= kSpmSets;
    second.firmware.settings.spmModes = {{31, spmMode(kSomeBits)}};
    return scenario;
  }
  static ClassKeys classKeys() {
    ClassKeys keys = {{"QEL_ControllerComputerSystem", {"CreationClassName", "Name"}}};
    for (const SimClassRow& row : hardwareClassRows()) keys.emplace_back(row.className, row.keys);
    return keys;
  }
};
using KalvorinHardware = KalvorinHost<HardwareControllers>;

std::vector<std::string> idsOf(const std::vector<std::string>& instances, const std::string& key) {
  std::vector<std::string> ids;
  const std::string marker = "," + key + ":string=\"";
  for (const std::string& instance : instances) {
    const size_t at = instance.find(marker, instance.find('{'));
    if (at == std::string::npos) continue;
    const size_t from = at + marker.size();
    ids.push_back(instance.substr(from, instance.find('"', from) - from));
  }
  return ids;
}

TEST_F(KalvorinHardware, PerformanceModesAsTheControllerReportsThem) {
  ASSERT_TRUE(storageSideIsUp());
  struct Case {
    const char* key;
    std::vector<std::string> present;
    std::vector<std::string> absent;
  };
  const Case cases[] = {
      {"0_max", {"PerfMode:string=\"0_max\"}"}, {"RepPreFetchFlag", "CacheMaxDirty"}},
      {"0_MIN",
       {"PerfMode:string=\"0_MIN\"", "IOSortFlag:boolean=false", "IOCoal:boolean=true", "CachePageSize:uint8=12",
        "R1SeqReadLowQDThreshold:uint8=21", "R1SeqDetectionThreshold:uint32=70000"},
       {}},
      {"0_5",
       {"PerfMode:string=\"0_5\"", "RepPreFetchFlag:boolean=true", "IOCoal:boolean=true", "CacheMaxDirty:uint8=10",
        "R1SeqDetectionThreshold:uint32=70000"},
       {"IOSortFlag", "CachePageSize", "R1SeqReadLowQDThreshold"}},
  };
  for (const Case& c : cases) {
    const std::string instance =
        cachedInstance(broker->newPath(kNs, "QEL_PerfModeProps", {{"PerfMode", broker->text(c.key)}}));
    for (const std::string& part : c.present) EXPECT_NE(instance.find(part), std::string::npos) << c.key << instance;
    for (const std::string& part : c.absent) EXPECT_EQ(instance.find(part), std::string::npos) << c.key << instance;
  }
  // A mode the controller does not keep.
  EXPECT_EQ(cachedInstance(broker->newPath(kNs, "QEL_PerfModeProps", {{"PerfMode", broker->text("0_7")}})), "");
}

// Each controller's mode answers under the path the client asked with, and a
// get on that path answers the same instance.
TEST_F(KalvorinHardware, EachControllersModeHasAPathOfItsOwn) {
  ASSERT_TRUE(storageSideIsUp());
  std::vector<std::string> paths;
  std::vector<std::string> answers;
  for (const char* key : {"0_MAX", "1_MAX", "1_max"}) {
    const std::string instance =
        cachedInstance(broker->newPath(kNs, "QEL_PerfModeProps", {{"PerfMode", broker->text(key)}}));
    ASSERT_NE(instance, "") << key;
    const std::string path = instance.substr(0, instance.find('{'));
    const RenderedPath taken = takenApart(path);
    EXPECT_EQ(taken.className, "QEL_PerfModeProps") << path;
    EXPECT_EQ(taken.keys, (std::vector<std::pair<std::string, std::string>>{{"PerfMode", key}})) << path;
    std::vector<std::pair<std::string, CMPIData>> keys;
    for (const auto& k : taken.keys) keys.emplace_back(k.first, broker->text(k.second));
    EXPECT_EQ(cachedInstance(broker->newPath(kNs, taken.className.c_str(), keys)), instance) << path;
    paths.push_back(path);
    answers.push_back(instance.substr(instance.find('{')));
  }
  EXPECT_NE(paths[0], paths[1]);
  EXPECT_NE(paths[1], paths[2]);
  // The key named in another case names the same mode of the same
  // controller (the controller is asked under the key's declared name).
  for (const char* keyName : {"perfmode", "PERFMODE"}) {
    const std::string instance =
        cachedInstance(broker->newPath(kNs, "QEL_PerfModeProps", {{keyName, broker->text("1_MAX")}}));
    ASSERT_NE(instance, "") << keyName;
    EXPECT_EQ(instance.substr(instance.find('{')), answers[1]) << keyName;
  }
  // Controller 1's mode, not controller 0's.
  EXPECT_NE(answers[1].find("IOCoal:boolean=true"), std::string::npos) << answers[1];
  EXPECT_EQ(answers[0].find("IOCoal"), std::string::npos) << answers[0];
}

// The first controller's backup unit; its enclosure's cooling, power and
// sensor elements after its four slots (indexes 4 to 7), and the chassis
// tied to its own fans only.
TEST_F(KalvorinHardware, BatteriesFansAndTheirEnclosure) {
  ASSERT_TRUE(storageSideIsUp());
  const std::vector<std::string> batteries = enumerated(kNs, "QEL_Battery");
  EXPECT_EQ(idsOf(batteries, "SystemName"), std::vector<std::string>{"qelController_0"});
  ASSERT_EQ(batteries.size(), 1u);
  EXPECT_NE(batteries[0].find("BlbuPresent:boolean=true"), std::string::npos) << batteries[0];
  EXPECT_EQ(idsOf(enumerated(kNs, "QEL_EnclosureChassis"), "Tag"), (std::vector<std::string>{"0_0_14", "1_0_14"}));
  EXPECT_EQ(idsOf(enumerated(kNs, "QEL_EnclosureFan"), "DeviceID"), (std::vector<std::string>{"0_0_14_4", "0_0_14_5"}));
  EXPECT_EQ(idsOf(enumerated(kNs, "QEL_EnclosurePowerSupply"), "DeviceID"), std::vector<std::string>{"0_0_14_6"});
  EXPECT_EQ(idsOf(enumerated(kNs, "QEL_EnclosureSensor"), "DeviceID"), std::vector<std::string>{"0_0_14_7"});
  EXPECT_EQ(enumerated(kNs, "QEL_EnclosureDiskDriveSlot").size(), 8u);
  const std::vector<std::string> realized = enumerated(kNs, "QEL_EnclosureFanRealizes");
  ASSERT_EQ(realized.size(), 2u);
  for (const std::string& pair : realized) {
    EXPECT_NE(pair.find("QEL_EnclosureChassis.CreationClassName:string=\"QEL_Enclosure\",Tag:string=\"0_0_14\""),
              std::string::npos)
        << pair;
  }
  EXPECT_EQ(enumerated(kNs, "QEL_BatterySystemDevice").size(), 1u);
}

// On and off reach the enclosure processor as SES control pages that set
// and clear the enclosure element's identify request.
TEST_F(KalvorinHardware, LocateEnclosureSwitchesTheIdentifyRequest) {
  ASSERT_TRUE(storageSideIsUp());
  CMPIObjectPath* chassis =
      broker->newPath(kNs, "QEL_EnclosureChassis",
                      {{"CreationClassName", broker->text("QEL_Enclosure")}, {"Tag", broker->text("0_0_14")}});
  constexpr uint8_t kSelect = 0x80, kRequestIdentify = 0x80;
  for (const bool on : {true, false}) {
    size_t sentBefore = 0;
    simulator->locked([&] { sentBefore = simulator->controller(0).spec().firmware.enclosures.list[0].sentPages.size(); });
    const Answer answer =
        invoke(chassis, "LocateEnclosure", broker->newArgs({{"locateIN", SimBroker::number(CMPI_boolean, on)}}));
    EXPECT_EQ(answer.events, (std::vector<std::string>{"data uint32=0", "done"}));
    std::vector<std::vector<uint8_t>> sent;
    simulator->locked([&] { sent = simulator->controller(0).spec().firmware.enclosures.list[0].sentPages; });
    ASSERT_EQ(sent.size(), sentBefore + 1) << on;
    const std::vector<uint8_t>& page = sent.back();
    ASSERT_GE(page.size(), 8u);
    EXPECT_EQ(page[0], 0x02);
    // The last element is the enclosure's own.
    EXPECT_EQ(page[page.size() - 4], kSelect);
    EXPECT_EQ(page[page.size() - 3], on ? kRequestIdentify : 0) << on;
  }
  // The second controller's enclosure heard nothing.
  size_t other = 0;
  simulator->locked([&] { other = simulator->controller(1).spec().firmware.enclosures.list[0].sentPages.size(); });
  EXPECT_EQ(other, 0u);
}

}  // namespace
}  // namespace kalvorintest
