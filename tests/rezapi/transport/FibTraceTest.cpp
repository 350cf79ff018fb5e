// The FIB log "/var/log/rezfibs.txt", the API debug lines and the name tables.

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "tests/support/SimFixture.h"
#include "RaidLib/Util/SystemClock.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/transport/RezApiFibDebugger.h"
#include "rezapi/transport/RezApiXlate.h"
#include "rezapi/transport/RezFibTransport.h"
#include "rezapi/os/trace/RezLogWatch.h"
#include "tests/support/TextPattern.h"

namespace transporttest {
namespace {

// Matches a time of day with milliseconds; a FIB's line starts and ends with one.
const char* const kTime = "[0-9]{2}:[0-9]{2}:[0-9]{2}\\.[0-9]{3}";

class FibTraceTest : public SimTest {
 protected:
  // The log is written only if its file exists, so the file is created first. Truncating it last
  // removes what switching on has written, and a test starts with an empty log.
  void SetUp() override {
    openChannel(true);
    std::ofstream(root_.file("var/log/rezfibs.txt")).flush();
    SetFibDebug(1, nullptr);
    truncate(root_.file("var/log/rezfibs.txt").c_str(), 0);
  }
  std::string fibLog() const {
    std::ifstream file(root_.file("var/log/rezfibs.txt"));
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }
  // A FIB with the Size its command is sent with (none for commands without one).
  void sendFib(uint16_t command, uint32_t word0, uint32_t word1, uint32_t word48) {
    _FIB fib{};
    setFibCommand(fib.bytes, command);
    if (command == 500) setFibSize(fib.bytes, 480);
    if (command == 704) setFibSize(fib.bytes, 4);
    setFibDataU32(fib.bytes, 0, word0);
    setFibDataU32(fib.bytes, 4, word1);
    // Counted from the start of the FIB, unlike the two words above, which are counted from its
    // data.
    setRecordU32(fib.bytes, 48, word48);
    RezInternalSendReceiveFib(&ctx_, &fib, 0, 512);
  }
};

TEST_F(FibTraceTest, OneLinePerFibWithNamesResultAndTimes) {
  // Prepares the simulated engine's answer to container command 193, so that the traced result is
  // ST_OK.
  sim_.controller(0).engine().script(193, SimScript{});
  uint32_t oem = 0;
  CT_GetOemId(&ctx_, &oem);
  EXPECT_TRUE(testsupport::matchesWhole(fibLog(), std::string("^") + kTime +
                                                     " ContainerCommand\\(500\\) - CT_GET_EE_OEM_ID\\(193\\), "
                                                     "ST_OK\\(0\\) " + kTime + "\n$"))
      << fibLog();

  // The first word decides where the request's name comes from. With 3 it is the word at offset
  // 48. With 12 it is word1, whose halves are named separately: (3 << 16) | 1026 is 197634 and
  // gives EM_SLOT_OP/EM_SUB_SLOT_IDENTIFY. Other container commands are named by the first word
  // itself. Commands without a request show NA(-1) twice, and an AIF request has two results.
  struct Case {
    const char* name;
    uint16_t command;
    uint32_t word0, word1, word48;
    const char* middle;
  } cases[] = {
      {"plain FIB", 704, 0, 0, 0, "IsAdapterPaused\\(704\\) - NA\\(-1\\), NA\\(-1\\) "},
      {"device request", 500, 3, 0, 6, "ContainerCommand\\(500\\) - GetDeviceCapacity\\(6\\), ST_NOTSUPP\\(10004\\) "},
      {"enclosure request", 500, 12, (3u << 16) | 1026u, 0,
       "ContainerCommand\\(500\\) - EM_SLOT_OP/EM_SUB_SLOT_IDENTIFY\\(197634\\), Unknown\\(16\\) "},
      {"other class", 500, 25, 0, 0, "ContainerCommand\\(500\\) - VM_GetDynAdapProps\\(25\\), ST_NOTSUPP\\(10004\\) "},
      {"cluster", 550, 14, 0, 0, "ClusterCommand\\(550\\) - DS_GET_DISK_SETS\\(14\\), Unknown\\(10004\\) "},
      {"AIF request", 700, 100, 0, 0,
       "AifRequest\\(700\\) - AifReqJobList\\(100\\), AifStsBadCommand\\(3\\) ST_OK\\(0\\) "},
      {"unknown command", 919, 0, 0, 0, "Unknown\\(919\\) - NA\\(-1\\), NA\\(-1\\) "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The pattern has to match the whole file, so the line of the previous case must go.
    truncate(root_.file("var/log/rezfibs.txt").c_str(), 0);
    sendFib(c.command, c.word0, c.word1, c.word48);
    EXPECT_TRUE(testsupport::matchesWhole(fibLog(), std::string("^") + kTime + " " + c.middle + kTime + "\n$"))
        << fibLog();
  }
}

TEST_F(FibTraceTest, MarkersCountFibsAndMissingFileMeansNoLog) {
  SetFibDebug(0, "off");
  sendFib(704, 0, 0, 0);
  SetFibDebug(1, "restart");  // switched on again: the count starts at 0
  sendFib(704, 0, 0, 0);
  sendFib(704, 0, 0, 0);
  SetFibDebug(1, "again");    // still on: the count goes on
  // Marker texts stand between rows of 56 dashes. Two rows in a row appear where one marker
  // follows another directly, as "restart" does here because nothing was traced in between.
  const std::string dashes(56, '-');
  std::string log = fibLog();
  size_t off = log.find("\noff, # Fibs = ");
  size_t restart = log.find(dashes + "\n" + dashes + "\nrestart, # Fibs = 0\n" + dashes + "\n");
  ASSERT_NE(std::string::npos, off);
  ASSERT_NE(std::string::npos, restart);
  EXPECT_EQ(std::string::npos, log.substr(off, restart - off).find("IsAdapterPaused"));  // not traced while off
  EXPECT_NE(std::string::npos, log.find(dashes + "\nagain, # Fibs = 2\n" + dashes + "\n"));

  // Deleting the file ends the logging: neither a FIB nor a marker may bring it back.
  unlink(root_.file("var/log/rezfibs.txt").c_str());
  sendFib(704, 0, 0, 0);
  SetFibDebug(1, "x");
  EXPECT_NE(0, access(root_.file("var/log/rezfibs.txt").c_str(), F_OK));
}

TEST_F(FibTraceTest, DebugPrintfWritesOnlyIntoAnExistingLog) {
  // Without the file the call returns 0 and creates nothing. With it the result is positive, and
  // the library adds the time in front and the newline.
  EXPECT_EQ(0, RezDebugPrintf("nothing %d", 1));
  std::ofstream(root_.file("var/log/rezapi.txt")).flush();
  EXPECT_GT(RezDebugPrintf("value %d", 42), 0);
  std::ifstream file(root_.file("var/log/rezapi.txt"));
  std::stringstream text;
  text << file.rdbuf();
  EXPECT_TRUE(testsupport::matchesWhole(text.str(), std::string("^") + kTime + " value 42\n$")) << text.str();
}

TEST_F(FibTraceTest, TraceFilesCreatedBetweenTwoCallsGetTheSecondCallsLines) {
  const std::string api = root_.file("var/log/rezapi.txt");
  const std::string fibs = root_.file("var/log/rezfibs.txt");
  // The trace object writes its In line when it is built and its Out line when it is destroyed, so
  // the FIB is sent inside the traced call.
  auto traced = [&] {
    RezApiEntryExit trace("TracedCall");
    sendFib(704, 0, 0, 0);
  };
  unlink(fibs.c_str());
  // Each round ends by deleting both files. The repeats show that the watch notices new files
  // again after a deletion, and not just the first time.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    traced();
    EXPECT_TRUE(rezLogWatchActive());  // answered from the watch, not by checking
    EXPECT_NE(0, access(api.c_str(), F_OK));
    EXPECT_NE(0, access(fibs.c_str(), F_OK));

    std::ofstream(api).flush();
    std::ofstream(fibs).flush();
    traced();
    std::ifstream apiFile(api);
    std::stringstream apiText;
    apiText << apiFile.rdbuf();
    EXPECT_NE(std::string::npos, apiText.str().find(" TracedCall In\n")) << apiText.str();
    EXPECT_NE(std::string::npos, apiText.str().find(" TracedCall Out\n")) << apiText.str();
    EXPECT_NE(std::string::npos, fibLog().find("IsAdapterPaused(704)")) << fibLog();
    unlink(api.c_str());
    unlink(fibs.c_str());
  }
}

// A process that calls often reads the directory's changes only its share
// of times per window of the clock: past the share a created trace file is
// not seen until the window has passed, however many calls come; a few calls
// see it at once (above). The same holds while the log directory is missing:
// a created directory with its trace file is seen once the window has passed.
TEST_F(FibTraceTest, FrequentCallsSeeACreatedTraceFileOnceTheWindowHasPassed) {
  const std::string directory = root_.file("var/log");
  const std::string api = root_.file("var/log/rezapi.txt");
  auto traced = [] { RezApiEntryExit trace("FrequentCall"); };
  auto apiText = [&] {
    std::stringstream text;
    text << std::ifstream(api).rdbuf();
    return text.str();
  };
  for (const bool directoryAway : {false, true}) {
    SCOPED_TRACE(directoryAway ? "log directory missing" : "log directory there");
    // The manual clock stands still between the advances, so however long the test takes, all
    // calls fall into one window.
    STORLIB_NS::ManualClock clock;
    STORLIB_NS::setSystemClock(&clock);
    if (directoryAway) {
      ASSERT_EQ(0, rename(directory.c_str(), (directory + ".away").c_str())) << strerror(errno);
    }
    // One call more than the share uses up the readings of this window before the file is created.
    for (unsigned i = 0; i < kRezLogWatchReadingsPerWindow + 1; ++i) traced();
    if (directoryAway) {
      // A new, empty directory takes the place of the renamed one, so a watch on the old directory
      // would not see the file.
      ASSERT_EQ(0, mkdir(directory.c_str(), 0755));
    }
    std::ofstream(api).flush();
    for (int i = 0; i < 3; ++i) traced();
    EXPECT_EQ(apiText(), "");
    // One millisecond short of the window the file is still not noticed; the single millisecond
    // added below completes it.
    clock.advanceMs(kRezLogWatchWindowMs - 1);
    traced();
    EXPECT_EQ(apiText(), "");
    clock.advanceMs(1);
    traced();
    EXPECT_NE(std::string::npos, apiText().find(" FrequentCall In\n")) << apiText();
    // Removing the file takes effect at once: the file is checked while it is there.
    unlink(api.c_str());
    traced();
    EXPECT_NE(0, access(api.c_str(), F_OK));
    // The clock lives only for this round, so the library must let go of it before it is
    // destroyed.
    STORLIB_NS::setSystemClock(nullptr);
  }
}

// Without the log directory a traced call looks once: the files count as
// missing for the rest of the call, even when the directory and the files
// appear meanwhile; the next call finds them and writes its lines.
TEST_F(FibTraceTest, MissingLogDirectoryIsLookedForOncePerCall) {
  const std::string directory = root_.file("var/log");
  const std::string api = root_.file("var/log/rezapi.txt");
  const std::string fibs = root_.file("var/log/rezfibs.txt");
  // Removed before the rename, so that the only FIB log is the one created during the first call.
  unlink(fibs.c_str());
  ASSERT_EQ(0, rename(directory.c_str(), (directory + ".away").c_str())) << strerror(errno);
  {
    // The lifetime of this object marks one call, and the answer found at its start holds until
    // the block ends.
    RezApiEntryExit trace("FirstCall");
    EXPECT_FALSE(rezLogFileMayExist(RezLogFile::Api));
    ASSERT_EQ(0, mkdir(directory.c_str(), 0755));
    std::ofstream(api).flush();
    std::ofstream(fibs).flush();
    EXPECT_FALSE(rezLogFileMayExist(RezLogFile::Api));
    EXPECT_FALSE(rezLogFileMayExist(RezLogFile::Fib));
    // Sent within the first call, so it leaves no line although the log file exists by now.
    sendFib(704, 0, 0, 0);
  }
  EXPECT_EQ("", fibLog());
  {
    // A new call looks again and finds the directory and both files.
    RezApiEntryExit trace("SecondCall");
    EXPECT_TRUE(rezLogFileMayExist(RezLogFile::Fib));
    sendFib(704, 0, 0, 0);
  }
  EXPECT_NE(std::string::npos, fibLog().find("IsAdapterPaused(704)")) << fibLog();
}

TEST_F(FibTraceTest, DisabledLogsStayDisabled) {
  // The file must exist, or an empty result would prove nothing: without it no line is written
  // anyway.
  std::ofstream(root_.file("var/log/rezapi.txt")).flush();
  // The statement runs in a child process, which keeps the disabled state away from the other
  // tests. Switching the FIB log on again in there has no effect, and the child exits with 0 only
  // if both logs stayed empty.
  EXPECT_EXIT(
      {
        RezDisableDebugLogs();
        sendFib(704, 0, 0, 0);
        SetFibDebug(1, "x");
        RezDebugPrintf("y");
        bool empty = fibLog().empty();
        std::ifstream api(root_.file("var/log/rezapi.txt"));
        bool apiEmpty = api.peek() == std::ifstream::traits_type::eof();
        exit(empty && apiEmpty ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(NameTablesTest, SampleCodes) {
  // The rows take codes at the ends of the tables, in their gaps and outside them. The fallback
  // differs: "Unknown" in most of the tables shown, CT_UNKNOWN for container commands, even for
  // -1, and MAX_VMCOMMAND_NUM for VM commands.
  struct Case {
    const char* (*table)(int);
    int code;
    const char* name;
  } cases[] = {
      {REZ_API_XLATE_FIB_CMD, 1, "TestCommandResponse"},   {REZ_API_XLATE_FIB_CMD, 908, "AtaPassThruFIB"},
      {REZ_API_XLATE_FIB_CMD, 106, "Unknown"},             {REZ_API_XLATE_CT_SUBCMD, 0, "CT_Null"},
      {REZ_API_XLATE_CT_SUBCMD, 257, "CT_SET_WEAROUT_PARAMS"}, {REZ_API_XLATE_CT_SUBCMD, 258, "CT_UNKNOWN"},
      {REZ_API_XLATE_CT_SUBCMD, -1, "CT_UNKNOWN"},         {REZ_API_XLATE_CTVM_SUBCMD, 29, "VM_SetSPMParameters"},
      {REZ_API_XLATE_CTVM_SUBCMD, 30, "MAX_VMCOMMAND_NUM"}, {REZ_API_XLATE_CTVM_SUBCMD, 99, "MAX_VMCOMMAND_NUM"},
      {REZ_API_XLATE_CT_RESULTS, 10011, "ST_STALEACL"},    {REZ_API_XLATE_CT_RESULTS, 3, "Unknown"},
      {REZ_API_XLATE_IOCTL_SUBCMD, 128, "IdentifyDisk"},   {REZ_API_XLATE_IOCTL_SUBCMD, 14, "Unknown"},
      {REZ_API_XLATE_EM_CMD, 101, "EM_CMD_END"},           {REZ_API_XLATE_EM_SUBCMD, 8194, "EM_SUB_SCSI_RECEIVE_DIAGNOSTIC"},
      {REZ_API_XLATE_CL_SUBCMD, 769, "CL_LAST_COMMAND"},   {REZ_API_XLATE_CL_RESULTS, 26, "CL_STATUS_LAST"},
      {REZ_API_XLATE_AIF_SUBCMD, 111, "AifReqTerminatePendJob"}, {REZ_API_XLATE_AIF_RESULTS, 9, "AifStsAPIJobNoStart"},
      {REZ_API_XLATE_AIF_RESULTS, 0, "Unknown"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.name, c.table(c.code)) << c.code;
  // The fallback name is also the entry at index 30, so code 30 and the far larger 99 give the
  // same text.
  EXPECT_STREQ("MAX_VMCOMMAND_NUM", VM_COMMAND_STRINGS[30]);
}

}  // namespace
}  // namespace transporttest
