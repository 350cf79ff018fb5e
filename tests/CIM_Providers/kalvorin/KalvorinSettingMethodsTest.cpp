// The controller setting methods as a CIM client calls them, through the
// strict test object manager, over a controller that offers every setting
// beside one that offers none: each answers 0 where offered, the simulated
// controller holds the new value, and the controller view shows it (a
// setting with no read-back of its own after the next refresh of the
// cache; KalvorinSettingReadBackTest shows each right after its call).
// Where not offered, each is refused with the
// controller unchanged. A drive's own write cache likewise, through the
// drive view.
#include <array>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include "sim/cmpi/SimModifyRequest.h"
#include "sim/machine/SimController.h"
#include "sim/scenarios/SimControllerReports.h"
#include "tests/CIM_Providers/kalvorin/EverySettingScenario.h"

namespace kalvorintest {
namespace {

class KalvorinSettingMethods : public KalvorinHost<EverySetting> {
 protected:
  static CMPIObjectPath* controllerAt(int controller) {
    return broker->newPath(kNs, "QEL_ControllerView",
                           {{"CSCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                            {"CSName", broker->text("qelController_" + std::to_string(controller))}});
  }
  // A drive of the controller (by bus and target), through the drive view.
  static CMPIObjectPath* driveAt(int controller, int bus, int target) {
    const std::string system = std::to_string(controller);
    return broker->newPath(kNs, "QEL_DiskDriveView",
                           {{"DDSystemCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                            {"DDSystemName", broker->text("qelController_" + system)},
                            {"DDCreationClassName", broker->text("QEL_DiskDrive")},
                            {"DDDeviceID", broker->text(system + "_" + std::to_string(bus) + "_" + std::to_string(target))}});
  }
  static CMPIArgs* writeCacheArgs(bool enable) {
    return broker->newArgs({{"bWBEnable", SimBroker::number(CMPI_boolean, enable ? 1 : 0)}});
  }
  // The write-cache policy that drive of the simulated controller holds.
  static uint32_t drivePolicy(int controller, int bus, int target) {
    uint32_t policy = 9;
    simulator->locked([&] {
      for (const SimDrive& drive : simulator->controller(controller).spec().drives) {
        if (static_cast<int>(drive.bus) == bus && static_cast<int>(drive.target) == target) policy = drive.metadata.writeCachePolicy;
      }
    });
    return policy;
  }
  static std::array<uint8_t, 480> propertyBlock(int controller) {
    std::array<uint8_t, 480> block{};
    simulator->locked([&] { block = simulator->controller(controller).spec().firmware.settings.properties; });
    return block;
  }
  static uint32_t word(const std::array<uint8_t, 480>& block, size_t offset) {
    return static_cast<uint32_t>(block[offset]) | static_cast<uint32_t>(block[offset + 1]) << 8 |
           static_cast<uint32_t>(block[offset + 2]) << 16 | static_cast<uint32_t>(block[offset + 3]) << 24;
  }

  struct Row {
    const char* method;
    std::function<CMPIArgs*()> in;
    bool refreshes;  // the method queues a refresh of the cache
    const char* shown;  // the controller view's text once it shows; null: no property of the view
    std::function<bool(const std::array<uint8_t, 480>&)> held;  // the controller holds the new value
  };
  static std::vector<Row> rows() {
    const auto u = [](CMPIType type, uint64_t value) { return SimBroker::number(type, value); };
    return {
        {"SetDefLDTaskPriority",
         [=] { return broker->newArgs({{"priority", u(CMPI_uint16, 0)}, {"bApplyToRunningTasks", u(CMPI_boolean, 0)}}); },
         true, "CSDefLDTaskPriority:uint32=0", [](const auto& b) { return word(b, 0x2C) >> 1 == 2; }},
        {"SetAdvStat", [=] { return broker->newArgs({{"bEnable", u(CMPI_uint32, 1)}}); }, true,
         "CSStatsDataCollectionEnabled:boolean=true", [](const auto& b) { return (b[0x30] & 0x10) != 0; }},
        {"SetFunctionalMode", [=] { return broker->newArgs({{"FunctionalModeType", u(CMPI_uint32, 3)}}); }, false,
         "CSFuncMode:uint16=3", [](const auto& b) { return b[0x79] == 0; }},
        {"SetConnectorFunctionalMode",
         [=] { return broker->newArgs({{"ConnectorFunctionalMode", u(CMPI_uint32, 0x21)}}); }, false, nullptr,
         [](const auto& b) { return word(b, 200) == 0x21; }},
        {"SetVandrellFetchRate", [=] { return broker->newArgs({{"FetchRate", u(CMPI_uint64, 20)}}); }, false,
         "CSOrvelCacheFetchRate:uint16=20", [](const auto& b) { return b[0x36] == 20; }},
        {"SetVandrellDirtyPageThreshold", [=] { return broker->newArgs({{"Threshold", u(CMPI_uint32, 40)}}); }, false,
         nullptr, [](const auto& b) { return b[120] == 40; }},
        // The controller reports its SSD-cache write on (the write-cache
        // bit of its options): switched off.
        {"SetVandrellWrite", [=] { return broker->newArgs({{"enableWriteVandrelling", u(CMPI_boolean, 0)}}); }, false,
         nullptr, [](const auto& b) { return (b[4 + 24 / 8] & 1u << 24 % 8) != 0 && (b[0x30] & 0x40) == 0; }},
        {"setVandrellRWFactor",
         [=] { return broker->newArgs({{"readFactor", u(CMPI_uint32, 3)}, {"writeFactor", u(CMPI_uint32, 7)}}); },
         false, nullptr, [](const auto& b) { return b[58] == 3 && b[59] == 7; }},
        {"setGlobalPhysicalDevicesWriteCachePolicy",
         [=] { return broker->newArgs({{"GlobalPhysicalDevicesWriteCachePolicy", u(CMPI_uint8, 1)}}); }, false,
         "CSGlobalPhysicalDevicesWriteCachePolicy:uint8=1", [](const auto& b) { return b[0x34] == 1; }},
        {"setGlobalMaxSASPhyLinkRate", [=] { return broker->newArgs({{"GlobalMaxSASPhyLinkRate", u(CMPI_uint8, 6)}}); },
         false, "CSGlobalMaxSASPhyLinkRate:uint8=6", [](const auto& b) { return b[0xB8] == 0x0A; }},
    };
  }
};

const std::vector<std::string> kAnswered0{"data uint32=0", "done"};
const std::vector<std::string> kRefused{"data uint32=1", "done"};

// The first call after the start is the task priority's: its refresh shows
// it, with the monitor asleep (no later read of the configuration helps it).
TEST_F(KalvorinSettingMethods, EachSettingAnswers0WhereOfferedAndTheViewShowsIt) {
  ASSERT_TRUE(storageSideIsUp());
  holdClock();
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.method);
    EXPECT_EQ(invoke(controllerAt(0), row.method, row.in()).events, kAnswered0);
    EXPECT_TRUE(row.held(propertyBlock(0)));
    if (row.shown == nullptr) continue;
    // A method without a refresh of its own shows with the next one.
    if (!row.refreshes) {
      ASSERT_EQ(invoke(controllerAt(0), "Rescan", broker->newArgs()).events, kAnswered0);
    }
    EXPECT_TRUE(cacheShows(controllerAt(0), row.shown));
  }
  // The second call after the start shows as the first did.
  EXPECT_EQ(invoke(controllerAt(0), "SetDefLDTaskPriority",
                   broker->newArgs({{"priority", SimBroker::number(CMPI_uint16, 1)},
                                    {"bApplyToRunningTasks", SimBroker::number(CMPI_boolean, 0)}}))
                .events,
            kAnswered0);
  EXPECT_TRUE(cacheShows(controllerAt(0), "CSDefLDTaskPriority:uint32=1"));
}

// A drive's own write cache, switched off and on again through the drive
// view on the controller that offers it, on a dedicated spare and on a drive
// without a spare role: the drive holds each value and the view shows
// the mode (1 write through, 0 write back) after the call's own refresh, with
// the monitor asleep. The same drive of the controller that offers no drive
// write cache is refused and keeps its policy.
TEST_F(KalvorinSettingMethods, DriveWriteCacheAnswers0WhereOfferedAndTheDriveViewShowsIt) {
  ASSERT_TRUE(storageSideIsUp());
  holdClock();
  const struct {
    const char* role;
    int bus, target;
  } drives[] = {{"dedicated spare", 1, 2}, {"no spare role", 0, 0}};
  for (const auto& d : drives) {
    SCOPED_TRACE(d.role);
    ASSERT_TRUE(cacheShows(driveAt(0, d.bus, d.target), "DDWriteCacheMode:uint16=0"));
    for (const bool enable : {false, true}) {
      SCOPED_TRACE(enable ? "on" : "off");
      EXPECT_EQ(invoke(driveAt(0, d.bus, d.target), "SetPDWriteCacheMode", writeCacheArgs(enable)).events, kAnswered0);
      EXPECT_EQ(drivePolicy(0, d.bus, d.target), enable ? 1u : 0u);
      EXPECT_TRUE(cacheShows(driveAt(0, d.bus, d.target),
                             enable ? "DDWriteCacheMode:uint16=0" : "DDWriteCacheMode:uint16=1"));
    }
    EXPECT_EQ(invoke(driveAt(1, d.bus, d.target), "SetPDWriteCacheMode", writeCacheArgs(false)).events, kRefused);
    EXPECT_EQ(drivePolicy(1, d.bus, d.target), 1u);
  }
}

TEST_F(KalvorinSettingMethods, EachSettingIsRefusedWhereNotOfferedWithTheControllerUnchanged) {
  ASSERT_TRUE(storageSideIsUp());
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.method);
    const std::array<uint8_t, 480> before = propertyBlock(1);
    EXPECT_EQ(invoke(controllerAt(1), row.method, row.in()).events, kRefused);
    EXPECT_EQ(propertyBlock(1), before);
  }
}

// Object managers match argument names to the method's declaration without
// regard to case and hand them on as the client wrote them: every setting
// sent with its argument names in lower case answers 0 and the controller
// holds the value (where it takes the value in its present state). An
// argument given twice, in two cases, leaves its value open: refused, the
// controller unchanged.
TEST_F(KalvorinSettingMethods, ArgumentNamesInAnotherCaseNameTheSameArgument) {
  ASSERT_TRUE(storageSideIsUp());
  for (const Row& row : rows()) {
    SCOPED_TRACE(row.method);
    CMPIArgs* in = row.in();
    for (SimNamedData& argument : static_cast<SimArgs*>(static_cast<SimObject*>(in->hdl))->args) {
      for (char& c : argument.name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // A controller may refuse a setting in its present state (a functional
    // mode it already has): the names are at fault only where the same
    // call with the declared names then answers 0.
    if (invoke(controllerAt(0), row.method, in).events == kAnswered0) {
      EXPECT_TRUE(row.held(propertyBlock(0)));
    } else {
      EXPECT_NE(invoke(controllerAt(0), row.method, row.in()).events, kAnswered0);
    }
  }
  const std::array<uint8_t, 480> before = propertyBlock(0);
  const auto rate = [](uint64_t value) { return SimBroker::number(CMPI_uint8, value); };
  EXPECT_NE(invoke(controllerAt(0), "setGlobalMaxSASPhyLinkRate",
                   broker->newArgs({{"GlobalMaxSASPhyLinkRate", rate(12)}, {"globalmaxsasphylinkrate", rate(13)}}))
                .events,
            kAnswered0);
  EXPECT_EQ(propertyBlock(0), before);
}

// A change sent to a path whose key names are in another case than the
// class declares them is made as with the declared names: each setting
// switched on with the declared names, off with the other case and on
// again, the controller read back holds each value in turn.
TEST_F(KalvorinSettingMethods, AChangeToAPathWithItsKeyNamesInAnotherCaseIsMade) {
  ASSERT_TRUE(storageSideIsUp());
  const auto flag = [](bool on) { return SimBroker::number(CMPI_boolean, on ? 1 : 0); };
  const struct {
    const char* className;
    std::vector<std::pair<std::string, std::string>> keys;
    const char* property;
  } rows[] = {
      {"QEL_ControllerView",
       {{"CSCreationClassName", "QEL_ControllerComputerSystem"}, {"CSName", "qelController_0"}},
       "CSNCQStatus"},
      {"QEL_ControllerComputerSystem",
       {{"CreationClassName", "QEL_ControllerComputerSystem"}, {"Name", "qelController_0"}},
       "CopyBack"},
  };
  for (const auto& row : rows) {
    for (const auto cased : {::tolower, ::toupper}) {
      const auto pathOf = [&](bool declared) {
        std::vector<std::pair<std::string, CMPIData>> keys;
        for (auto [name, value] : row.keys) {
          if (!declared) {
            for (char& c : name) c = static_cast<char>(cased(static_cast<unsigned char>(c)));
          }
          keys.emplace_back(name, broker->text(value));
        }
        return broker->newPath(kNs, row.className, keys);
      };
      const auto modify = [&](bool declared, bool on) {
        CMPIObjectPath* path = pathOf(declared);
        const std::vector<std::string> listed{row.property};
        return modifyAsObjectManager(*broker, mis.instance, broker->newContext("root"), &broker->newResult()->face,
                                     path, broker->newInstance(path, {{row.property, flag(on)}}), &listed)
            .rc;
      };
      // A change compares with the cached instance: each is seen there
      // before the next is sent.
      const auto shown = [&](bool on) {
        return cacheShows(pathOf(true), std::string(row.property) + (on ? ":boolean=true" : ":boolean=false"));
      };
      SCOPED_TRACE(std::string(row.className) + (cased == ::tolower ? " lower" : " upper"));
      ASSERT_EQ(modify(true, true), CMPI_RC_OK);
      ASSERT_TRUE(shown(true));
      EXPECT_EQ(modify(false, false), CMPI_RC_OK);
      EXPECT_TRUE(shown(false));
      ASSERT_EQ(modify(true, true), CMPI_RC_OK);
      ASSERT_TRUE(shown(true));
    }
  }
}

// Values outside those a setting takes (the drives' write-cache policy 0 to
// 2, the link rate 6 or 12 Gbit/s) are refused before any command, as the
// method and as ModifyInstance, where a valid change given beside them is
// not made either: the controller holds what it held.
TEST_F(KalvorinSettingMethods, ValuesOutsideASettingsRangeAreRefusedWithTheControllerUnchanged) {
  ASSERT_TRUE(storageSideIsUp());
  const auto u8 = [](uint64_t value) { return SimBroker::number(CMPI_uint8, value); };
  struct Row {
    const char* method;
    const char* argument;
    const char* property;
    uint64_t value;
  };
  const Row rows[] = {
      {"setGlobalPhysicalDevicesWriteCachePolicy", "GlobalPhysicalDevicesWriteCachePolicy",
       "CSGlobalPhysicalDevicesWriteCachePolicy", 3},
      {"setGlobalPhysicalDevicesWriteCachePolicy", "GlobalPhysicalDevicesWriteCachePolicy",
       "CSGlobalPhysicalDevicesWriteCachePolicy", 200},
      {"setGlobalPhysicalDevicesWriteCachePolicy", "GlobalPhysicalDevicesWriteCachePolicy",
       "CSGlobalPhysicalDevicesWriteCachePolicy", 255},
      {"setGlobalMaxSASPhyLinkRate", "GlobalMaxSASPhyLinkRate", "CSGlobalMaxSASPhyLinkRate", 0},
      {"setGlobalMaxSASPhyLinkRate", "GlobalMaxSASPhyLinkRate", "CSGlobalMaxSASPhyLinkRate", 5},
      {"setGlobalMaxSASPhyLinkRate", "GlobalMaxSASPhyLinkRate", "CSGlobalMaxSASPhyLinkRate", 13},
      {"setGlobalMaxSASPhyLinkRate", "GlobalMaxSASPhyLinkRate", "CSGlobalMaxSASPhyLinkRate", 255},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.method) + " " + std::to_string(row.value));
    const std::array<uint8_t, 480> before = propertyBlock(0);
    EXPECT_NE(invoke(controllerAt(0), row.method, broker->newArgs({{row.argument, u8(row.value)}})).events,
              kAnswered0);
    EXPECT_EQ(propertyBlock(0), before);
    // The same value as a modification, after a valid change of NCQ.
    CMPIObjectPath* path = controllerAt(0);
    const std::vector<std::string> listed{"CSNCQStatus", row.property};
    const CMPIStatus status = modifyAsObjectManager(
        *broker, mis.instance, broker->newContext("root"), &broker->newResult()->face, path,
        broker->newInstance(path, {{"CSNCQStatus", SimBroker::number(CMPI_boolean, (before[0x30] & 0x20) ? 0 : 1)},
                                   {row.property, u8(row.value)}}),
        &listed);
    EXPECT_NE(status.rc, CMPI_RC_OK);
    EXPECT_EQ(propertyBlock(0), before);
  }
}

}  // namespace
}  // namespace kalvorintest
