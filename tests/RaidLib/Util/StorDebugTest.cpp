/*
 * Runs the debug logs against a private directory tree and a clock that stands still, then reads
 * the files back. Tracer objects mark calls as open for as long as they live, and the printers
 * write error, trace, event and configuration files whose names and locks come from a registry
 * with one counted entry per library type. Root, clock, registry and the disable flag are
 * process-wide, so the fixture sets them up in a fixed order and puts them back after each test.
 * Because time is frozen, whole files can be compared with patterns; only the thread number
 * varies. The later tests use real threads to check that one thread's outermost call keeps the
 * others out.
 */
#include "RaidLib/Util/DebugLog/StorDebug.h"

#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/sem.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RaidLib/Util/DebugLog/StorDebugInfo.h"
#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "support/TempDir.h"
#include "support/StorTestRoot.h"
#include "support/FileText.h"
#include "support/TextPattern.h"

using namespace STORLIB_NS;

namespace {

// The logs' clock stands at Tuesday 14 Nov 2023, 22:13:20.123 UTC.
class StorDebugTest : public ::testing::Test {
 protected:
  // The directories come first because the logs are opened inside them. Root and clock must be in
  // place before the registry is filled, since the log path is derived from the root. The 123 ms
  // advance is what puts .123 into the printed times.
  void SetUp() override {
    ASSERT_EQ(mkdir(root.file("var").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(root.file("var/log").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(root.file("tmp").c_str(), 0700), 0);
    setSystemRoot(root.path());
    clock.advanceMs(123);
    setSystemClock(&clock);
    StorDebugResetRegistry();
    doStorDebugInitialization(STORLIB_QEL);
  }
  // The registry goes first, while the root and clock it was built with are still in place. The
  // clock is a member of the fixture, so the global pointer to it has to be withdrawn before the
  // fixture is destroyed. The disable flag is cleared because one test leaves it set.
  void TearDown() override {
    StorDebugResetRegistry();
    disableDebugLog = false;
    setSystemClock(nullptr);
    setSystemRoot(testsupport::processTestRoot());
  }

  std::string log(const std::string& name) { return root.file("var/log/" + name); }
  std::string read(const std::string& name) { return testsupport::fileText(log(name)); }
  // Creating the empty file is what switches a trace or event log on. Opening it this way also
  // empties a file that already exists.
  void touch(const std::string& name) { std::ofstream(log(name)).flush(); }
  bool exists(const std::string& name) { return access(log(name).c_str(), F_OK) == 0; }
  // Growing a file with truncate fills it with zero bytes without writing them, so a 10 MiB log
  // costs next to nothing to set up.
  void sizeTo(const std::string& name, off_t size) { ASSERT_EQ(truncate(log(name).c_str(), size), 0); }
  // A missing file counts as 0 bytes.
  uint64_t sizeOf(const std::string& name) {
    struct stat st{};
    return stat(log(name).c_str(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  }
  // Gives the last count bytes, or the whole file when it is shorter than that.
  std::string tail(const std::string& name, size_t count) {
    std::string text = readFrom(name, sizeOf(name) > count ? sizeOf(name) - count : 0);
    return text;
  }
  std::string readFrom(const std::string& name, uint64_t offset) {
    std::ifstream in(log(name), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }

  testsupport::TempDir root;
  ManualClock clock{1700000000};
};

// A log line's thread number, as the logs print it.
const char* const kThread = "([0-9A-F]{4,})";
// Part of a regular expression, hence the escaped bar and parentheses. The thread number in front
// of it is captured as group 1, so each later \1 in a pattern demands that same number again.
const std::string kDate = " \\| Tue 14Nov2023 \\(tz=0\\)\n";
const std::string kTime = " \\| 22:13:20\\.123  zelt_ld: ";

// The pattern has to cover the whole text, so one extra or missing log line fails the test.
void expectMatches(const std::string& text, const std::string& pattern) {
  EXPECT_TRUE(testsupport::matchesWhole(text, pattern)) << "text:\n" << text << "\npattern:\n" << pattern;
}


// An error entry lists the thread's open calls whatever their library type, each 4 columns further
// in than the one before: 19, 23 and 27. The message follows at 31 = 19 + 3 * 4, and with no call
// open it stands at 19.
TEST_F(StorDebugTest, ErrorEntryListsEveryOpenCallEvenWithoutATraceLog) {
  {
    StorDebugTracer a(STORLIB_QEL, STOR_DEBUG_TRACE, "A::a()");
    StorDebugTracer b(STORLIB_UNKNOWN, STOR_DEBUG_TRACE_CORE_CONSTRUCT, "B::B()");
    StorDebugTracer c(STORLIB_LAST_INDEX, STOR_DEBUG_TRACE, "C::c(int x)");
    StorErrorPrintf(STORLIB_QEL, "/src/RaidLib/Foo.cpp", 42, "*** Bad Parameter: %s, paramValue=%d ***", "x", 7);
    // Adds a line to the entry just written, with no header of its own.
    QelExtraErrorPrintf("more %s", "detail");
    StorErrorPrintf(STORLIB_QEL, "C:\\src\\Win.cpp", 7, "second");
  }
  StorErrorPrintf(static_cast<EnumStorLibType>(15), nullptr, 1, "outside");
  EXPECT_FALSE(exists("qeltrace.txt"));
  std::string t = kThread;
  expectMatches(read("qelerror.txt"),
                t + kDate + "\\1" + kTime + "Foo.cpp: Line #: 42\n" +
                    " {19}A::a\\(\\)\n {23}B::B\\(\\)\n {27}C::c\\(int x\\)\n"
                    " {31}\\*\\*\\* Bad Parameter: x, paramValue=7 \\*\\*\\*\n"
                    " {31}more detail\n" +
                    "\\1" + kDate + "\\1" + kTime + "Win.cpp: Line #: 7\n" +
                    " {19}A::a\\(\\)\n {23}B::B\\(\\)\n {27}C::c\\(int x\\)\n {31}second\n" +
                    "\\1" + kDate + "\\1" + kTime + "\\?\\?\\?: Line #: 1\n {19}outside\n");
  struct stat st{};
  ASSERT_EQ(stat(log("qelerror.txt").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(StorDebugTest, TraceLogIsWrittenOnlyWhileItsFileExists) {
  // The same calls run three times: before the file exists, while it exists and after it has been
  // removed. The quiet constructor prints no IN or OUT line but still takes a depth level, which
  // is why Inner::step() stands behind marks 0 and 1. The level two message does not appear, and
  // the error message is copied into the trace.
  auto call = [] {
    StorDebugTracer outer(STORLIB_QEL, STOR_DEBUG_TRACE, "Outer::run()");
    StorDebugTracer quiet(STORLIB_QEL, STOR_DEBUG_TRACE_IMPL_CONSTRUCT, "Quiet::Quiet()");
    StorDebugTracer inner(STORLIB_QEL, STOR_DEBUG_TRACE, "Inner::step()");
    STORDBG(STORLIB_QEL, "value %d%%", 5);
    STORDBGL2(STORLIB_QEL, "level two");
    QelTracePrintf("from the family");
    StorErrorPrintf(STORLIB_QEL, "x.cpp", 3, "failed %s", "here");
  };
  call();
  EXPECT_FALSE(exists("qeltrace.txt"));
  touch("qeltrace.txt");
  call();
  std::string t = kThread;
  std::string p = "\\1" + kTime;
  expectMatches(read("qeltrace.txt"), t + kDate + p + "Outer::run\\(\\) IN\n" + p + "0   1   Inner::step\\(\\) IN\n" +
                                          p + "0   1   2   value 5%\n" + p + "0   1   2   from the family\n" + p +
                                          "0   1   2   failed here\n" + p + "0   1   Inner::step\\(\\) OUT\n" + p +
                                          "Outer::run\\(\\) OUT\n");
  // Removing the file ends the log after the current outermost call.
  ASSERT_EQ(unlink(log("qeltrace.txt").c_str()), 0);
  call();
  EXPECT_FALSE(exists("qeltrace.txt"));
}

TEST_F(StorDebugTest, DepthMarksRunThroughDigitsLettersAndThenBars) {
  touch("qeltrace.txt");
  static const char* const kNames[64] = {"L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",
                                         "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",
                                         "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",
                                         "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",
                                         "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L",  "L"};
  {
    // Holding the tracers in a vector keeps all 64 calls open at once while the message is
    // printed.
    std::vector<std::unique_ptr<StorDebugTracer>> open;
    for (const char* name : kNames) open.push_back(std::make_unique<StorDebugTracer>(STORLIB_QEL, STOR_DEBUG_TRACE, name));
    STORDBG(STORLIB_QEL, "deep");
  }
  std::string text = read("qeltrace.txt");
  std::string marks;
  // Ten digits and 52 letters mark the first 62 levels; the two calls beyond them get a bar each.
  // Every mark takes four columns.
  for (char c : std::string("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ||"))
    marks += std::string(1, c) + "   ";
  EXPECT_NE(text.find(": " + marks + "deep\n"), std::string::npos) << text.substr(text.size() - 400);
}

// The limits are 10 MiB for the trace log and 1 MiB for the error log, tested against the size
// before writing. At the limit nothing is added; one byte below it the output is written in full,
// even though that carries the file past the limit.
TEST_F(StorDebugTest, SizeLimitsOfTheTraceAndErrorLogs) {
  struct Case {
    const char* file;
    off_t size;
    bool written;
  } cases[] = {
      {"qeltrace.txt", 10485760, false},
      {"qeltrace.txt", 10485759, true},
      {"qelerror.txt", 1048576, false},
      {"qelerror.txt", 1048575, true},
  };
  for (const Case& c : cases) {
    touch(c.file);
    sizeTo(c.file, c.size);
    {
      StorDebugTracer call(STORLIB_QEL, STOR_DEBUG_TRACE, "Sized::call()");
      StorErrorPrintf(STORLIB_QEL, "s.cpp", 1, "limit check");
    }
    // Reading from the old size onward yields just what this round added, without the zero bytes
    // in front.
    std::string added = readFrom(c.file, static_cast<uint64_t>(c.size));
    EXPECT_EQ(added.find("limit check\n") != std::string::npos, c.written) << c.file << " " << c.size;
    EXPECT_EQ(added.empty(), !c.written) << c.file << " " << c.size;
    // Removing the trace file also keeps tracing off during the error log rounds.
    unlink(log(c.file).c_str());
  }
  // An error log too large for more entries still has them copied to the trace log.
  touch("qeltrace.txt");
  touch("qelerror.txt");
  sizeTo("qelerror.txt", 1048576);
  {
    StorDebugTracer call(STORLIB_QEL, STOR_DEBUG_TRACE, "Sized::call()");
    StorErrorPrintf(STORLIB_QEL, "s.cpp", 1, "only traced");
  }
  EXPECT_EQ(sizeOf("qelerror.txt"), 1048576u);
  EXPECT_NE(read("qeltrace.txt").find("0   only traced\n"), std::string::npos);
}

TEST_F(StorDebugTest, EventLogStopsWithOneMarkerPastItsLimit) {
  // Without an existing file the event is dropped and no file is created.
  StorEventPrintf(STORLIB_QEL, "<event a=\"1\"/>\n");
  EXPECT_FALSE(exists("qelevents.txt"));

  touch("qelevents.txt");
  sizeTo("qelevents.txt", 10485760);
  StorEventPrintf(STORLIB_QEL, "x");
  EXPECT_EQ(sizeOf("qelevents.txt"), 10485760u);  // not opened at the limit

  const std::string marker = "<!-- File size limit exceeded.  Event logging stopped. -->\n";
  // From 10485759 bytes, the one byte % brings the file exactly to the limit, and the three bytes
  // y%s take it to 10485763. The next event finds it past the limit and is replaced by the marker;
  // the one after that leaves no trace. The percent signs also show that the text is not used as a
  // format.
  sizeTo("qelevents.txt", 10485759);
  StorEventPrintf(STORLIB_QEL, "%");    // reaches the limit: written
  StorEventPrintf(STORLIB_QEL, "y%s");  // at the limit while open: still written
  StorEventPrintf(STORLIB_QEL, "z");    // past it: the marker, then closed
  StorEventPrintf(STORLIB_QEL, "w");
  EXPECT_EQ(tail("qelevents.txt", 3 + marker.size()), "y%s" + marker);
  EXPECT_EQ(sizeOf("qelevents.txt"), 10485763u + marker.size());
}

TEST_F(StorDebugTest, ConfigurationLogIsRewrittenWholeWithTheTextVerbatim) {
  // A large text first: nothing of it may survive behind a shorter one.
  StorConfigPrintf(STORLIB_QEL, ("<System name=\"" + std::string(200000, 'x') + "\"/>").c_str());
  StorConfigPrintf(STORLIB_QEL, "<System name=\"100%d\"/>");
  // If this text were used as a format, %s and %n would reach for arguments that were not passed.
  // It also shows that the unknown type writes to the same qelconfig.xml.
  StorConfigPrintf(STORLIB_UNKNOWN, "<System name=\"%s%n\"/>");
  EXPECT_EQ(read("qelconfig.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n"
            "<!-- Tue 14Nov2023 (tz=0) -->\n"
            "<!-- 22:13:20.123  zelt_ld: -->\n"
            "<System name=\"%s%n\"/>\n");
}

TEST_F(StorDebugTest, RegistryCountsUsersAndNamesFilesByType) {
  EXPECT_EQ(std::string(gStorDebugFilePath), root.path() + "/var/log/");
  ASSERT_NE(storDebugInfo[STORLIB_QEL], nullptr);
  // The fixture's own initialization is one of these two users, so the single cleanup below brings
  // the count to 1 and the set stays.
  EXPECT_EQ(storDebugInstanceCounter[STORLIB_QEL], 2u);
  doStorDebugCleanup(STORLIB_QEL);  // the initial user keeps the set
  EXPECT_NE(storDebugInfo[STORLIB_QEL], nullptr);
  EXPECT_EQ(storDebugInstanceCounter[STORLIB_QEL], 1u);

  // Two users and one cleanup leave the set usable, and the second cleanup removes it. The third
  // finds a count of 0 and must not wrap the unsigned counter round.
  doStorDebugInitialization(STORLIB_ZELT);
  doStorDebugInitialization(STORLIB_ZELT);
  doStorDebugCleanup(STORLIB_ZELT);
  ASSERT_NE(storDebugInfo[STORLIB_ZELT], nullptr);
  StorErrorPrintf(STORLIB_ZELT, "z.cpp", 1, "tiering");
  EXPECT_NE(read("zelterror.txt").find("tiering"), std::string::npos);
  doStorDebugCleanup(STORLIB_ZELT);
  EXPECT_EQ(storDebugInfo[STORLIB_ZELT], nullptr);
  doStorDebugCleanup(STORLIB_ZELT);  // a count of 0 stays 0
  EXPECT_EQ(storDebugInstanceCounter[STORLIB_ZELT], 0u);

  // A reserved type gets a set in its own slot, but that set reports the unknown type and writes
  // to the unk files.
  doStorDebugInitialization(STORLIB_RESERVED1);
  ASSERT_NE(storDebugInfo[STORLIB_RESERVED1], nullptr);
  EXPECT_EQ(storDebugInfo[STORLIB_RESERVED1]->storLibType, STORLIB_UNKNOWN);
  StorErrorPrintf(STORLIB_RESERVED1, "r.cpp", 1, "reserved");
  EXPECT_NE(read("unkerror.txt").find("reserved"), std::string::npos);

  doStorDebugInitialization(STORLIB_LAST_INDEX);  // ignored
  // Shows that the ignored type was not counted under the unknown type instead.
  EXPECT_EQ(storDebugInstanceCounter[STORLIB_UNKNOWN], 0u);

  // A printer of an unregistered type writes nothing.
  StorErrorPrintf(STORLIB_GORVANTER, "g.cpp", 1, "nobody");
  EXPECT_FALSE(exists("gverror.txt"));
}

TEST_F(StorDebugTest, MachineWideLockSetsSerialiseOutermostCallsAcrossProcesses) {
  doStorDebugInitialization(STORLIB_VESK);
  StorDebugInfo* set = storDebugInfo[STORLIB_VESK];
  ASSERT_NE(set, nullptr);
  ASSERT_NE(set->pProcessLocker, nullptr);
  EXPECT_EQ(access(root.file("tmp/StorLock512").c_str(), F_OK), 0);
  // Looks up the semaphore without creating it, so success proves that the set made it. The key
  // must go through systemIpcKey, because each root has keys of its own.
  int semId = semget(systemIpcKey(54321), 1, 0);
  ASSERT_GE(semId, 0);
  {
    StorDebugTracer outer(STORLIB_VESK, STOR_DEBUG_TRACE, "Vesk::outer()");
    StorDebugTracer inner(STORLIB_VESK, STOR_DEBUG_TRACE, "Vesk::inner()");
    // The value is 0 while the outermost call holds the semaphore. The inner tracer must not take
    // it a second time, or it would wait for its own thread. After the block the value is back at
    // 1.
    EXPECT_EQ(semctl(semId, 0, GETVAL), 0);
  }
  EXPECT_EQ(semctl(semId, 0, GETVAL), 1);
  doStorDebugCleanup(STORLIB_VESK);
  EXPECT_NE(access(root.file("tmp/StorLock512").c_str(), F_OK), 0);
}

TEST_F(StorDebugTest, DisabledLogsStopNewTracersAndTheFamilyErrorForms) {
  touch("qeltrace.txt");
  {
    StorDebugTracer before(STORLIB_QEL, STOR_DEBUG_TRACE, "Before::call()");
    // Set while one call is already open. That call still writes its OUT line, a new tracer gets
    // no log set, and the Qel error forms write nothing, while StorErrorPrintf still does.
    disableDebugLog = true;
    {
      StorDebugTracer after(STORLIB_QEL, STOR_DEBUG_TRACE, "After::call()");
      EXPECT_EQ(after.pDebugInfo, nullptr);
      QelErrorPrintf("q.cpp", 1, "family error");
      QelExtraErrorPrintf("family extra");
      StorErrorPrintf(STORLIB_QEL, "s.cpp", 2, "library error");
    }
  }
  std::string trace = read("qeltrace.txt");
  EXPECT_EQ(trace.find("After::call()"), std::string::npos);
  EXPECT_NE(trace.find("Before::call() OUT"), std::string::npos);
  std::string errors = read("qelerror.txt");
  EXPECT_EQ(errors.find("family"), std::string::npos);
  EXPECT_NE(errors.find("library error"), std::string::npos);
}

TEST_F(StorDebugTest, TracedCallsOfOneTypeRunOneThreadAtATime) {
  touch("qeltrace.txt");
  auto worker = [] {
    for (int i = 0; i < 25; ++i) {
      StorDebugTracer outer(STORLIB_QEL, STOR_DEBUG_TRACE, "Outer()");
      StorDebugTracer inner(STORLIB_QEL, STOR_DEBUG_TRACE, "Inner()");
      STORDBG(STORLIB_QEL, "work %d", i);
      // Gives the other threads a chance to run in the middle of an open call, where a missing
      // lock would show as mixed lines.
      std::this_thread::yield();
    }
  };
  std::thread first(worker), second(worker), third(worker);
  first.join();
  second.join();
  third.join();

  std::ifstream in(log("qeltrace.txt"));
  std::string line, owner;
  int blocks = 0;
  while (std::getline(in, line)) {
    std::string thread = line.substr(0, line.find(' '));
    // An outermost call prints no depth marks, so its name follows the colon directly and this
    // search finds only the start and end of a block. Between the two, each line must carry the
    // owner's thread number.
    if (line.find(": Outer() IN") != std::string::npos) {
      EXPECT_TRUE(owner.empty()) << "a call began inside another thread's call";
      owner = thread;
      ++blocks;
      continue;
    }
    if (line.find(" | Tue") != std::string::npos) continue;  // date line of the next block
    EXPECT_EQ(thread, owner) << line;
    if (line.find(": Outer() OUT") != std::string::npos) owner.clear();
  }
  // Three threads with 25 rounds each; a lost or merged block would change the count.
  EXPECT_EQ(blocks, 75);
}

TEST_F(StorDebugTest, APrinterOutsideAnyCallWaitsForAnotherThreadsCall) {
  std::atomic<bool> inside{false};
  std::atomic<bool> printed{false};
  std::thread holder([&] {
    StorDebugTracer call(STORLIB_QEL, STOR_DEBUG_TRACE, "Holder::call()");
    StorDebugTracer nested(STORLIB_QEL, STOR_DEBUG_TRACE, "Holder::nested()");
    inside = true;
    // Keeps the call open for up to 20 * 5 = 100 ms of real time, which the frozen log clock does
    // not affect. If the printer did not wait, printed would turn true within that time and end
    // the loop early.
    for (int i = 0; i < 20 && !printed; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(printed) << "the printer did not wait for the call";
  });
  while (!inside) std::this_thread::yield();
  StorErrorPrintf(STORLIB_QEL, "o.cpp", 9, "from outside");  // waits for the holder's call to end
  // Set only after the printer has returned, so the holder sees true during its call only if the
  // printer got through.
  printed = true;
  holder.join();
  std::string t = kThread;
  // The entry lists no call of the other thread.
  expectMatches(read("qelerror.txt"), t + kDate + "\\1" + kTime + "o.cpp: Line #: 9\n {19}from outside\n");
}

}  // namespace
