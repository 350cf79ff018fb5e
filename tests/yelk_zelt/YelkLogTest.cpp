// The event and error logs: counting, moving a full log aside, entry layout,
// the destinations of each stream and the entries that close a run.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "YelkLogFixture.h"
#include "yelk_zelt/YelkGlobals.h"
#include "yelk_zelt/YelkLog.h"

using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;
using yelktest::entry;
using yelktest::fileExists;
using yelktest::readFile;
using yelktest::writeFile;

namespace {

// Adds nothing to the fixture; deriving gives these tests a suite name of their own, and each test
// still gets a fresh root, clock and set of globals from SetUp.
class YelkLogTest : public yelktest::YelkLogFixture {};

// The first line of a log is a counter and the entries follow it. A new or empty log starts at 0
// with its first entry, and each later entry adds one, so the counter runs one behind the number
// of entries. A counter of 2499 still becomes 2500 in place; 2500 sends the whole file to the
// backup and starts again at 0. A first line that is no number, or one too large, is treated like
// a full log. The digit cases check that the old entries survive when the counter line grows, and
// "007" that it may shrink to "8".
TEST_F(YelkLogTest, CountsEntriesAndMovesAFullLogAside) {
  const std::string added = entry("next");
  struct Case {
    const char* what;
    const char* seeded;  // null: no log yet
    std::string log;
    const char* backup;  // null: the previous backup stays
  } cases[] = {
      {"missing", nullptr, "0\n" + added, nullptr},
      {"empty", "", "0\n" + added, nullptr},
      {"counter 2499", "2499\nold\n", "2500\nold\n" + added, nullptr},
      {"counter 2500", "2500\nold\n", "0\n" + added, "2500\nold\n"},
      {"counter 9 gains a digit", "9\nfirst\n", "10\nfirst\n" + added, nullptr},
      {"counter 999 gains a digit", "999\nfirst\n", "1000\nfirst\n" + added, nullptr},
      {"counter padded", "007\nfirst\n", "8\nfirst\n" + added, nullptr},
      {"no number", "abc\nold\n", "0\n" + added, "abc\nold\n"},
      {"number too large", "99999999999\nold\n", "0\n" + added, "99999999999\nold\n"},
  };
  const std::string backup = root_.file("var/log/YelkEvt.bak");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    removeLogs();
    // removeLogs deletes the backup too, so it is written anew for each case. Finding this text
    // afterwards shows that no rotation took place; a rotation has to replace it.
    writeFile(backup, "previous backup\n");
    if (c.seeded != nullptr) writeFile(eventLog(), c.seeded);
    EXPECT_EQ(yelkprintf(FILE_OUT, "next"), 1);
    EXPECT_EQ(readFile(eventLog()), c.log);
    EXPECT_EQ(readFile(backup), c.backup != nullptr ? c.backup : "previous backup\n");
  }
}

// The cut falls at the first dot of the file name, so "my.events.log" becomes "my.bak", not
// "my.events.bak". Dots before the last slash do not count: "/var/log.d/plain" has none in its
// file name and just gains ".bak".
TEST_F(YelkLogTest, BackupNameCutsOnlyTheFileName) {
  struct Case {
    const char* log;
    const char* backup;
  } cases[] = {
      {"/var/log/YelkEvt.log", "/var/log/YelkEvt.bak"},
      {"/tmp/my.events.log", "/tmp/my.bak"},
      {"./ev.log", "./ev.bak"},
      {"/var/log.d/x.log", "/var/log.d/x.bak"},
      {"/var/log.d/plain", "/var/log.d/plain.bak"},
      {"plain", "plain.bak"},
  };
  for (const Case& c : cases) EXPECT_EQ(backupLogName(c.log), c.backup) << c.log;
}

TEST_F(YelkLogTest, UserLogRotatesBesideItself) {
  mkdir(root_.file("logs.d").c_str(), 0700);
  std::string name = root_.file("logs.d/ev.log");
  writeFile(name, "2500\nold\n");
  useUserEventLog = true;
  // The global is a plain pointer into the string's own buffer, so `name` must stay alive and
  // unchanged in length while the log is in use. TearDown switches the flag off again.
  userEventLog = &name[0];
  yelkprintf(FILE_OUT, "next");
  EXPECT_EQ(readFile(root_.file("logs.d/ev.bak")), "2500\nold\n");
  EXPECT_EQ(readFile(name), "0\n" + entry("next"));
  // "logs.bak" would appear if the cut were made at the dot of the directory "logs.d". The default
  // event log must stay absent because the user's file takes its place.
  EXPECT_FALSE(fileExists(root_.file("logs.bak")));
  EXPECT_FALSE(fileExists(eventLog()));
}

TEST_F(YelkLogTest, EachStreamReachesItsDestinations) {
  // A "%" in the message is text, not a format.
  const std::string message = "50% done %s";
  struct Case {
    EnumOutputStream stream;
    bool out, err, eventLog, errorLog;
  } cases[] = {
      {NONE, false, false, false, false},        {STD_OUT, true, false, false, false},
      {STD_ERR, false, true, false, false},      {FILE_OUT, false, false, true, false},
      {FILE_ERR, false, false, false, true},     {ALL_OUT, true, false, true, false},
      {ALL_ERR, false, true, false, true},       {ALL, true, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stream);
    // Starting without logs makes the existence checks below meaningful: a stream that does not
    // address a log must not even create it.
    removeLogs();
    CaptureStdout();
    CaptureStderr();
    int result = yelkprintf(c.stream, message.c_str());
    EXPECT_EQ(GetCapturedStdout(), c.out ? message + "\n" : "");
    EXPECT_EQ(GetCapturedStderr(), c.err ? message + "\n" : "");
    // The result is 1 for NONE as well, so it tells that nothing failed, not that something was
    // written.
    EXPECT_EQ(result, 1);
    EXPECT_EQ(fileExists(eventLog()), c.eventLog);
    EXPECT_EQ(fileExists(errorLog()), c.errorLog);
    if (c.eventLog) {
      EXPECT_EQ(readFile(eventLog()), "0\n" + entry(message));
    }
    if (c.errorLog) {
      EXPECT_EQ(readFile(errorLog()), "0\n" + entry(message));
    }
  }
}

// Of 500 characters the first 373 are kept. The stamp before them and the line end after them are
// not part of that limit.
TEST_F(YelkLogTest, EntryCutsTheMessageAt373Characters) {
  yelkprintf(FILE_OUT, std::string(500, 'x').c_str());
  EXPECT_EQ(readFile(eventLog()), "0\n" + entry(std::string(373, 'x')));
}

// With disableYelkLog set, the counter line is still rewritten, from 5 to 8 for three messages,
// while the entries below it stay as they were. Standard error gets its text regardless.
TEST_F(YelkLogTest, NologsCountsErrorEntriesButWritesNone) {
  writeFile(errorLog(), "5\nkept\n");
  disableYelkLog = true;
  CaptureStderr();
  for (int i = 0; i < 3; ++i) yelkprintf(ALL_ERR, "failure text");
  EXPECT_EQ(GetCapturedStderr(), "failure text\nfailure text\nfailure text\n");
  EXPECT_EQ(readFile(errorLog()), "8\nkept\n");
}

// ALL writes the event log and then the error log entry into the same file: the first creates it
// with counter 0, the second must see that entry and raise the counter to 1. This breaks if one
// log is still held open or buffered while the other is written.
TEST_F(YelkLogTest, OneFileMayServeAsBothLogs) {
  std::string name = root_.file("both.log");
  useUserEventLog = useUserErrorLog = true;
  userEventLog = userErrorLog = &name[0];
  CaptureStdout();
  CaptureStderr();
  EXPECT_EQ(yelkprintf(ALL, "twice"), 1);
  // The captured text is dropped here, but the calls are needed to end the capture and give the
  // streams back.
  GetCapturedStdout();
  GetCapturedStderr();
  EXPECT_EQ(readFile(name), "1\n" + entry("twice") + entry("twice"));
}

// Three ways to fail: a parent directory that does not exist, a symbolic link and a directory. The
// result is then 2 instead of 1, and each console stream carries one report ahead of the message
// itself.
TEST_F(YelkLogTest, LogThatCannotBeOpenedIsReportedAndTheConsoleStillWritten) {
  const std::string target = root_.file("target.log");
  writeFile(target, "3\nuntouched\n");
  symlink(target.c_str(), root_.file("link.log").c_str());
  mkdir(root_.file("dir.log").c_str(), 0700);
  for (const char* file : {"missing/ev.log", "link.log", "dir.log"}) {
    SCOPED_TRACE(file);
    std::string name = root_.file(file);
    useUserEventLog = useUserErrorLog = true;
    userEventLog = userErrorLog = &name[0];
    CaptureStdout();
    CaptureStderr();
    EXPECT_EQ(yelkprintf(ALL, "message"), 2);
    EXPECT_EQ(GetCapturedStdout(), "Could not open log file: " + name + "\nmessage\n");
    EXPECT_EQ(GetCapturedStderr(), "Could not open log file: " + name + "\nmessage\n");
  }
  // The link points to an existing, well-formed log, so an open that followed it would have
  // succeeded and raised the 3 to 4.
  EXPECT_EQ(readFile(target), "3\nuntouched\n");
}

// Codes 0, 1, 2, 3 and 6 have a text of their own. Others, such as 9 and 20 here, are logged as a
// plain failure with 0x1, so the entry does not show the original number.
TEST_F(YelkLogTest, ClosingEntryNamesTheResult) {
  struct Case {
    int result;
    const char* text;
  } cases[] = {
      {0, "Status: success, ReturnCode: 0x0"},           {1, "Status: failure, ReturnCode: 0x1"},
      {2, "Status: aborted, ReturnCode: 0x2"},           {3, "Status: invalid arguments, ReturnCode: 0x3"},
      {6, "Status: invalid adapter, ReturnCode: 0x6"},   {9, "Status: failure, ReturnCode: 0x1"},
      {20, "Status: failure, ReturnCode: 0x1"},
  };
  for (const Case& c : cases) {
    removeLogs();
    writeEventLogEntry(c.result);
    EXPECT_EQ(readFile(eventLog()), "0\n" + entry(c.text)) << c.result;
  }
}

// The heading and ReturnCode are written even for a result of 0; the other fields appear when they
// are not zero. Each line is an entry of its own and raises the counter: heading plus ten fields
// makes 11 entries and a counter of 10. Negative values show as 32-bit patterns, so -2 reads
// 0xfffffffe.
TEST_F(YelkLogTest, ResultDumpListsTheFieldsThatHoldSomething) {
  logRet(zelt::Ret(0));
  EXPECT_EQ(readFile(errorLog()),
            "1\n" + entry("** Return structure details **") + entry("   ReturnCode()          = 0x0"));

  removeLogs();
  zelt::Ret failed(-1);
  failed.setAPIReturn(0x10);
  failed.setIOCTLReturn(22);
  failed.setRetryNumber(3);
  failed.setUnsignedReturn(0xFFFFFFFFu);
  failed.setSignedReturn(-2);
  failed.setSenseDataError(0x70);
  failed.setSenseKey(5);
  failed.setSenseCode(0x24);
  failed.setSenseCodeQualifier(1);
  logRet(failed);
  EXPECT_EQ(readFile(errorLog()), "10\n" + entry("** Return structure details **") +
                                      entry("   ReturnCode()          = 0xffffffff") +
                                      entry("   APIReturnCode()       = 0x10") +
                                      entry("   IOCTLReturnCode()     = 0x16") +
                                      entry("   RetryNumber()         = 0x3") +
                                      entry("   UnsignedReturnValue() = 0xffffffff") +
                                      entry("   SignedReturnValue()   = 0xfffffffe") +
                                      entry("   SenseDataError()      = 0x70") +
                                      entry("   SenseKey()            = 0x5") +
                                      entry("   SenseCode()           = 0x24") +
                                      entry("   SenseCodeQualifier()  = 0x1"));

  removeLogs();
  zelt::Ret sparse(1);
  sparse.setSenseKey(2);
  logRet(sparse);
  EXPECT_EQ(readFile(errorLog()), "2\n" + entry("** Return structure details **") +
                                      entry("   ReturnCode()          = 0x1") +
                                      entry("   SenseKey()            = 0x2"));
}

// SetUp sets the system root before it calls setYelkLogPath; the path is expected to carry that
// root and to end in a slash, since file names are appended to it directly.
TEST_F(YelkLogTest, LogDirectoryFollowsTheSystemRoot) {
  EXPECT_EQ(std::string(logFilePath), root_.path() + "/var/log/");
  EXPECT_EQ(eventLogName(), eventLog());
  EXPECT_EQ(errorLogName(), errorLog());
}

}  // namespace
