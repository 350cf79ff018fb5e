// Enumerations of every class, method routines and the event thread's polls
// at the same time, for a bounded number of rounds: the library lock keeps
// each configuration refresh and its readers apart, and every change a
// routine makes is read back. And the poller's service script, held running,
// beside pool enumerations and methods, and through the teardown. Run alone
// (the event manager is process-wide) and under ThreadSanitizer.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "CIM_Providers/tvx/TvxTestSupport.h"
#include "CIM_Providers/tvx/classes/TvxProviderClasses.h"
#include "CIM_Providers/tvx/interface/TVXInterface.h"

using namespace tvxtest;

namespace {

class TvxParallel : public TvxGatedTest {
 protected:
  void SetUp() override {
    TvxGatedTest::SetUp();
    seed(kSeededDriverWithHddPool);
    setPolicyEngine(true);
  }
};

CIMMethodParam oneArgument(const char* name, unsigned int value) { return args({tvxtest::u32(name, value)}); }

// The text of the instance whose id property has that value, as the class
// enumerates it now; "" when there is none.
template <typename Plugin>
std::string instanceWithId(const char* idName, unsigned int id) {
  Plugin plugin;
  CIMObjectPath path("h", "root/kyv/tvx/smi_15", "TVX_Any", {});
  std::vector<CIMInstance> out;
  plugin.enumerateInstances(path, out, false);
  for (CIMInstance& instance : out) {
    CIMProperty* key = instance.getPropertyByName(idName);
    if (key != nullptr && !key->uint32Value().m_data.empty() && key->uint32Value().m_data.front() == id) {
      return instanceText(instance);
    }
  }
  return "";
}

TEST_F(TvxParallel, EnumerationsMethodsAndPollsTogether) {
  IndicationCatcher catcher;
  catcher.subscribe(true);
  ASSERT_EQ(TVXInterface::getInstance()->initialize(true, false), 0u);
  constexpr int kRounds = 20;
  std::atomic<int> enumerated{0}, ran{0};

  auto enumerateAll = [&] {
    TVX_VandrellProIdentity identity;
    TVX_LogicalDevice devices;
    TVX_LogicalDevices deviceCount;
    TVX_VirtualPoolMember members;
    TVX_VirtualPool pools;
    TVX_VirtualPools poolCount;
    TVX_VirtualVolumeSource sources;
    TVX_VirtualVolume volumes;
    TVX_VirtualVolumes volumeCount;
    AbstractProviderPlugin* classes[] = {&identity, &devices, &deviceCount, &members,     &pools,
                                         &poolCount, &sources, &volumes,    &volumeCount};
    for (int round = 0; round < kRounds; ++round) {
      for (AbstractProviderPlugin* plugin : classes) {
        CIMObjectPath path("h", "root/kyv/tvx/smi_15", "TVX_Any", {});
        std::vector<CIMInstance> out;
        plugin->enumerateInstances(path, out, false);
        std::vector<CIMObjectPath> names;
        plugin->enumerateInstanceNames(path, names);
      }
      ++enumerated;
    }
  };
  // Each round renames the volume and the HDD pool and turns the volume's
  // knob, and reads every change back while the enumerations run.
  std::vector<std::string> unseen;
  auto runMethods = [&] {
    TVX_TierService service;
    const CIMObjectPath servicePath("h", "root/kyv/tvx/smi_15", "TVX_TierService", {});
    const CIMObjectPath poolPath("h", "root/kyv/tvx/smi_15", "TVX_VirtualPool",
                                 {CIMProperty("VirtualPoolId", CIMValue<unsigned int>(10u, false, false), true,
                                              PDT_UINT32, false)});
    for (int round = 0; round < kRounds; ++round) {
      CIMMethodParam out;
      service.invokeMethod(servicePath, "GetVirtualVolumeStats", oneArgument("VirtualVolumeId", 20), out);
      service.invokeMethod(servicePath, "FlushVirtualVolume", oneArgument("VirtualVolumeId", 20), out);
      service.invokeMethod(poolPath, "GetVirtualPoolMembers", CIMMethodParam(), out);
      const std::string volumeName = "vol" + std::to_string(round);
      const unsigned int knob = 1 + round % 3;
      service.invokeMethod(servicePath, "ModifyVirtualVolume",
                           args({tvxtest::u32("VirtualVolumeId", 20), text("VolumeName", volumeName),
                                 text("Description", "d"), tvxtest::u32("KnobSetting", knob)}),
                           out);
      const std::string poolName = "slow" + std::to_string(round);
      service.invokeMethod(servicePath, "ModifyVirtualPool",
                           args({tvxtest::u32("VirtualPoolId", 12), text("Name", poolName),
                                 tvxtest::u8("TierLevel", 1), text("Description", "d")}),
                           out);
      const std::string volume = instanceWithId<TVX_VirtualVolume>("VirtualVolumeId", 20);
      const std::string pool = instanceWithId<TVX_VirtualPool>("VirtualPoolId", 12);
      const std::pair<const std::string&, std::string> expected[] = {
          {volume, "VolumeName:18 key=" + volumeName},
          {volume, "KnobSetting:26=" + std::to_string(knob)},
          {pool, "Name:18 key=" + poolName}};
      for (const auto& [text, line] : expected) {
        if (text.find(line + "\n") == std::string::npos) unseen.push_back("round " + std::to_string(round) + ": " + line);
      }
      ++ran;
    }
  };
  std::thread first(enumerateAll), second(enumerateAll), methods(runMethods);
  // The event thread polls while the others work: driver events and the
  // policy engine's state, once per 5 s step of the clock.
  int polls = 0;
  while (enumerated.load() < 2 * kRounds || ran.load() < kRounds) {
    jovsim_push_event(1700000000, 0x20A, "level of [Pool1] now [3]", 7, 9, 0);
    clock_.advanceAndSettle(5000);
    ++polls;
  }
  first.join();
  second.join();
  methods.join();
  EXPECT_EQ(enumerated.load(), 2 * kRounds);
  EXPECT_EQ(ran.load(), kRounds);
  EXPECT_EQ(unseen, std::vector<std::string>{});
  EXPECT_GT(polls, 0);
  EXPECT_FALSE(catcher.received().empty());
}

// The service script, once in place, says it started, runs until the test
// lets it end (or a minute has passed, so that a request held up behind it
// fails the test rather than hanging it), and says it ended.
struct HeldServiceScript {
  HeldServiceScript() {
    unlink(released.c_str());
    unlink(ended.c_str());
    const std::string script = rooted("/etc/init.d/kyv_wem_service");
    const std::string next = script + ".held";
    std::ofstream(next) << "#!/bin/sh\necho $$ > \"" << started << "\"\n"
                        << "n=0\nwhile [ ! -e \"" << released << "\" ] && [ $n -lt 600 ]; do sleep 0.1; n=$((n+1)); done\n"
                        << ": > \"" << ended << "\"\nexit 0\n";
    chmod(next.c_str(), 0700);
    rename(next.c_str(), script.c_str());  // a running script never meets a half-written one
  }
  ~HeldServiceScript() {
    letEnd();  // (the flag files stay: a script still running must see them)
    unlink(started.c_str());
  }
  bool hasStarted() const { return access(started.c_str(), F_OK) == 0; }
  // The running script's process id (0 before it started).
  pid_t process() const {
    pid_t id = 0;
    std::ifstream(started) >> id;
    return id;
  }
  bool hasEnded() const { return access(ended.c_str(), F_OK) == 0; }
  void letEnd() { std::ofstream(released).flush(); }

  const std::string started = rooted("/etc/script_started");
  const std::string released = rooted("/etc/script_released");
  const std::string ended = rooted("/etc/script_ended");
};

// The poller runs the service script after its poll of the driver, without
// the library lock: while the script is held running, pool enumerations and
// a method complete; the poll ends once the script is let go.
TEST_F(TvxParallel, PoolsAreEnumeratedWhileThePollersServiceScriptRuns) {
  ASSERT_EQ(TVXInterface::getInstance()->initialize(true, false), 0u);
  clock_.waitForSleeper();
  HeldServiceScript script;
  clock_.advance(5000);  // the poll begins
  while (!script.hasStarted()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

  TVX_VirtualPool pools;
  TVX_VirtualPools poolCount;
  AbstractProviderPlugin* poolClasses[] = {&pools, &poolCount};
  for (AbstractProviderPlugin* plugin : poolClasses) {
    CIMObjectPath path("h", "root/kyv/tvx/smi_15", "TVX_Any", {});
    std::vector<CIMInstance> out;
    plugin->enumerateInstances(path, out, false);
    EXPECT_FALSE(out.empty());
  }
  TVX_TierService service;
  const CIMObjectPath servicePath("h", "root/kyv/tvx/smi_15", "TVX_TierService", {});
  CIMMethodParam out;
  EXPECT_EQ(service.invokeMethod(servicePath, "GetVirtualVolumeStats", oneArgument("VirtualVolumeId", 20), out), 0u);
  // All of it while the script ran.
  EXPECT_FALSE(script.hasEnded());

  script.letEnd();
  clock_.waitForSleeper();  // the poll has ended
}

// A service script that never answers holds up the poller only: the
// teardown, which joins the poller, gives the script up (killed, with what it
// started) and ends without it.
TEST_F(TvxParallel, TheTeardownEndsWhileThePollersServiceScriptHangs) {
  ASSERT_EQ(TVXInterface::getInstance()->initialize(true, false), 0u);
  clock_.waitForSleeper();
  HeldServiceScript script;
  clock_.advance(5000);  // the poll begins
  while (script.process() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  const pid_t running = script.process();

  clock_.open();
  EXPECT_EQ(TVXInterface::getInstance()->terminate(), 0u);
  // Never let go, and gone: killed and reaped by the poller.
  EXPECT_FALSE(script.hasEnded());
  EXPECT_EQ(kill(running, 0), -1);
  EXPECT_EQ(errno, ESRCH);
}

}  // namespace
