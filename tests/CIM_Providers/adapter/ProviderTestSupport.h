/*
 * Loads the test provider library and binds its exported test hooks to typed function pointers, so
 * a test can steer and inspect the provider from outside. Constructing a LoadedProvider loads the
 * library and resolves the hooks; the MIs come into being only when createAll runs. Tests
 * therefore check host.loaded(), set up the script or clock, call createAll, send requests through
 * the MIs, and finish with cleanUpEveryMI.
 */
#pragma once
// The test object manager with the test provider loaded: the four MIs, the
// provider's script, and requests made as the object manager makes them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/CIM_Providers/adapter/provider/TestProviderScript.h"
#include "sim/cmpi/SimBroker.h"
#include "sim/cmpi/SimProviderHost.h"
#include "sim/cmpi/SimProviderMIs.h"

namespace cmpitest {

using namespace cmpisim;

constexpr const char* kNs = "root/kyv/qel/smi_15";

struct LoadedProvider : cmpisim::ProviderMIs {
  LoadedProvider() : host(broker, CMPI_TEST_PROVIDER, "Kalvorin") {
    // Unlike the other hooks, this one is called here: script keeps the pointer it returns, while
    // the rest are stored for tests to call.
    script = reinterpret_cast<CmpiTestScriptFn>(host.symbol("cmpiTestScript"))();
    notify = reinterpret_cast<CmpiTestNotifyFn>(host.symbol("cmpiTestNotify"));
    subscriptions = reinterpret_cast<CmpiTestSubscriptionsFn>(host.symbol("cmpiTestSubscriptions"));
    subscribed = reinterpret_cast<CmpiTestSubscribedFn>(host.symbol("cmpiTestSubscribed"));
    adapterPublished = reinterpret_cast<CmpiTestAdapterPublishedFn>(host.symbol("cmpiTestAdapterPublished"));
    setRoot = reinterpret_cast<void (*)(const char*)>(host.symbol("cmpiTestSetRoot"));
    profilePaths = reinterpret_cast<void (*)(std::string*)>(host.symbol("cmpiTestProfilePaths"));
    useManualClock = reinterpret_cast<CmpiTestUseManualClockFn>(host.symbol("cmpiTestUseManualClock"));
    clockMs = reinterpret_cast<CmpiTestClockMsFn>(host.symbol("cmpiTestClockMs"));
    useLateWakeClock = reinterpret_cast<CmpiTestUseLateWakeClockFn>(host.symbol("cmpiTestUseLateWakeClock"));
    holdClock = reinterpret_cast<CmpiTestHoldClockFn>(host.symbol("cmpiTestHoldClock"));
    clockSleepers = reinterpret_cast<CmpiTestClockSleepersFn>(host.symbol("cmpiTestClockSleepers"));
    wakeLate = reinterpret_cast<CmpiTestWakeLateFn>(host.symbol("cmpiTestWakeLate"));
  }
  // The base-class qualifier is needed because this overload hides the inherited one of the same
  // name.
  void createAll() { ProviderMIs::createAll(host); }
  void cleanUpEveryMI() { ProviderMIs::cleanUpEveryMI(broker); }
  std::string profiles() {
    std::string out;
    profilePaths(&out);
    return out;
  }

  // Must stay declared before host: members are constructed in declaration order and host's
  // constructor takes the broker, which is then also destroyed after host.
  SimBroker broker;
  SimProviderHost host;
  TestProviderScript* script = nullptr;
  CmpiTestNotifyFn notify = nullptr;
  CmpiTestSubscriptionsFn subscriptions = nullptr;
  CmpiTestSubscribedFn subscribed = nullptr;
  CmpiTestAdapterPublishedFn adapterPublished = nullptr;
  void (*setRoot)(const char*) = nullptr;
  void (*profilePaths)(std::string*) = nullptr;
  CmpiTestUseManualClockFn useManualClock = nullptr;
  CmpiTestClockMsFn clockMs = nullptr;
  CmpiTestUseLateWakeClockFn useLateWakeClock = nullptr;
  CmpiTestHoldClockFn holdClock = nullptr;
  CmpiTestClockSleepersFn clockSleepers = nullptr;
  CmpiTestWakeLateFn wakeLate = nullptr;
};

// Gives a missing message and a message without text different placeholders, so a failed
// comparison shows which occurred.
inline std::string messageOf(const CMPIStatus& status) {
  if (status.msg == nullptr) return "<null>";
  const char* text = status.msg->ft->getCharPtr(status.msg, nullptr);
  return text == nullptr ? "<null text>" : text;
}

}  // namespace cmpitest
