// Start and stop of the tiering provider's library, loaded by the test
// object manager. Each case loads the library afresh, so each runs in a
// process of its own (see CMakeLists.txt).
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "CIM_Providers/framework/values/CIMObjectPath.h"
#include "tests/CIM_Providers/tvx/library/OstrimarTestSupport.h"
#include "tests/support/ChildOutcome.h"

namespace ostrimartest {
namespace {

using CIM_NS::fwf::CIMObjectPath;

// A registered-profile path the library holds: "<InstanceID>" of its first
// key, "" when empty.
std::string profilePath(LoadedOstrimar& p, const char* global) {
  const std::string symbol = std::string("_ZN3tvx3cim4adap4cmpi") + std::to_string(strlen(global)) + global + "E";
  auto* path = static_cast<const CIMObjectPath*>(p.host.symbol(symbol));
  if (path == nullptr) return "<not exported>";
  const auto keys = path->getKeyBindings();
  if (keys.empty()) return path->getClassName();
  std::vector<std::string> texts;
  keys.front().getStringValue().getStringData(texts);
  return path->getNameSpace() + ":" + path->getClassName() + "." + (texts.empty() ? "" : texts.front());
}

TEST(OstrimarLifecycle, ThreeFactoriesOneStart) {
  LoadedOstrimar p;
  ASSERT_TRUE(p.host.loaded()) << p.host.error();
  ASSERT_NE(p.useSeams, nullptr);
  const int threadsBefore = threadCount();
  p.instance = p.host.createInstanceMI();
  p.association = p.host.createAssociationMI();
  p.method = p.host.createMethodMI();
  ASSERT_NE(p.method, nullptr);
  EXPECT_STREQ(p.instance->ft->miName, "instanceOstrimar");
  EXPECT_STREQ(p.association->ft->miName, "associationOstrimar");
  EXPECT_STREQ(p.method->ft->miName, "methodOstrimar");
  EXPECT_EQ(p.instance->ft->ftVersion, 200);
  // The first count is logged before the start opens the log.
  EXPECT_EQ(p.logLines("Ref count = 2"), 1);
  EXPECT_EQ(p.logLines("Ref count = 3"), 1);
  EXPECT_EQ(p.logLines("Provider Initialization already done"), 2);
  EXPECT_EQ(p.logLines("CMPIMI : Provider Initialized successfully"), 1);
  // The start asked the object manager for its registered profiles and
  // kept the two it names; the event thread runs.
  EXPECT_EQ(profilePath(p, "g_cimPGSMIS5RegProfObjPath"), "root/PG_InterOp:PG_RegisteredProfile.SNIA+SMI-S+1.5.0");
  EXPECT_EQ(profilePath(p, "g_cimPGServer5RegProfObjPath"), "root/PG_InterOp:PG_RegisteredProfile.SNIA+Server+1.5.0");
  EXPECT_EQ(threadCount(), threadsBefore + 1);
  p.indication = p.host.createIndicationMI();
  EXPECT_STREQ(p.indication->ft->miName, "IndicationOstrimar");
  // Teardown: the tiering interface stopped (its event thread joined)
  // before the facade goes, then the adapter's exit.
  p.cleanUpEveryMI();
  EXPECT_EQ(p.logLines("Provider CleanUp already done"), 3);
  const std::vector<int> order = p.linePositions({" TVX Interface pointer deleted successfully",
                                                  "Entering FrameworkFacade::~FrameworkFacade()",
                                                  "Exiting CMPIAdapter::~CMPIAdapter()"});
  EXPECT_GE(order[0], 0);
  EXPECT_LT(order[0], order[1]);
  EXPECT_LT(order[1], order[2]);
  EXPECT_EQ(threadCount(), threadsBefore);
  // Torn down: a late factory hands out its MI and starts nothing; entries
  // answer that the provider is gone.
  CMPIInstanceMI* late = p.host.createInstanceMI();
  ASSERT_NE(late, nullptr);
  EXPECT_EQ(p.logLines("CMPIMI : Provider Initialized successfully"), 1);
  SimResult* result = p.broker.newResult();
  EXPECT_EQ(late->ft->enumerateInstances(late, p.broker.newContext(), &result->face,
                                         p.broker.newPath(kNs, "TVX_LogicalDevice"), nullptr)
                .rc,
            CMPI_RC_ERR_FAILED);
  EXPECT_EQ(threadCount(), threadsBefore);
  EXPECT_TRUE(p.broker.faults().empty());
}

// Without the Server profile, or without any answer from the object manager,
// the paths stay empty and the start goes on.
TEST(OstrimarLifecycle, ProfilesTheObjectManagerLacks) {
  LoadedOstrimar p(OSTRIMAR_LIBRARY, {"SNIA+SMI-S+1.5.0", "Other"});
  ASSERT_TRUE(p.host.loaded()) << p.host.error();
  p.createAll();
  EXPECT_EQ(profilePath(p, "g_cimPGSMIS5RegProfObjPath"), "root/PG_InterOp:PG_RegisteredProfile.SNIA+SMI-S+1.5.0");
  EXPECT_EQ(profilePath(p, "g_cimPGServer5RegProfObjPath"), "");
  EXPECT_EQ(p.logLines("CMPIMI : Provider Initialized successfully"), 1);
  p.cleanUpEveryMI();
}

TEST(OstrimarLifecycle, ProfileUpCallFails) {
  LoadedOstrimar p;
  ASSERT_TRUE(p.host.loaded()) << p.host.error();
  p.broker.fail("enumerateInstanceNames");
  p.createAll();
  EXPECT_EQ(profilePath(p, "g_cimPGSMIS5RegProfObjPath"), "");
  EXPECT_EQ(profilePath(p, "g_cimPGServer5RegProfObjPath"), "");
  EXPECT_EQ(p.logLines("CMPIMI : Provider Initialized successfully"), 1);
  p.cleanUpEveryMI();
}

TEST(OstrimarLifecycle, ProfilePathCannotBeMade) {
  LoadedOstrimar p;
  ASSERT_TRUE(p.host.loaded()) << p.host.error();
  p.broker.fail("newObjectPath");
  p.createAll();
  EXPECT_EQ(p.logLines("Failed to Create Association"), 1);
  EXPECT_EQ(profilePath(p, "g_cimPGSMIS5RegProfObjPath"), "");
  EXPECT_EQ(p.logLines("CMPIMI : Provider Initialized successfully"), 1);
  p.cleanUpEveryMI();
}

// Driver events become indications delivered from the provider's own
// thread while a subscription is open.
TEST(OstrimarLifecycle, DriverEventsReachSubscribers) {
  LoadedOstrimar p;
  ASSERT_TRUE(p.host.loaded()) << p.host.error();
  p.writeDescriptions("20A=Pool {0} level changed to {1}\n");
  p.createAll();
  p.subscribe();
  ASSERT_EQ(jovsim_push_event(1700000000, 0x20A, "level of [Pool1] now [3]", 7, 9, 0), 0);
  ASSERT_EQ(jovsim_push_event(1700000000, 0x201, "[p][3][2097152][16]", 1, 2, 0), 0);  // internal pool
  ASSERT_TRUE(anIndicationDelivered(p.broker));
  const auto delivered = p.broker.indications();
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].nameSpace, "root/PG_InterOp");
  EXPECT_NE(delivered[0].instance.find("TVX_CIMIndication"), std::string::npos) << delivered[0].instance;
  EXPECT_NE(delivered[0].instance.find("Pool Pool1 level changed to 1"), std::string::npos) << delivered[0].instance;
  EXPECT_NE(delivered[0].thread, std::this_thread::get_id());
  p.cleanUpEveryMI();
  EXPECT_TRUE(p.broker.faults().empty());
}

// Without its event thread the provider stays loaded with an empty registry
// and no indication callback; the start is not tried again.
TEST(OstrimarLifecycle, EventThreadCannotStart) {
  setenv("OSTRIMAR_TEST_THREADS_FAIL", "1", 1);
  LoadedOstrimar p(OSTRIMAR_TEST_PROVIDER);
  ASSERT_TRUE(p.host.loaded()) << p.host.error();
  p.createAll();
  unsetenv("OSTRIMAR_TEST_THREADS_FAIL");
  const std::vector<int> order =
      p.linePositions({"Failed to intialize interface with library", "Failed to initialize CMPIAdapter"});
  EXPECT_GE(order[0], 0);
  EXPECT_LT(order[0], order[1]);
  EXPECT_EQ(p.logLines("CMPIMI : Provider Initialized successfully"), 0);
  EXPECT_EQ(p.logLines("CALLBACK REGISTRATION Successful."), 0);
  EXPECT_EQ(p.logLines("Provider Initialization already done"), 3);
  // The test build's instance class is not registered.
  SimResult* result = p.broker.newResult();
  EXPECT_EQ(p.instance->ft->enumerateInstances(p.instance, p.broker.newContext(), &result->face,
                                               p.broker.newPath(kNs, "TVX_LogicalDevice"), nullptr)
                .rc,
            CMPI_RC_OK);
  EXPECT_TRUE(result->ofKind("instance").empty());
  p.cleanUpEveryMI();
  EXPECT_TRUE(p.broker.faults().empty());
}

// The provider unloaded after its stop and loaded again, as an object
// manager reloads a provider it unloaded: the fresh module answers, and the
// leak check at the child's end finds nothing the unloaded modules made.
TEST(OstrimarLifecycle, AReloadAfterTheUnloadAnswersAndLeaksNothing) {
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    static LoadedOstrimar* loads[2] = {};
    for (LoadedOstrimar*& p : loads) {
      p = new LoadedOstrimar();
      if (!p->host.loaded()) _exit(10);
      p->createAll();
      SimResult* result = p->broker.newResult();
      const CMPIStatus status = p->instance->ft->enumerateInstances(
          p->instance, p->broker.newContext(), &result->face, p->broker.newPath(kNs, "TVX_LogicalDevice"), nullptr);
      const bool answered = status.rc == CMPI_RC_OK && !result->ofKind("instance").empty();
      p->broker.endCall();
      if (!answered) _exit(11);
      p->cleanUpEveryMI();
      p->host.unload();
    }
    std::exit(0);
  }
  EXPECT_EQ(testsupport::childOutcome(child), "");
}

// The object manager unloads the provider after a stop that left a client's
// request held in an up-call into the object manager, then lets it go: the
// request comes back through the module's code, which is still there, and
// the process ends clean.
TEST(OstrimarLifecycle, AnUnloadAfterAStopThatLeftARequestInsideLeavesItsCodeInPlace) {
  std::fflush(nullptr);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    static auto* p = new LoadedOstrimar();
    if (!p->host.loaded()) _exit(10);
    p->createAll();
    static std::atomic<int> answered{0};
    static std::atomic<bool> stopped{false};
    static std::thread client([] {
      while (!stopped.load()) {
        SimResult* result = p->broker.newResult();
        p->instance->ft->enumerateInstances(p->instance, p->broker.newContext(), &result->face,
                                            p->broker.newPath(kNs, "TVX_LogicalDevice"), nullptr);
        p->broker.endCall();
        ++answered;
      }
    });
    if (!testsupport::reportedByChild(testsupport::waitForProgress(
            "the client answered", [] { return answered.load() >= 2; }, [] { return answered.load(); })))
      _exit(11);
    p->broker.hold("returnInstance");
    if (!p->broker.awaitHeld("returnInstance", 1, testsupport::kStallBound)) _exit(12);
    p->cleanUpEveryMI();
    stopped = true;
    p->host.unload();
    p->broker.releaseHeld();
    client.join();
    std::exit(0);
  }
  EXPECT_EQ(testsupport::childOutcome(child), "");
}

}  // namespace
}  // namespace ostrimartest
