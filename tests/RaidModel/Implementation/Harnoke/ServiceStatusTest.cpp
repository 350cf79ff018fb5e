// The policy-engine check through the service script, and the builder's
// sleep through the clock.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "RaidLib/Util/SystemClock.h"
#include "RaidModel/Implementation/Harnoke/ZeltConfigBuilder.h"
#include "RaidModel/Implementation/Harnoke/ZeltSystem.h"
#include "tests/support/ProcessState.h"
#include "tests/support/ProgressWait.h"
#include "tests/support/StorTestRoot.h"

using namespace zelt;

namespace {

std::string rootedPath(const std::string& path) { return testsupport::processTestRoot() + path; }

// Writes the service script: it records its arguments, prints on both
// outputs, and exits with the given status.
void writeScript(int exitStatus) {
  mkdir(rootedPath("/etc").c_str(), 0700);
  mkdir(rootedPath("/etc/init.d").c_str(), 0700);
  const std::string script = rootedPath("/etc/init.d/kyv_wem_service");
  std::ofstream(script) << "#!/bin/sh\n"
                        << "echo \"$#:$1\" > \"" << rootedPath("/etc/arguments") << "\"\n"
                        << "echo running; echo noise >&2\n"
                        << "exit " << exitStatus << "\n";
  chmod(script.c_str(), 0700);
}

using testsupport::processState;

// Writes a service script that starts a long sleep in the background, writes
// its own process ID and the sleep's into the file whose path it returns, and
// waits for the sleep.
std::string writeScriptThatStartsASleep() {
  mkdir(rootedPath("/etc").c_str(), 0700);
  mkdir(rootedPath("/etc/init.d").c_str(), 0700);
  const std::string pids = rootedPath("/etc/pids");
  const std::string script = rootedPath("/etc/init.d/kyv_wem_service");
  std::ofstream(script) << "#!/bin/sh\nsleep 600 &\necho $$ $! > \"" << pids << "\"\nwait\n";
  chmod(script.c_str(), 0700);
  return pids;
}

void removeScript() {
  unlink(rootedPath("/etc/init.d/kyv_wem_service").c_str());
  unlink(rootedPath("/etc/arguments").c_str());
  rmdir(rootedPath("/etc/init.d").c_str());
  rmdir(rootedPath("/etc").c_str());
}

TEST(TieringServiceStatus, ScriptExitStatusDecides) {
  struct Case {
    int exitStatus;
    bool running;
  };
  for (const Case& c : {Case{0, true}, Case{3, false}, Case{1, false}}) {
    SCOPED_TRACE(c.exitStatus);
    writeScript(c.exitStatus);
    ZeltSystem system;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    bool running = system.isPolicyEngineRunning();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // the script's output is discarded
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(running, c.running);
    // One argument, "status", and no shell between.
    std::string arguments;
    std::getline(std::ifstream(rootedPath("/etc/arguments")), arguments);
    EXPECT_EQ(arguments, "1:status");
    removeScript();
  }
}

TEST(TieringServiceStatus, MissingOrUnrunnableScriptMeansStopped) {
  ZeltSystem system;
  EXPECT_FALSE(system.isPolicyEngineRunning());
  writeScript(0);
  chmod(rootedPath("/etc/init.d/kyv_wem_service").c_str(), 0600);
  EXPECT_FALSE(system.isPolicyEngineRunning());
  removeScript();
}

// A caller that may have to stop asks while the script runs: a script that
// ends is answered as before; one still running when the caller gives it up
// is killed with what it started (its background sleep included) and means
// stopped.
TEST(TieringServiceStatus, AnAbandonedScriptIsKilledWithWhatItStarted) {
  const std::string pids = writeScriptThatStartsASleep();
  ZeltSystem system;
  pid_t scriptId = 0, sleepId = 0;
  const auto bothStarted = [&] { return static_cast<bool>(std::ifstream(pids) >> scriptId >> sleepId); };
  EXPECT_FALSE(system.isPolicyEngineRunning(bothStarted));
  ASSERT_NE(sleepId, 0);
  // The script was reaped; its sleep, left to the process's reaper, may
  // stay a while as a zombie.
  for (pid_t killed : {scriptId, sleepId}) {
    EXPECT_TRUE(testsupport::waitForProgress(
        {"process " + std::to_string(killed) + " to end", "the process's state"},
        [&] { return processState(killed) == "gone"; },
        [&] { return processState(killed); }));
  }

  writeScript(0);
  EXPECT_TRUE(system.isPolicyEngineRunning([] { return false; }));
  unlink(pids.c_str());
  removeScript();
}

// The handler a host found in place when it installed its own, for a host
// that passes the signal on to it.
struct sigaction handlerTheHostFound;
constexpr int kHostHandlerStatus = 42;

void hostHandlerThatEnds(int) { _exit(kHostHandlerStatus); }

void hostHandlerThatPassesOn(int signalNumber, siginfo_t* info, void* context) {
  if ((handlerTheHostFound.sa_flags & SA_SIGINFO) != 0) {
    handlerTheHostFound.sa_sigaction(signalNumber, info, context);
  } else if (handlerTheHostFound.sa_handler != SIG_DFL && handlerTheHostFound.sa_handler != SIG_IGN) {
    handlerTheHostFound.sa_handler(signalNumber);
  }
  _exit(kHostHandlerStatus);
}

// A process that hosts the library (a CIM object manager with the tiering
// provider) and installs its own SIGTERM handler once the library has run a
// script: the signal first ends the script the library waits for, with what
// it started, then reaches the host's handler, also when that handler
// passes the signal on to the one it found (the library's).
TEST(TieringServiceStatus, ASignalEndsTheRunningScriptThenReachesTheHostsHandler) {
  const std::string pids = writeScriptThatStartsASleep();
  for (bool passesOn : {false, true}) {
    SCOPED_TRACE(passesOn ? "the host's handler passes the signal on" : "the host's handler ends the host");
    unlink(pids.c_str());
    const pid_t host = fork();
    if (host == 0) {
      ZeltSystem system;
      system.isPolicyEngineRunning([] { return true; });  // the library's handler is in place
      struct sigaction own {};
      sigemptyset(&own.sa_mask);
      if (passesOn) {
        own.sa_sigaction = hostHandlerThatPassesOn;
        own.sa_flags = SA_SIGINFO;
      } else {
        own.sa_handler = hostHandlerThatEnds;
      }
      sigaction(SIGTERM, &own, &handlerTheHostFound);
      system.isPolicyEngineRunning([] { return false; });
      _exit(0);
    }
    ASSERT_GT(host, 0);
    pid_t scriptId = 0, sleepId = 0;
    ASSERT_TRUE(testsupport::waitForProgress(
        {"the script to start", "the host's state"},
        [&] { return static_cast<bool>(std::ifstream(pids) >> scriptId >> sleepId); },
        [&] { return processState(host); }));
    ASSERT_EQ(kill(host, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(host, &status, 0), host);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == kHostHandlerStatus) << status;
    for (pid_t ended : {scriptId, sleepId}) {
      EXPECT_TRUE(testsupport::waitForProgress(
          {"process " + std::to_string(ended) + " to end", "the process's state"},
          [&] { return processState(ended) == "gone"; }, [&] { return processState(ended); }));
    }
  }
  unlink(pids.c_str());
  removeScript();
}

// A host started in the background or under nohup ignores SIGINT or
// SIGHUP: running a script must not make the signal end its scripts (a
// script ended so would read as a stopped engine) nor the host.
TEST(TieringServiceStatus, ASignalTheHostIgnoresStaysIgnored) {
  writeScript(0);
  const pid_t host = fork();
  if (host == 0) {
    signal(SIGINT, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    ZeltSystem system;
    if (!system.isPolicyEngineRunning()) _exit(2);
    struct sigaction interrupt {}, hangup {};
    sigaction(SIGINT, nullptr, &interrupt);
    sigaction(SIGHUP, nullptr, &hangup);
    const bool ignored = (interrupt.sa_flags & SA_SIGINFO) == 0 && interrupt.sa_handler == SIG_IGN &&
                         (hangup.sa_flags & SA_SIGINFO) == 0 && hangup.sa_handler == SIG_IGN;
    _exit(ignored ? 0 : 1);
  }
  ASSERT_GT(host, 0);
  int status = 0;
  ASSERT_EQ(waitpid(host, &status, 0), host);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "2: the script did not answer; 1: a signal the host "
                                                                "ignored was given a handler; status "
                                                             << status;
  removeScript();
}

TEST(TieringBuilderSleep, RoundsUpToWholeSecondsOnTheClock) {
  ManualClock clock;
  setSystemClock(&clock);
  const struct {
    unsigned long msec;
    uint64_t slept;
  } cases[] = {{0, 0}, {1, 1000}, {1000, 1000}, {1001, 2000}, {2500, 3000}};
  for (const auto& c : cases) {
    uint64_t before = clock.monotonicMs();
    ZeltConfigBuilder::threadSleep(c.msec);
    EXPECT_EQ(clock.monotonicMs() - before, c.slept) << c.msec;
  }
  setSystemClock(nullptr);
}

}  // namespace
