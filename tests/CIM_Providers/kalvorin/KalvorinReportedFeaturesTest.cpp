// Drive and SSD-cache settings a controller takes only when it reports the
// feature, through the strict test object manager over a controller that
// reports them from the start (the library reads a controller's features
// when it opens it): the secure erase of a drive with a password, and the
// switch for write caching on the SSDs.
#include <fstream>

#include "sim/machine/SimController.h"
#include "sim/scenarios/SimControllerReports.h"
#include "tests/CIM_Providers/kalvorin/KalvorinFixture.h"

namespace kalvorintest {
namespace {

using L = SimRichLayout;

constexpr uint32_t kSecureEraseFeature = 1u << 6, kPropertyBlock = 1u << 16;
constexpr uint32_t kFirstGenerationPool = 1u << 6;  // second supported-options word

// The rich pair, its first controller reporting secure erase, its property
// block and a first-generation SSD cache pool; the second reports none.
SimScenario featuresOnTheFirstController() {
  SimScenario scenario = simTwoRichControllers();
  SimControllerSpec& first = scenario.controllers.front();
  first.identity.supplementFeatures |= kSecureEraseFeature | kPropertyBlock;
  SimCapabilityBits bits;
  bits.options3 = kFirstGenerationPool;
  simReportCapabilities(first, bits);
  return scenario;
}

struct ReportedFeatures : RichControllers {
  static SimScenario scenario() { return featuresOnTheFirstController(); }
};

class KalvorinFeatures : public KalvorinHost<ReportedFeatures> {
 protected:
  static std::vector<std::string> answer(uint32_t value) { return {"data uint32=" + std::to_string(value), "done"}; }
};

// A drive whose security is set is erased with the password the client
// gives; the fixed erase password secures a drive that has none first. A
// wrong password, or one for a drive without security, is refused by the
// drive, which the drive view reports as a failed method (4, seen by the
// object manager as 1). The password never reaches the log.
TEST_F(KalvorinFeatures, SecureEraseWithAPasswordErasesTheDrive) {
  ASSERT_TRUE(storageSideIsUp());
  constexpr uint32_t kAtaEraseJob = 9, kRunning = 102, kDone = 1;
  const char* const password = "Er4se-Me-Now";
  // The text a client gives to have the controller secure the drive itself.
  const char* const fixedErasePassword = "rum-tavoli";
  const std::string sleeping = "0_1_" + std::to_string(L::targetOf(L::kSleepingDrive));
  CMPIObjectPath* drive = drivePath(sleeping);
  // Whether an ATA erase runs on the drive; one found is marked done, so the
  // next case starts afresh.
  const auto ataEraseRan = [] {
    bool ran = false;
    simulator->locked([&] {
      SimController& controller = simulator->controller(0);
      for (const SimDrive& d : controller.spec().drives) {
        if (d.slice != L::kSleepingDrive) continue;
        for (const SimJob& job : controller.jobs().all()) {
          if (job.target != controller.handleOf(d) || job.type != kAtaEraseJob || job.status != kRunning) continue;
          ran = true;
          controller.jobs().find(job.id)->status = kDone;
        }
      }
    });
    return ran;
  };
  const auto secureDrive = [](const std::string& with) {
    simulator->locked([&] {
      for (SimDrive& d : simulator->controller(0).spec().drives) {
        if (d.slice == L::kSleepingDrive) d.operations.ataPassword = with;
      }
    });
  };
  std::ofstream(root->file("var/log/SMIS.txt"), std::ios::trunc).flush();

  struct Case {
    const char* what;
    const char* given;   // the client's password
    const char* stored;  // the drive's ATA password beforehand
    uint32_t answer;
  };
  const Case cases[] = {
      {"the drive's own password", password, password, 0},
      {"another password than the drive's", password, "Other-One", 1},
      {"a password for a drive without one", password, "", 1},
      {"the fixed erase password", fixedErasePassword, "", 0},
  };
  for (const Case& c : cases) {
    secureDrive(c.stored);
    EXPECT_EQ(invoke(drive, "SecureErase", broker->newArgs({{"SecureErasePassword", broker->text(c.given)}})).events,
              answer(c.answer))
        << c.what;
    EXPECT_EQ(ataEraseRan(), c.answer == 0) << c.what;
  }
  const std::string log = moduleLog();
  EXPECT_NE(log.find("RezifExSecureErase for PD"), std::string::npos);
  EXPECT_EQ(log.find(password), std::string::npos);
  EXPECT_EQ(log.find(fixedErasePassword), std::string::npos);
}

// The controller that reports the SSD cache pool takes the write switch
// (property 24: bit 6 of byte 48 of its property block); the other one,
// reporting none, refuses with nothing sent.
TEST_F(KalvorinFeatures, SetVandrellWriteSwitchesTheSsdWriteCacheOfTheControllerThatReportsIt) {
  ASSERT_TRUE(storageSideIsUp());
  constexpr size_t kWriteSwitchByte = 48;
  constexpr uint8_t kWriteSwitch = 0x40;
  const auto switchedOn = [](int controller) {
    bool on = false;
    simulator->locked([&] {
      on = (simulator->controller(controller).spec().firmware.settings.properties[kWriteSwitchByte] & kWriteSwitch) !=
           0;
    });
    return on;
  };
  const auto setWrite = [](CMPIObjectPath* controller) {
    return invoke(controller, "SetVandrellWrite",
                  broker->newArgs({{"enableWriteVandrelling", SimBroker::number(CMPI_boolean, 1)}}))
        .events;
  };
  CMPIObjectPath* second =
      broker->newPath(kNs, "QEL_ControllerView", {{"CSCreationClassName", broker->text("QEL_ControllerComputerSystem")},
                                                  {"CSName", broker->text("qelController_1")}});
  ASSERT_FALSE(switchedOn(0));
  EXPECT_EQ(setWrite(second), answer(1));
  EXPECT_FALSE(switchedOn(1));
  EXPECT_EQ(setWrite(controllerPath()), answer(0));
  EXPECT_TRUE(switchedOn(0));
}

}  // namespace
}  // namespace kalvorintest
