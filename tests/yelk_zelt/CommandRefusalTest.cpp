// What brannet tells the administrator when a run cannot be done as asked:
// each command's missing or bad argument named on one line with what is
// expected, a policy-engine service script that does not answer reported as
// a failure, and a signal to brannet that ends the script it waits for.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "BrannetRunner.h"
#include "tests/support/ProcessState.h"
#include "tests/support/ProgressWait.h"

namespace {

class CommandRefusalTest : public yelktest::BrannetTest {
 protected:
  // A service script that never answers: it starts a sleep, writes both
  // process ids to `pids` and waits.
  std::string installHungScript() {
    const std::string pids = rooted("etc/pids");
    const std::string script = rooted("etc/init.d/kyv_wem_service");
    std::ofstream(script, std::ios::trunc) << "#!/bin/sh\nsleep 600 &\necho $$ $! > \"" << pids << "\"\nwait\n";
    chmod(script.c_str(), 0755);
    return pids;
  }

  static void expectEnded(pid_t id) {
    EXPECT_TRUE(testsupport::waitForProgress(
        {"process " + std::to_string(id) + " to end", "the process's state"},
        [&] { return testsupport::processState(id) == "gone"; }, [&] { return testsupport::processState(id); }));
  }
};

TEST_F(CommandRefusalTest, EachMissingOrBadArgumentIsNamedWithWhatIsExpected) {
  seed(yelktest::kOneDeviceSeed);
  const struct {
    std::vector<std::string> words;
    int status;
    std::string reason;
  } rows[] = {
      // The command word alone: its help, after what it lacks.
      {{"CLEARMETADATA"},
       1,
       "CLEARMETADATA: the logical device is missing: expected a logical device number (LD#) or ALL."},
      {{"CREATE"}, 1, "CREATE: the object is missing: expected VIRTUALPOOL or VIRTUALVOLUME and their arguments."},
      {{"CLEARMETADATA", "1", "2"},
       3,
       "CLEARMETADATA: \"2\" is one word too many: expected one logical device number or ALL."},
      {{"DELETE", "VIRTUALPOOL"},
       3,
       "DELETE: the number is missing: expected VIRTUALPOOL or VIRTUALVOLUME, then a number or ALL."},
      {{"DELETE", "POOL", "1"},
       3,
       "DELETE: \"POOL\" is not an object to delete: expected VIRTUALPOOL or VIRTUALVOLUME."},
      {{"GETSTATS", "VIRTUALVOLUME", "x1"}, 3, "GETSTATS: \"x1\" is not a volume number: expected a number or ALL."},
      {{"RESETSTATS", "VIRTUALPOOL", "1"},
       3,
       "RESETSTATS: \"VIRTUALPOOL\" is not VIRTUALVOLUME: statistics are kept for virtual volumes only."},
      {{"MODIFY", "VIRTUALPOOL", "1", "COLOR", "red"},
       3,
       "MODIFY: \"COLOR\" is not a property here: expected NAME, DESCRIPTION or LEVEL."},
      {{"CREATE", "VIRTUALVOLUME", "MIRROR"},
       3,
       "CREATE VIRTUALVOLUME: \"MIRROR\" is not a volume type: expected Tier, Cache or CachedLD."},
      {{"CREATE", "VIRTUALPOOL", "LEVEL", "x", "1"},
       3,
       "CREATE VIRTUALPOOL: the level \"x\" is not valid: expected 0 or 1."},
      // A sign or a number too large for the field is not "not a number":
      // the line says what is expected.
      {{"CREATE", "VIRTUALPOOL", "LEVEL", "-1", "1"},
       3,
       "CREATE VIRTUALPOOL: the level \"-1\" is not valid: expected 0 or 1."},
      {{"MODIFY", "VIRTUALPOOL", "1", "LEVEL", "-1"},
       3,
       "MODIFY: the LEVEL value \"-1\" is not valid: expected a whole number in digits, without a sign, below "
       "4294967296."},
      {{"MODIFY", "VIRTUALVOLUME", "99999999999", "FFMODE", "1"},
       3,
       "MODIFY: \"99999999999\" is not a volume number: expected a whole number in digits, without a sign, below "
       "4294967296."},
  };
  for (const auto& row : rows) {
    const std::string line = row.words.size() > 1 ? row.words[0] + " " + row.words[1] : row.words[0];
    SCOPED_TRACE(line);
    yelktest::BrannetRun run = brannet(row.words);
    EXPECT_EQ(run.status, row.status);
    if (row.status == 3) {
      const std::string second = run.out.substr(run.out.find('\n') + 1);
      EXPECT_EQ(run.out.substr(0, 19), "Invalid arguments.\n") << run.out;
      // The reason line comes at once, before the usage.
      EXPECT_EQ(second.substr(0, second.find('\n')), row.reason) << run.out;
    } else {
      EXPECT_EQ(run.out.substr(0, row.reason.size() + 2), "\n" + row.reason + "\n") << run.out;
    }
  }
}

// A script that does not answer within its bound is not a stopped engine:
// the report says so, the run fails, and both logs record it; the script and
// what it started are ended.
TEST_F(CommandRefusalTest, AServiceScriptThatDoesNotAnswerFailsTheRun) {
  seed(yelktest::kOneDeviceSeed);
  const std::string pids = installHungScript();
  yelktest::BrannetRun run = brannet({"GETCONFIG", "DRIVER"});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("   Policy Engine" + std::string(33, ' ') + ": Not answering\n"), std::string::npos) << run.out;
  EXPECT_EQ(run.out.substr(run.out.size() - 17), "\nCommand failed.\n");
  const std::string reason =
      "The policy engine's service script (/etc/init.d/kyv_wem_service status) did not answer within 5 seconds and "
      "was ended: its state is not known. Check the tiering service.";
  EXPECT_EQ(run.err, reason + "\n");
  EXPECT_NE(errorLog().find("<stamp>  " + reason + "\n"), std::string::npos) << errorLog();
  EXPECT_NE(eventLog().find("Status: failure, ReturnCode: 0x1"), std::string::npos) << eventLog();
  pid_t scriptId = 0, sleepId = 0;
  ASSERT_TRUE(static_cast<bool>(std::ifstream(pids) >> scriptId >> sleepId));
  expectEnded(scriptId);
  expectEnded(sleepId);
}

// The script runs in a process group of its own, out of reach of the
// terminal's ctrl-C and hangup: brannet ends it when it is itself
// interrupted, terminated or hung up on, then ends as the signal asks.
TEST_F(CommandRefusalTest, ASignalToBrannetEndsTheScriptItWaitsFor) {
  seed(yelktest::kOneDeviceSeed);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(signalNumber));
    const std::string pids = installHungScript();
    unlink(pids.c_str());
    const pid_t brannetId = startBrannet({"GETCONFIG", "DRIVER"});
    ASSERT_GT(brannetId, 0);
    pid_t scriptId = 0, sleepId = 0;
    ASSERT_TRUE(testsupport::waitForProgress(
        {"the script to start", "brannet's state"},
        [&] { return static_cast<bool>(std::ifstream(pids) >> scriptId >> sleepId); },
        [&] { return testsupport::processState(brannetId); }));
    ASSERT_EQ(kill(brannetId, signalNumber), 0);
    EXPECT_EQ(exitStatusOf(brannetId), 128 + signalNumber);
    expectEnded(scriptId);
    expectEnded(sleepId);
  }
}

}  // namespace
