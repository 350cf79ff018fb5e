// SMART settings of the simulated drives through both sources: the drive's
// mode page on the older controller (probe path) and the cached device
// record on the full one, the cases where a drive gives no settings, channel
// modes and device walks.

#include <string.h>

#include <functional>
#include <utility>
#include <vector>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/exports/devices/RezPhyDevLocation.h"
#include "rezapi/exports/devices/RezSmartDeviceInfo.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "tests/rezapi/AdapterFixture.h"

namespace smarttest {
namespace {

using namespace adaptertest;

// Drive 0 of each controller: PERF, DEXCPT, TEST and LOGERR set, reporting
// method 6, interval timer 6000, report count 3, device status 0x11; its
// changeable page lets everything but TEST and the report count change.
SimScenario smartScenario() {
  SimScenario scenario = SimScenario::bothProfiles();
  for (SimControllerSpec& c : scenario.controllers) {
    SimDriveSmart& s = c.drives[0].smart;
    s.current = {0x1C, 0x0A, 0x8D, 0x06, 0x00, 0x00, 0x17, 0x70, 0x00, 0x00, 0x00, 0x03};
    s.changeable = {0x1C, 0x0A, 0x89, 0x0F, 0x01, 0x00, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF};
    s.deviceStatus = 0x11;
  }
  return scenario;
}

class SmartDeviceInfoTest : public AdapterTest {
 protected:
  SmartDeviceInfoTest() : AdapterTest(smartScenario()) {}
  void SetUp() override {
    ASSERT_EQ(1u, open("kes0", REZ_ACC_READ_ONLY, &handles_[kCached]));
    ASSERT_EQ(1u, open("kes1", REZ_ACC_READ_ONLY, &handles_[kProbe]));
    sim_.clearFibLog();
  }
  void TearDown() override {
    for (void* h : handles_) EXPECT_EQ(1u, RezCloseAdapter(h));
  }
  static constexpr int kCached = 0, kProbe = 1;

  SimDrive& drive(int controller, size_t i) { return sim_.controller(controller).spec().drives[i]; }
  REZ_STORAGE_DEVICE device(int controller, uint32_t bus, uint32_t target) {
    REZ_STORAGE_DEVICE d{};
    d.word[REZ_DEVICE_BUS] = bus;
    d.word[REZ_DEVICE_TARGET] = target;
    d.word[REZ_DEVICE_SERIAL] = context(handles_[controller])->generalInfo.serialNumber(0);
    return d;
  }
  REZ_STORAGE_DEVICE device(int controller, size_t i) {
    return device(controller, drive(controller, i).bus, drive(controller, i).target);
  }
  unsigned int smart(int controller, const REZ_STORAGE_DEVICE& d, REZ_SMART_DATA& out, int next = 0) {
    memset(&out, 0xEE, sizeof out);
    return RezGetSmartDeviceInfo(handles_[controller], next, &d, &out);
  }
  // Device sub-commands of one kind sent so far.
  size_t sentDeviceCommands(uint32_t subCommand) const {
    size_t n = 0;
    for (const SimFibRecord& r : sim_.fibLog()) {
      if (r.command == 500 && recordU32(r.bytes.data(), 32) == VM_Ioctl && recordU32(r.bytes.data(), 48) == subCommand) {
        ++n;
      }
    }
    return n;
  }
  static void expectAddress(const REZ_SMART_DATA& s, uint32_t bus, uint32_t target) {
    EXPECT_EQ(bus, s.device.word[REZ_DEVICE_BUS]);
    EXPECT_EQ(target, s.device.word[REZ_DEVICE_TARGET]);
    EXPECT_EQ(0u, s.device.word[REZ_DEVICE_LUN]);
  }

  void* handles_[2] = {};
};

TEST_F(SmartDeviceInfoTest, BothSourcesGiveTheDrivesSettings) {
  REZ_SMART_DATA bySource[2];
  for (int controller : {kCached, kProbe}) {
    SCOPED_TRACE(controller);
    REZ_SMART_DATA& s = bySource[controller];
    ASSERT_EQ(1u, smart(controller, device(controller, size_t{0}), s));
    EXPECT_EQ(1u, s.valid);
    expectAddress(s, 0, 0);
    EXPECT_EQ(6u, s.reportingMethod);
    EXPECT_EQ(1u, s.exceptionsDisabled);
    EXPECT_EQ(1u, s.logErrors);
    EXPECT_EQ(1u, s.performance);
    EXPECT_EQ(1u, s.test);
    EXPECT_EQ(6000u, s.intervalTimer);
    EXPECT_EQ(3u, s.reportCount);
    EXPECT_EQ(0x11u, s.deviceStatus);
  }
  // The drive's changeable page: every flag but TEST, the reporting method
  // and the interval timer (its most significant byte is set); the report
  // count is not, as its most significant byte is 0.
  const REZ_SMART_DATA& probed = bySource[kProbe];
  const uint32_t changeable[7] = {probed.reportingMethodChangeable, probed.exceptionsDisabledChangeable,
                                  probed.logErrorsChangeable,       probed.performanceChangeable,
                                  probed.reportCountChangeable,     probed.intervalTimerChangeable,
                                  probed.testChangeable};
  const uint32_t expected[7] = {1, 1, 1, 1, 0, 1, 0};
  EXPECT_EQ(0, memcmp(expected, changeable, sizeof expected));
  EXPECT_EQ(2u, sentDeviceCommands(SCSI_READ_MODE_PAGE));
  EXPECT_EQ(1u, sentDeviceCommands(SCSI_GET_DEVICE_STATUS));
  // The cached record holds the current values only, and nothing is sent.
  REZ_SMART_DATA cached = bySource[kCached];
  EXPECT_EQ(0u, cached.reportingMethodChangeable + cached.exceptionsDisabledChangeable + cached.logErrorsChangeable +
                    cached.performanceChangeable + cached.reportCountChangeable + cached.intervalTimerChangeable +
                    cached.testChangeable);
  // Apart from the changeable flags and the address words each source
  // writes, the two records agree.
  REZ_SMART_DATA a = bySource[kCached], b = bySource[kProbe];
  for (REZ_SMART_DATA* r : {&a, &b}) {
    memset(&r->device, 0, sizeof r->device);
    memset(&r->reportingMethodChangeable, 0, 7 * sizeof(uint32_t));
  }
  EXPECT_EQ(0, memcmp(&a, &b, sizeof a));
}

// Drives that give no settings on the probe path: each answers 1 with its
// address and valid 0, or the status of the step that failed.
TEST_F(SmartDeviceInfoTest, ProbedDrivesWithoutSettings) {
  struct Case {
    const char* name;
    std::function<void(SimControllerSpec&)> change;
    unsigned int status;
    size_t pageReads;  // ReadModePage requests sent
  };
  const std::vector<Case> cases = {
      {"no slice", [](SimControllerSpec& c) { c.drives[0].slice = 0xFFFFFFFFu; }, 1, 0},
      {"no informational exceptions", [](SimControllerSpec& c) { c.drives[0].identity.smart = false; }, 1, 0},
      {"not a disk", [](SimControllerSpec& c) { c.drives[0].identity.peripheral = 3; }, 1, 1},
      {"medium not ready", [](SimControllerSpec& c) { c.drives[0].identity.mediumReady = false; }, 1, 1},
      {"status unreadable", [](SimControllerSpec& c) { c.drives[0].smart.statusReadable = false; }, 1, 1},
      {"page refused", [](SimControllerSpec& c) { c.firmware.deviceReplies[SCSI_READ_MODE_PAGE] = {5, 0}; }, 72, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const SimControllerSpec saved = sim_.controller(kProbe).spec();
    sim_.locked([&] { k.change(sim_.controller(kProbe).spec()); });
    sim_.clearFibLog();
    REZ_SMART_DATA s;
    EXPECT_EQ(k.status, smart(kProbe, device(kProbe, size_t{0}), s));
    EXPECT_EQ(k.pageReads, sentDeviceCommands(SCSI_READ_MODE_PAGE));
    if (k.status == 1) {
      EXPECT_EQ(0u, s.valid);
      expectAddress(s, 0, 0);
      EXPECT_EQ(0u, s.reportingMethod + s.intervalTimer + s.deviceStatus + s.reportingMethodChangeable);
    }
    sim_.locked([&] { sim_.controller(kProbe).spec() = saved; });
  }
  // A drive the controller does not have: 12, with the address asked for.
  REZ_SMART_DATA s;
  const REZ_STORAGE_DEVICE unknown = device(kProbe, 0, 9);
  EXPECT_EQ(12u, smart(kProbe, unknown, s));
  EXPECT_EQ(0, memcmp(&unknown, &s.device, sizeof unknown));
}

TEST_F(SmartDeviceInfoTest, CachedRecordWithoutSettingsGivesOnlyTheAddress) {
  sim_.locked([&] { drive(kCached, 1).smart.cached = false; });
  ASSERT_EQ(1u, RezStartGetConfig(handles_[kCached]));
  REZ_SMART_DATA s;
  ASSERT_EQ(1u, smart(kCached, device(kCached, size_t{1}), s));
  EXPECT_EQ(0u, s.valid);
  expectAddress(s, 0, 1);
  EXPECT_EQ(0xEEEEEEEEu, s.reportingMethod);  // not written
  REZ_STORAGE_DEVICE unknown = device(kCached, 0, 9);
  EXPECT_EQ(10u, smart(kCached, unknown, s));
}

// Only devices of the controller's RAID channels: bus 1 of the full
// controller is a SCSI pass-through channel.
TEST_F(SmartDeviceInfoTest, ChannelModesAndWalks) {
  REZ_SMART_DATA s;
  EXPECT_EQ(28u, smart(kCached, device(kCached, size_t{2}), s));
  EXPECT_EQ(36u, smart(kCached, device(kCached, 5, 0), s));
  EXPECT_EQ(7u, RezGetSmartDeviceInfo(handles_[kCached], 0, nullptr, &s));
  EXPECT_EQ(7u, RezGetSmartDeviceInfo(handles_[kCached], 1, nullptr, nullptr));
  for (int controller : {kCached, kProbe}) {
    SCOPED_TRACE(controller);
    std::vector<std::pair<uint32_t, uint32_t>> walked;
    unsigned int status = RezGetSmartDeviceInfo(handles_[controller], 1, nullptr, &s);
    while (status == 1 && walked.size() < 8) {
      walked.emplace_back(s.device.word[REZ_DEVICE_BUS], s.device.word[REZ_DEVICE_TARGET]);
      const REZ_STORAGE_DEVICE previous = s.device;
      status = RezGetSmartDeviceInfo(handles_[controller], 1, &previous, &s);
    }
    EXPECT_EQ(10u, status);
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{0, 0}, {0, 1}}), walked);
  }
}

}  // namespace
}  // namespace smarttest
