// Whole runs of the brannet program: what each command line prints on which
// stream, its exit status, the event-log entries it leaves and the driver
// requests it sends.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "BrannetRunner.h"
#include "yelk_zelt/ClearMetaData.h"
#include "yelk_zelt/FunctionResolver.h"
#include "yelk_zelt/GetConfig.h"
#include "yelk_zelt/YelkGlobals.h"

namespace {

constexpr const char* kDisabledMessage =
    "\n !!ERROR!! The vandrellPlus feature is disabled, due to either vandrellPlus driver not being installed or the "
    "absence of Quintar Q9 series controller. \n";

// This shows six commands although the table counts seven, because the hidden one has no line even
// in developer mode.
constexpr const char* kExpectedCommandList =
    "\n"
    "  | YELK |  Quintar by KYV - vandrell Plus command line interface\n"
    "  | YELK |  Version 1.08 (B21375)\n"
    "  | YELK |  Configures virtual pools and virtual volumes of the tiering driver\n"
    "  | YELK |  Usage: brannet <command> [arguments] [options]\n"
    "\n"
    " CREATE                  | creates Virtual Pool or Virtual Volume\n"
    " DELETE                  | deletes one or more Virtual Pools or Virtual Volumes\n"
    " GETCONFIG               | prints vandrell Plus information\n"
    " GETSTATS                | gets the virtual volume statistics\n"
    " RESETSTATS              | resets the virtual volume statistics\n"
    " MODIFY                  | modifies properties of virtual pool or virtual volume\n"
    "\n";

// What a piece of in-process code writes on standard output.
std::string printedBy(const std::function<void()>& print) {
  ::testing::internal::CaptureStdout();
  print();
  // Empties stdio's buffer while standard output is still redirected, so that buffered text lands
  // in the capture.
  std::fflush(stdout);
  return ::testing::internal::GetCapturedStdout();
}

// Takes a temporary such as GetConfig() and asks the command itself for its help. The tests
// therefore check where the help appears, and a change of its wording does not break them.
std::string helpOf(YelkFunction&& command) {
  return printedBy([&] { command.displayHelp(); });
}

// The closing entry main writes for an exit status.
std::string closingEntryFor(int status) {
  // A status without a case of its own, 1 included, expects the failure entry with ReturnCode 0x1.
  switch (status) {
    case 0:
      return "<stamp>  Status: success, ReturnCode: 0x0\n";
    case 2:
      return "<stamp>  Status: aborted, ReturnCode: 0x2\n";
    case 3:
      return "<stamp>  Status: invalid arguments, ReturnCode: 0x3\n";
    case 6:
      return "<stamp>  Status: invalid adapter, ReturnCode: 0x6\n";
    default:
      return "<stamp>  Status: failure, ReturnCode: 0x1\n";
  }
}

// The requests that read the configuration; a bad line sends no other.
const std::set<uint32_t> kReadingRequests = {0x1011, 0x1002, 0x100C, 0x100D};

// Each test starts from one seeded device. The helpers build the expected log in two parts:
// echoEntry for the command line, then closingEntryFor when the run gets as far as its closing
// entry.
class BrannetEntryTest : public yelktest::BrannetTest {
 protected:
  void SetUp() override {
    BrannetTest::SetUp();
    seed(yelktest::kOneDeviceSeed);
  }

  // The event log's first line (its entry counter) is left out.
  std::string eventEntries() const {
    std::string log = eventLog();
    size_t end = log.find('\n');
    // A log without a line break is returned whole, so a missing or empty log compares as the text
    // that was read.
    return end == std::string::npos ? log : log.substr(end + 1);
  }

  // Every word, the last one too, is followed by one space: GETCONFIG ALL gives the stamp, the
  // program path, then both words with a space before the line break.
  std::string echoEntry(const std::vector<std::string>& words, const std::string& program = BRANNET_PATH) const {
    std::string entry = "<stamp>  " + program + " ";
    for (const std::string& word : words) entry += word + " ";
    return entry + "\n";
  }

  void expectOnlyReadingRequests() const {
    // Only the codes are checked, not their number, so an empty journal passes.
    for (uint32_t code : journalCodes()) EXPECT_EQ(kReadingRequests.count(code), 1u) << std::hex << code;
  }
};

TEST_F(BrannetEntryTest, TheCommandListHasTheBannerAndTheVisibleCommandsInOrder) {
  // This test runs in its own process rather than through brannet(), so it sets these globals
  // itself before loadFunctions() builds the table.
  argc2 = 1;
  argv2 = nullptr;
  YELK_DEVELOPER_MODE = 0;
  loadFunctions();
  // Takes over the table, which is freed when the test ends.
  std::unique_ptr<FunctionResolver> table(fnResolver);
  EXPECT_EQ(table->getFunctionCount(), 7);
  EXPECT_EQ(printedBy([&] { table->showCommandList(); }), kExpectedCommandList);
  // In developer mode the hidden command takes part, but has no line.
  YELK_DEVELOPER_MODE = 1;
  EXPECT_EQ(printedBy([&] { table->showCommandList(); }), kExpectedCommandList);
  // The global is shared by the tests that follow in this process, so the mode is put back.
  YELK_DEVELOPER_MODE = 0;
}

// Lines that never reach a command: no word, the word alone, or a word that
// names no command.
TEST_F(BrannetEntryTest, LinesThatReachNoCommand) {
  struct Case {
    const char* name;
    std::vector<std::string> words;
    std::string out;
    bool closingEntry;
  };
  // The word alone: what it lacks, then its help.
  const std::string getConfigHelp =
      "\nGETCONFIG: the group is missing: expected DRIVER, LOGICALDEVICE, VIRTUALPOOL, VIRTUALVOLUME or ALL.\n" +
      helpOf(GetConfig());
  // GETCONF alone stops at the command list and gets no closing entry, whereas GETCONF ALL also
  // prints "Command failed." and gets one. GETXML follows the second path although it is a single
  // word.
  const std::vector<Case> cases = {
      {"program name alone", {}, kExpectedCommandList, false},
      {"only a trailing option", {"noprompt"}, kExpectedCommandList, false},
      {"known word alone shows its help", {"GETCONFIG"}, getConfigHelp, false},
      {"noprompt after the word alone", {"GETCONFIG", "noprompt"}, getConfigHelp, false},
      {"shortened word alone", {"GETCONF"}, kExpectedCommandList, false},
      {"shortened word", {"GETCONF", "ALL"}, std::string(kExpectedCommandList) + "\nCommand failed.\n", true},
      {"unknown word", {"CREAT", "VIRTUALPOOL"}, std::string(kExpectedCommandList) + "\nCommand failed.\n", true},
      {"special word of main", {"GETXML"}, std::string(kExpectedCommandList) + "\nCommand failed.\n", true},
      {"driver update runs without a library", {"DRIVERUPDATE", "x"},
       std::string(kExpectedCommandList) + "\nCommand failed.\n", true},
      {"a % in a word is text", {"FOO%s%n", "x%d"}, std::string(kExpectedCommandList) + "\nCommand failed.\n", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The log of the previous row must go, or its entries would be compared along with those of
    // this run.
    unlink(rooted("var/log/YelkEvt.log").c_str());
    yelktest::BrannetRun run = brannet(c.words);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
    // The words are expected exactly as typed, trailing options included. The row with %s and %n
    // would differ here if a word were used as a format string.
    EXPECT_EQ(eventEntries(), echoEntry(c.words) + (c.closingEntry ? closingEntryFor(1) : ""));
  }
  expectOnlyReadingRequests();
  // The same on a terminal.
  yelktest::BrannetRunOptions onTerminal;
  // The comparison below is exact, so anything added for a terminal, such as paging or colour,
  // would fail it.
  onTerminal.terminal = true;
  yelktest::BrannetRun run = brannet({}, onTerminal);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, kExpectedCommandList);
}

TEST_F(BrannetEntryTest, TheCommandWordMatchesInAnyLetterCase) {
  std::string first;
  for (const char* word : {"getconfig", "GetConfig", "GETCONFIG"}) {
    SCOPED_TRACE(word);
    // A group that does not exist makes the run end at the argument check with status 3. Reaching
    // that check shows that the command word was recognised.
    yelktest::BrannetRun run = brannet({word, "NOSUCHGROUP"});
    EXPECT_EQ(run.status, 3);
    // The message spells the command in capitals, whichever way it was typed.
    EXPECT_EQ(run.out,
              "Invalid arguments.\nGETCONFIG: \"NOSUCHGROUP\" is not a group: expected DRIVER, LOGICALDEVICE, "
              "VIRTUALPOOL, VIRTUALVOLUME or ALL.\n\n" +
                  helpOf(GetConfig()));
    if (first.empty()) first = run.out;
    EXPECT_EQ(run.out, first);
  }
  expectOnlyReadingRequests();
}

// Trailing options at work on whole runs; the command's own outcome (whatever
// GETCONFIG answers) must be what the logs record.
TEST_F(BrannetEntryTest, TrailingOptionsOnWholeRuns) {
  const std::string userLog = rooted("ev.log");
  {
    SCOPED_TRACE("event log, noprompt and echo");
    const std::vector<std::string> words{"GETCONFIG", "ALL", "eventlog", userLog, "noprompt", "echo"};
    yelktest::BrannetRun run = brannet(words);
    std::string echoLine = std::string(BRANNET_PATH) + " ";
    for (const std::string& word : words) echoLine += word + " ";
    // Only the start of the output is compared, because what GETCONFIG prints after the echo is
    // not fixed here. The 1 added to the length covers the line break that ends the echo.
    EXPECT_EQ(run.out.substr(0, echoLine.size() + 1), echoLine + "\n");
    // This log is not the one eventLog() reads, so its stamps are masked and its counter line is
    // cut off here. Without a line break, npos + 1 wraps to 0 and the whole text is compared.
    std::string log = yelktest::maskStamps(yelktest::readWholeFile(userLog));
    EXPECT_EQ(log.substr(log.find('\n') + 1), echoEntry(words) + closingEntryFor(run.status));
    // The named file replaces the default log; entries must not go to both.
    EXPECT_FALSE(yelktest::fileExistsForRunner(rooted("var/log/YelkEvt.log")));
  }
  {
    SCOPED_TRACE("eventlog without a file keeps the default log");
    const std::vector<std::string> words{"GETCONFIG", "ALL", "eventlog"};
    yelktest::BrannetRun run = brannet(words);
    EXPECT_EQ(eventEntries(), echoEntry(words) + closingEntryFor(run.status));
  }
  // The next two blocks expect the default log to be absent, so the one left by the run above is
  // removed first.
  unlink(rooted("var/log/YelkEvt.log").c_str());
  {
    SCOPED_TRACE("noprompt before nologs stays an argument");
    // Here nologs takes effect, since no log appears, but the noprompt before it reaches GETCONFIG
    // as a second argument. In the reverse order, used in the next block, both count as options.
    yelktest::BrannetRun run = brannet({"GETCONFIG", "ALL", "noprompt", "nologs"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "Invalid arguments.\nGETCONFIG: \"noprompt\" is one word too many: expected one group.\n\n" +
                           helpOf(GetConfig()));
    EXPECT_FALSE(yelktest::fileExistsForRunner(rooted("var/log/YelkEvt.log")));
  }
  {
    SCOPED_TRACE("nologs last: the same run without entries");
    yelktest::BrannetRun run = brannet({"GETCONFIG", "ALL", "nologs", "noprompt"});
    EXPECT_FALSE(yelktest::fileExistsForRunner(rooted("var/log/YelkEvt.log")));
    // The plain run has to come second: it creates the default log, whose absence has just shown
    // that nologs worked.
    yelktest::BrannetRun plain = brannet({"GETCONFIG", "ALL"});
    EXPECT_EQ(run.status, plain.status);
    EXPECT_EQ(run.out, plain.out);
    EXPECT_TRUE(yelktest::fileExistsForRunner(rooted("var/log/YelkEvt.log")));
  }
}

TEST_F(BrannetEntryTest, NologsAsTheLastWordSwitchesOffTheLibrarysDebugLogs) {
  // The library traces into its trace file whenever that file exists.
  const std::string trace = rooted("var/log/zelttrace.txt");
  // The pass without nologs goes first and shows that tracing works at all; otherwise an empty
  // trace file in the second pass would prove nothing.
  for (bool nologs : {false, true}) {
    SCOPED_TRACE(nologs ? "nologs last" : "without nologs");
    // Creates the file or empties it. It must exist for tracing to start, and text left by the
    // first pass would fail the check for an empty trace.
    std::ofstream(trace, std::ios::trunc).close();
    std::vector<std::string> words{"GETCONFIG", "ALL"};
    if (nologs) words.push_back("nologs");
    yelktest::BrannetRun run = brannet(words);
    EXPECT_EQ(run.status, 0);
    const std::string written = yelktest::readWholeFile(trace);
    if (nologs) {
      EXPECT_EQ(written, "");
    } else {
      EXPECT_NE(written.find("ZeltAdapter"), std::string::npos) << written;
    }
  }
}

TEST_F(BrannetEntryTest, HiddenCommandWithInvalidArguments) {
  const std::string help = helpOf(ClearMetaData());
  const std::string reason =
      "CLEARMETADATA: \"NOSUCHWORD\" is not a logical device number: expected a number (LD#) or ALL.\n";
  {
    SCOPED_TRACE("outside developer mode: the command list");
    yelktest::BrannetRun run = brannet({"CLEARMETADATA", "NOSUCHWORD"});
    EXPECT_EQ(run.status, 3);
    // Outside developer mode the reason still names the hidden command, but the command list takes
    // the place of its help.
    EXPECT_EQ(run.out, "Invalid arguments.\n" + reason + kExpectedCommandList);
    EXPECT_EQ(eventEntries(), echoEntry({"CLEARMETADATA", "NOSUCHWORD"}) + closingEntryFor(3));
  }
  for (const char* program : {"brannet-debug1", "brannet-devel"}) {
    SCOPED_TRACE(program);
    yelktest::BrannetRunOptions options;
    // The name under which the program runs switches developer mode on: with either of these names
    // the same mistake brings the command's own help.
    options.programName = program;
    yelktest::BrannetRun run = brannet({"clearmetadata", "NOSUCHWORD"}, options);
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.out, "Invalid arguments.\n" + reason + "\n" + help);
  }
  expectOnlyReadingRequests();
}

TEST_F(BrannetEntryTest, StartUpGatesEndTheRunWithStatusTwo) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string out;
    std::string err;
  };
  const std::vector<Case> cases = {
      {"no driver node", [&] { unlink(rooted("dev/mapper/jov_dev").c_str()); }, kDisabledMessage, ""},
      {"no adapter: the driver does not answer", [&] { jovsim_fault(0x1011, JOVSIM_FAULT_CALL, 0, 1); },
       kDisabledMessage, ""},
      {"product not enabled",
       [&] {
         // A second seed on top of the usual one, with enabled=0 as the setting this row is about.
         seed("info name=\"tiering driver\" major=2 minor=3 build=44 features=0x370 adjustments=0x30017 "
              "chunks=0x888 levels=2 volumes=2 pools=4 limit1=300 limit2=9 enabled=0\n");
       },
       "", "\n vandrell Plus requires Series Q9 controller. \n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Puts back the node that the first row removes. Together with the reset and the fresh seed
    // this keeps a row from inheriting the fault or setting of the one before it.
    std::ofstream(rooted("dev/mapper/jov_dev")).close();
    ASSERT_EQ(jovsim_reset(), 0);
    seed(yelktest::kOneDeviceSeed);
    unlink(rooted("var/log/YelkEvt.log").c_str());
    // Comes after the reset and the seed, which could otherwise undo what the row arranges.
    c.arrange();
    yelktest::BrannetRun run = brannet({"GETCONFIG", "ALL"});
    EXPECT_EQ(run.status, 2);
    // The streams differ by gate: the disabled message goes to standard output, the one about the
    // product to standard error.
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    // The command line is logged, the closing entry is not.
    EXPECT_EQ(eventEntries(), echoEntry({"GETCONFIG", "ALL"}));
    expectOnlyReadingRequests();
  }
}

TEST_F(BrannetEntryTest, OnlyTheAdministratorRunsTheProgram) {
  yelktest::BrannetRunOptions options;
  // A uid other than 0 is enough to be turned away, even though the command line itself is valid.
  options.uid = 65534;
  yelktest::BrannetRun run = brannet({"GETCONFIG", "ALL"}, options);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "brannet: only the administrator (root) may run this command.\n");
  // The refusal comes earlier than the start-up gates, which still log the command line: here no
  // log file is created and no driver request is journaled.
  EXPECT_FALSE(yelktest::fileExistsForRunner(rooted("var/log/YelkEvt.log")));
  EXPECT_EQ(journalRows(), 0);
}

}  // namespace
