// Every run of the policy engine's service script has a bound: a script that
// does not answer within it (clock seam), or that still runs when the
// provider stops, is ended with what it started and the engine counts as
// not running.
#include <signal.h>

#include <atomic>
#include <thread>

#include "CIM_Providers/framework/ProviderStop.h"
#include "CIM_Providers/tvx/TvxTestSupport.h"
#include "CIM_Providers/tvx/interface/PolicyEngineState.h"
#include "tests/support/ProcessState.h"
#include "tests/support/ProgressWait.h"

using namespace tvxtest;

namespace {

class TvxPolicyEngineBound : public TvxGatedTest {
 protected:
  // A script that answers "running" only after ten minutes; it writes its
  // process id first.
  void writeHungScript() {
    makeDirs("/etc/init.d");
    const std::string script = rooted("/etc/init.d/kyv_wem_service");
    std::ofstream(script) << "#!/bin/sh\necho $$ > \"" << rooted("/etc/script_pid") << "\"\nexec sleep 600\n";
    chmod(script.c_str(), 0700);
  }
  pid_t scriptPid() {
    pid_t pid = 0;
    std::ifstream(rooted("/etc/script_pid")) >> pid;
    return pid;
  }
  // An earlier stop of the interface in this program left the stop raised.
  void SetUp() override {
    TvxGatedTest::SetUp();
    lowerProviderStop();
  }
  void TearDown() override {
    if (scriptPid() > 0) kill(scriptPid(), SIGKILL);
    unlink(rooted("/etc/script_pid").c_str());
    lowerProviderStop();
    TvxGatedTest::TearDown();
  }
};

TEST_F(TvxPolicyEngineBound, AHungScriptEndsAtItsBoundOrAtTheStop) {
  struct Case {
    const char* name;
    bool byStop;
    const char* line;
  };
  const Case cases[] = {
      {"the bound", false,
       "The policy engine's service script gave no answer within 5000 ms: it is ended and the engine taken as not "
       "running"},
      {"the stop", true, " ms, is ended"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TvxLog log;
    writeHungScript();
    std::atomic<bool> answered{false};
    std::atomic<bool> running{true};
    std::thread asker([&] {
      running = policyEngineRunning();
      answered = true;
    });
    EXPECT_TRUE(testsupport::waitUntil([&] { return scriptPid() > 0; }));
    const pid_t script = scriptPid();
    EXPECT_FALSE(answered.load());
    if (c.byStop) {
      raiseProviderStop();
    } else {
      clock_.advance(kPolicyEngineScriptBoundMs - 1);
      EXPECT_FALSE(answered.load());
      clock_.advance(1);
    }
    // The bound or the stop ends the script, and the answer follows.
    const ::testing::AssertionResult ended = testsupport::waitForProgress(
        {"the answer", "the script's process state"}, [&] { return answered.load(); },
        [&] { return testsupport::processState(script); });
    if (!ended && script > 0) kill(script, SIGKILL);
    asker.join();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(running.load());
    EXPECT_EQ(log.count(c.line), 1u);
    EXPECT_TRUE(testsupport::waitForProgress(
        {"the script to be reaped", "the script's process state"}, [&] { return kill(script, 0) != 0; },
        [&] { return testsupport::processState(script); }));
    unlink(rooted("/etc/script_pid").c_str());
    lowerProviderStop();
  }
}

}  // namespace
