// A setting that answered 0 is in the provider's cache before the answer
// goes out: the GetInstance a client sends right after it shows the new
// value, every time, for each setting method and each property a
// ModifyInstance changes on the controller and on a pool. The monitor is
// asleep on the held clock, so nothing but the call itself can have brought
// the value into the cache. The call reads back its controller alone, not
// the whole configuration, and a refused setting changes nothing in the
// cache.
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "tests/CIM_Providers/kalvorin/EverySettingScenario.h"

namespace kalvorintest {
namespace {

constexpr int kRounds = 10;
// The second options word's power-management bit; the flag byte's
// stay-awake and power-managed bits.
constexpr uint32_t kPowerManagement = 1u << 2;
constexpr uint8_t kStayAwakeOn = 0x04, kPowerManaged = 0x03;

// Power management on the first controller as well, so that its stay-awake
// window, spin-up limits and the logical drives' timers are reported.
struct EverySettingPowerManaged : RichControllers {
  static SimScenario scenario() {
    SimScenario scenario = everySettingOnTheFirstController();
    SimControllerSpec& first = scenario.controllers.front();
    SimCapabilityBits bits;
    bits.options3 = kSsdCache | kFetchRate | kBalanceFactors | kSsdWrite | kHbaMode | kDriveWriteCachePolicy |
                    kLinkRate | kPowerManagement;
    simReportCapabilities(first, bits);
    simReportPowerManagement(first, {kStayAwakeOn | kPowerManaged, 0, 0});
    return scenario;
  }
};

class KalvorinSettingReadBack : public KalvorinHost<EverySettingPowerManaged> {
 protected:
  static CMPIObjectPath* controllerAt(int controller) {
    return broker->newPath(kNs, "QEL_ControllerView",
                           {{"CSCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                            {"CSName", broker->text("qelController_" + std::to_string(controller))}});
  }
  static CMPIData u(CMPIType type, uint64_t value) { return SimBroker::number(type, value); }

  // One setting: the call that sets value `round` of its row, and the text
  // the view shows for it.
  struct Row {
    std::string name;
    std::function<CMPIObjectPath*()> path;
    std::function<CMPIrc(CMPIObjectPath*, size_t)> set;
    std::function<std::string(size_t)> shown;
  };

  static Row method(const char* name, const char* argument, CMPIType type, const char* property,
                    const char* shownType, std::vector<uint64_t> values) {
    return {name, [] { return controllerAt(0); },
            [=](CMPIObjectPath* path, size_t round) {
              return invoke(path, name, broker->newArgs({{argument, u(type, values[round % values.size()])}})).rc;
            },
            [=](size_t round) {
              return std::string(property) + ":" + shownType + "=" + std::to_string(values[round % values.size()]);
            }};
  }
  static Row flagMethod(const char* name, const char* argument, CMPIType type, const char* property) {
    return {name, [] { return controllerAt(0); },
            [=](CMPIObjectPath* path, size_t round) {
              return invoke(path, name, broker->newArgs({{argument, u(type, round % 2)}})).rc;
            },
            [=](size_t round) { return std::string(property) + ":boolean=" + (round % 2 ? "true" : "false"); }};
  }
  // ModifyInstance of one property of the view at the path; the view shows
  // the value sent unless `shownValues` gives its own encoding of each.
  static Row modification(std::function<CMPIObjectPath*()> path, const char* property, CMPIType type,
                          const char* shownType, std::vector<uint64_t> values, std::vector<uint64_t> shownValues) {
    if (shownValues.empty()) shownValues = values;
    return {std::string("ModifyInstance ") + property, path,
            [=](CMPIObjectPath* at, size_t round) {
              return modify(at, {{property, u(type, values[round % values.size()])}});
            },
            [=](size_t round) {
              const uint64_t value = shownValues[round % shownValues.size()];
              if (type == CMPI_boolean) return std::string(property) + ":boolean=" + (value ? "true" : "false");
              return std::string(property) + ":" + shownType + "=" + std::to_string(value);
            }};
  }
  static Row onController(const char* property, CMPIType type, const char* shownType, std::vector<uint64_t> values) {
    return modification([] { return controllerAt(0); }, property, type, shownType, std::move(values), {});
  }
  static Row onPool(const char* property, CMPIType type, const char* shownType, std::vector<uint64_t> values,
                    std::vector<uint64_t> shownValues = {}) {
    return modification([] { return poolPath("0_1"); }, property, type, shownType, std::move(values),
                         std::move(shownValues));
  }

  // The rounds of the row whose GetInstance, sent right after the call
  // answered 0, showed the value; each other round fails the test.
  static int shownRightAfter(const Row& row) {
    int shown = 0;
    for (size_t round = 0; round < kRounds; ++round) {
      CMPIObjectPath* path = row.path();
      const CMPIrc rc = row.set(path, round);
      if (rc != CMPI_RC_OK) {
        ADD_FAILURE() << "round " << round << " answered " << rc;
        break;
      }
      const std::string instance = cachedInstance(path);
      if (instance.find(row.shown(round)) != std::string::npos) ++shown;
      else ADD_FAILURE() << "round " << round << ": " << row.shown(round) << " not in " << instance;
    }
    return shown;
  }

  static std::vector<Row> rows() {
    std::vector<Row> all = {
        {"SetDefLDTaskPriority", [] { return controllerAt(0); },
         [](CMPIObjectPath* path, size_t round) {
           return invoke(path, "SetDefLDTaskPriority",
                         broker->newArgs({{"priority", u(CMPI_uint16, round % 2)},
                                          {"bApplyToRunningTasks", u(CMPI_boolean, 0)}}))
               .rc;
         },
         [](size_t round) { return "CSDefLDTaskPriority:uint32=" + std::to_string(round % 2); }},
        method("SetAlarmState", "AlarmState", CMPI_uint16, "ADAlarmState", "uint16", {2, 1}),
        flagMethod("SetAdvStat", "bEnable", CMPI_uint32, "CSStatsDataCollectionEnabled"),
        method("SetFunctionalMode", "FunctionalModeType", CMPI_uint32, "CSFuncMode", "uint16", {3, 0}),
        method("SetVandrellFetchRate", "FetchRate", CMPI_uint64, "CSOrvelCacheFetchRate", "uint16", {20, 30}),
        method("setGlobalPhysicalDevicesWriteCachePolicy", "GlobalPhysicalDevicesWriteCachePolicy", CMPI_uint8,
               "CSGlobalPhysicalDevicesWriteCachePolicy", "uint8", {1, 2}),
        method("setGlobalMaxSASPhyLinkRate", "GlobalMaxSASPhyLinkRate", CMPI_uint8, "CSGlobalMaxSASPhyLinkRate",
               "uint8", {6, 12}),
        onController("CSAutomaticFailOver", CMPI_boolean, "", {0, 1}),
        onController("CSCopyBack", CMPI_boolean, "", {0, 1}),
        onController("CSPerfMode", CMPI_uint16, "uint16", {1, 2}),
        onController("CSNCQStatus", CMPI_boolean, "", {0, 1}),
        onController("CSBackgroundConsistencyCheck", CMPI_boolean, "", {0, 1}),
        onController("CSBackgroundConsistencyCheckPeriod", CMPI_uint16, "uint16", {1, 2}),
        onController("CSStayAwakeStart", CMPI_uint16, "uint16", {300, 600}),
        onController("CSStayAwakeStop", CMPI_uint16, "uint16", {900, 1200}),
        onController("CSStayAwakeMainEnabled", CMPI_uint32, "uint32", {0, 1}),
        onController("CSStayAwakeEnabledDays", CMPI_uint8, "uint8", {3, 127}),
        onController("CSInternalSpinUpLimit", CMPI_uint16, "uint16", {2, 4}),
        onController("CSExtSpinUpLimit", CMPI_uint16, "uint16", {3, 5}),
        onController("CSGlobalPhysicalDevicesWriteCachePolicy", CMPI_uint8, "uint8", {1, 2}),
        onController("CSGlobalMaxSASPhyLinkRate", CMPI_uint8, "uint8", {6, 12}),
        // Sent as write-back or write-through, shown in the view's own codes.
        onPool("SPWriteCacheMode", CMPI_uint16, "uint16", {0, 2}, {0, 1}),
        onPool("SPReadCacheMode", CMPI_uint16, "uint16", {0, 1}),
    };
    // The drive's own write cache: shown 0 while on, 1 while off.
    all.push_back({"SetPDWriteCacheMode", [] { return drivePath("0_0_0"); },
                   [](CMPIObjectPath* path, size_t round) {
                     return invoke(path, "SetPDWriteCacheMode", broker->newArgs({{"bWBEnable", u(CMPI_boolean, round % 2)}}))
                         .rc;
                   },
                   [](size_t round) { return "DDWriteCacheMode:uint16=" + std::to_string(round % 2 ? 0 : 1); }});
    all.push_back(onPool("SPPowerEnabled", CMPI_boolean, "", {1, 0}));
    all.push_back(onPool("SPReduceRPMtimer", CMPI_uint32, "uint32", {30, 45}));
    all.push_back(onPool("SPPowerOfftimer", CMPI_uint32, "uint32", {60, 90}));
    all.push_back(onPool("SPVerifytimer", CMPI_uint32, "uint32", {24, 48}));
    all.push_back({"ModifyInstance SPElementName", [] { return poolPath("0_1"); },
                   [](CMPIObjectPath* path, size_t round) {
                     return modify(path, {{"SPElementName", broker->text("pool" + std::to_string(round % 2))}});
                   },
                   [](size_t round) { return "SPElementName:string=\"pool" + std::to_string(round % 2) + "\""; }});
    return all;
  }
};

// First, before any call has queued a rebuild of the cache that could run
// beside the counts (the whole read last): a setting read back alone (its controller's light read,
// one drive's or one logical drive's refresh) sends a small part of the
// commands of one that reads the whole configuration back (the functional
// mode).
TEST_F(KalvorinSettingReadBack, ASettingReadsWhatItChangedBackNotTheWholeConfiguration) {
  ASSERT_TRUE(storageSideIsUp());
  holdClock();
  const auto commandsOf = [](const std::function<CMPIrc()>& call, const char* what) {
    const size_t before = commandsSent();
    EXPECT_EQ(call(), CMPI_RC_OK) << what;
    return commandsSent() - before;
  };
  // Each counted setting changes its value: a property sent with the value
  // the instance shows already is passed over and sends nothing.
  ASSERT_EQ(invoke(drivePath("0_0_0"), "SetPDWriteCacheMode", broker->newArgs({{"bWBEnable", u(CMPI_boolean, 1)}})).rc,
            CMPI_RC_OK);
  ASSERT_EQ(modify(poolPath("0_1"), {{"SPReadCacheMode", u(CMPI_uint16, 0)}}), CMPI_RC_OK);
  ASSERT_EQ(modify(poolPath("0_1"), {{"SPPowerEnabled", u(CMPI_boolean, 0)}}), CMPI_RC_OK);
  // How many of each would still send fewer commands than one whole read:
  // a change of a drive or a logical drive opens the controller for
  // changing first, whose commands vary with what the library holds open.
  const struct {
    const char* what;
    size_t timesUnderWhole;
    std::function<CMPIrc()> call;
  } settings[] = {
      {"SetDefLDTaskPriority", 10,
       [] {
         return invoke(controllerAt(0), "SetDefLDTaskPriority",
                       broker->newArgs({{"priority", u(CMPI_uint16, 0)}, {"bApplyToRunningTasks", u(CMPI_boolean, 0)}}))
             .rc;
       }},
      {"SetPDWriteCacheMode", 2,
       [] { return invoke(drivePath("0_0_0"), "SetPDWriteCacheMode", broker->newArgs({{"bWBEnable", u(CMPI_boolean, 0)}})).rc; }},
      {"ModifyInstance SPReadCacheMode", 2, [] { return modify(poolPath("0_1"), {{"SPReadCacheMode", u(CMPI_uint16, 1)}}); }},
      {"ModifyInstance SPPowerEnabled", 2, [] { return modify(poolPath("0_1"), {{"SPPowerEnabled", u(CMPI_boolean, 1)}}); }},
  };
  std::vector<size_t> sent;
  for (const auto& setting : settings) sent.push_back(commandsOf(setting.call, setting.what));
  // Last, as it queues a whole refresh.
  const size_t whole = commandsOf(
      [] { return invoke(controllerAt(0), "SetFunctionalMode", broker->newArgs({{"FunctionalModeType", u(CMPI_uint32, 3)}})).rc; },
      "SetFunctionalMode");
  // Back to the mode the scenario starts in, which the ten rounds leave.
  EXPECT_EQ(invoke(controllerAt(0), "SetFunctionalMode", broker->newArgs({{"FunctionalModeType", u(CMPI_uint32, 0)}})).rc,
            CMPI_RC_OK);
  for (size_t i = 0; i < sent.size(); ++i) {
    const auto& setting = settings[i];
    std::printf("controller commands: %s read back alone %zu, one read back whole %zu\n", setting.what, sent[i], whole);
    EXPECT_GT(sent[i], 0u) << setting.what;
    EXPECT_LT(sent[i] * setting.timesUnderWhole, whole) << setting.what;
  }
}

// A setting refused (by the controller that offers none of them but the
// alarm, or before any command for a value outside its range) leaves the
// cached instance as it was.
TEST_F(KalvorinSettingReadBack, ARefusedSettingLeavesTheCacheAsItWas) {
  ASSERT_TRUE(storageSideIsUp());
  holdClock();
  for (const Row& row : rows()) {
    if (row.name.rfind("ModifyInstance", 0) == 0 || row.name == "SetAlarmState") continue;
    SCOPED_TRACE(row.name);
    const std::string before = cachedInstance(controllerAt(1));
    EXPECT_NE(row.set(controllerAt(1), 1), CMPI_RC_OK);
    EXPECT_EQ(cachedInstance(controllerAt(1)), before);
  }
  const std::string before = cachedInstance(controllerAt(0));
  EXPECT_NE(modify(controllerAt(0), {{"CSGlobalMaxSASPhyLinkRate", u(CMPI_uint8, 5)}}), CMPI_RC_OK);
  EXPECT_NE(invoke(controllerAt(0), "setGlobalMaxSASPhyLinkRate",
                   broker->newArgs({{"GlobalMaxSASPhyLinkRate", u(CMPI_uint8, 5)}}))
                .rc,
            CMPI_RC_OK);
  EXPECT_EQ(cachedInstance(controllerAt(0)), before);
}

TEST_F(KalvorinSettingReadBack, TheGetInstanceRightAfterA0ShowsTheNewValueTenOfTen) {
  ASSERT_TRUE(storageSideIsUp());
  holdClock();
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.name);
    std::printf("%-50s %d of %d\n", row.name.c_str(), shownRightAfter(row), kRounds);
  }
}

}  // namespace
}  // namespace kalvorintest
