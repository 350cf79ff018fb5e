// Enumerations of every class, method routines and the event thread's polls
// at the same time, for a bounded number of rounds: the library lock keeps
// each configuration refresh and its readers apart. And the poller's service
// script, held running, beside pool enumerations and methods. Run alone (the
// event manager is process-wide) and under ThreadSanitizer.
#include <unistd.h>

#include <atomic>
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

CIMMethodParam oneArgument(const char* name, unsigned int value) {
  CIMMethodParam in;
  in.addArgument(CIMProperty(name, CIMValue<unsigned int>(value, false, false), false, PDT_UINT32, false));
  return in;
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
      service.invokeMethod(servicePath, "DeleteVirtualPool", oneArgument("VirtualPoolId", 12), out);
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
    std::ofstream(next) << "#!/bin/sh\n: > \"" << started << "\"\n"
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

}  // namespace
