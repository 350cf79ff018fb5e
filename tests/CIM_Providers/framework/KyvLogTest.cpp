/*
 * Tests the module log from opening to closing, together with the time stamp and trace text that
 * its lines use. A fixture prepares a temporary log directory and a pinned clock, and most tests
 * create the log file themselves, since its presence decides whether anything is written. They
 * then call KyvLogInit, write messages and traces, and read the file back to compare whole lines.
 * Opening adds a trace line of its own, which is why line counts and indexes start one later. Two
 * tests run several threads against the same log.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "TestClock.h"
#include "support/TextPattern.h"

namespace {

// 2024-06-05 14:03:07 UTC (the harness runs with TZ=UTC).
constexpr time_t kJune5 = 1717596187;

// Gives the low 32 bits of the thread's id in upper-case hex, right-aligned with blanks to eight
// columns; hence the patterns below accept blanks there. It must be called on the thread that
// writes the line.
std::string threadColumn() {
  char id[16];
  snprintf(id, sizeof id, "%8X", static_cast<unsigned>(static_cast<uint64_t>(pthread_self()) & 0xFFFFFFFFu));
  return id;
}

std::vector<std::string> readLines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ModuleLog : public ::testing::Test {
 protected:
  // Makes the directories but not the log file, so that a test can also run without one.
  void SetUp() override {
    mkdir(root_.file("/var").c_str(), 0700);
    mkdir(root_.file("/var/log").c_str(), 0700);
  }
  // Closes the log before the members are destroyed, while the temporary root still exists, and
  // keeps an open log from reaching the next test. The result is ignored because a test may have
  // closed it already.
  void TearDown() override { KyvLogUninit(); }

  std::string logFile(const char* name) const { return root_.file("/var/log/") + name + ".txt"; }
  // The size is set with ftruncate, so a file near the 10 MB limit can be made without writing its
  // content.
  void createLog(const char* name, off_t size = 0) const {
    int fd = open(logFile(name).c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
  }

  cimtest::TempRoot root_;
  // The 42 milliseconds appear as the last part of the stamps expected below.
  cimtest::PinnedClock clock_{kJune5, 42};
};


// Opening succeeds even when the file is missing; the lack of it shows up as 1 from the later
// writes.
TEST_F(ModuleLog, NothingIsWrittenWithoutTheFile) {
  EXPECT_EQ(KyvLogMsg(KYV_LOG_ERROR, "before init"), 1u);
  ASSERT_EQ(KyvLogInit("SMIS"), 0u);
  EXPECT_EQ(KyvLogMsg(KYV_LOG_ERROR, "Failed to get REZ instance"), 1u);
  EXPECT_EQ(KyvTrace("Entering FrameworkFacade::initialize()"), 1u);
  struct stat st {};
  EXPECT_NE(stat(logFile("SMIS").c_str(), &st), 0) << "the log file must never be created";
}

TEST_F(ModuleLog, LineLayoutOfMessagesAndTraces) {
  createLog("SMIS");
  ASSERT_EQ(KyvLogInit("SMIS"), 0u);
  // The second name is ignored while the log is open. The call reports success, adds no opening
  // line and leaves "SMIS" in the column, which the count of three lines confirms.
  ASSERT_EQ(KyvLogInit("rezIf"), 0u);  // already open: nothing changes
  EXPECT_EQ(KyvLogMsg(KYV_LOG_ERROR, "Failed to get %s instance", "REZ"), 0u);
  EXPECT_EQ(KyvTrace("Entering FrameworkFacade::initialize()"), 0u);

  // The month is filled to two digits but the day is not. Messages follow this head with a tab,
  // traces with two blanks and a differently spaced tag.
  const std::string head = "06/5/2024 14:03:07:42[SMIS------" + threadColumn() + "]";
  std::vector<std::string> lines = readLines(logFile("SMIS"));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], head + "  :LOG_INFO :: ######OSLIB Init Suucesazful#####");
  EXPECT_EQ(lines[1], head + "\t:LOG_ERROR::Failed to get REZ instance");
  EXPECT_EQ(lines[2], head + "  :LOG_INFO :: Entering FrameworkFacade::initialize()");
}

// Levels outside 1 to 5, here 0, 6 and -1, are still written and fall back to the INFO tag.
TEST_F(ModuleLog, EveryLevelHasItsTag) {
  createLog("SMIS");
  ASSERT_EQ(KyvLogInit("SMIS"), 0u);
  const struct {
    int level;
    const char* tag;
  } cases[] = {{1, ":LOG_FATAL::"}, {2, ":LOG_ERROR::"}, {3, ":LOG_WARN::"}, {4, ":LOG_DEBUG::"},
               {5, ":LOG_INFO::"},  {0, ":LOG_INFO::"},  {6, ":LOG_INFO::"}, {-1, ":LOG_INFO::"}};
  for (const auto& c : cases) ASSERT_EQ(KyvLogMsg(c.level, "m%d", c.level), 0u);
  std::vector<std::string> lines = readLines(logFile("SMIS"));
  ASSERT_EQ(lines.size(), 1u + sizeof cases / sizeof cases[0]);
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    std::string expected = std::string("]\t") + cases[i].tag + "m" + std::to_string(cases[i].level);
    EXPECT_NE(lines[i + 1].find(expected), std::string::npos) << lines[i + 1];
  }
}

// Shorter names are filled with dashes, and a name of 12 characters is cut to 10 both in the
// column and in the file name.
TEST_F(ModuleLog, NameIsFilledToTenColumns) {
  const struct {
    const char* name;
    const char* file;
    const char* column;
  } cases[] = {{"TVX", "TVX", "[TVX-------"}, {"ABCDEFGHIJ", "ABCDEFGHIJ", "[ABCDEFGHIJ"},
               {"ABCDEFGHIJKL", "ABCDEFGHIJ", "[ABCDEFGHIJ"}};
  for (const auto& c : cases) {
    createLog(c.file);
    ASSERT_EQ(KyvLogInit(c.name), 0u);
    ASSERT_EQ(KyvLogMsg(KYV_LOG_INFO, "x"), 0u) << c.name;
    std::vector<std::string> lines = readLines(logFile(c.file));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], std::string("06/5/2024 14:03:07:42") + c.column + threadColumn() + "]\t:LOG_INFO::x");
    // Without this close the next KyvLogInit would find the log open and keep the previous name.
    ASSERT_EQ(KyvLogUninit(), 0u);
  }
}

// The size is checked before a write, not after it. At 0x9FFFFF bytes a line is still accepted and
// carries the file past the limit, by less than 512 bytes here; from then on both functions return
// 5.
TEST_F(ModuleLog, WritingStopsPastTheSizeLimit) {
  createLog("SMIS", 0x9FFFFF);
  ASSERT_EQ(KyvLogInit("SMIS"), 0u);  // the init trace still fits: the file is at the limit
  EXPECT_EQ(KyvLogMsg(KYV_LOG_INFO, "over now"), 5u);
  EXPECT_EQ(KyvTrace("over now"), 5u);
  struct stat st {};
  ASSERT_EQ(stat(logFile("SMIS").c_str(), &st), 0);
  EXPECT_GT(st.st_size, 0x9FFFFF);
  EXPECT_LT(st.st_size, 0x9FFFFF + 512);

  ASSERT_EQ(truncate(logFile("SMIS").c_str(), 0x9FFFFF), 0);
  EXPECT_EQ(KyvLogMsg(KYV_LOG_INFO, "last line"), 0u);
  // One byte above the limit is enough for a refusal, which fixes the boundary exactly.
  ASSERT_EQ(truncate(logFile("SMIS").c_str(), 0xA00000), 0);
  EXPECT_EQ(KyvLogMsg(KYV_LOG_INFO, "refused"), 5u);
}

TEST_F(ModuleLog, LongMessagesAreCutAtTheLineBuffer) {
  createLog("SMIS");
  ASSERT_EQ(KyvLogInit("SMIS"), 0u);
  std::string longText(2000, 'x');
  ASSERT_EQ(KyvLogMsg(KYV_LOG_INFO, "%s", longText.c_str()), 0u);
  ASSERT_EQ(KyvTrace(longText.c_str()), 0u);  // trace lines have no limit of their own
  std::vector<std::string> lines = readLines(logFile("SMIS"));
  ASSERT_EQ(lines.size(), 3u);
  // The cut message still ends with its newline, otherwise the trace after it would join this line
  // and the count would be two.
  EXPECT_EQ(lines[1].size(), 511u);
  // The sum is the stamp (21), the bracketed name and thread (20), two blanks, the tag with its
  // trailing blank (13) and the uncut text.
  EXPECT_EQ(lines[2].size(), 21u + 20u + 2u + 13u + 2000u);
}

TEST_F(ModuleLog, OnlyARegularFileIsWritten) {
  // Opening a pipe for writing normally waits for a reader, and there is none here, so a plain
  // blocking open would hang the test.
  ASSERT_EQ(mkfifo(logFile("SMIS").c_str(), 0600), 0);
  ASSERT_EQ(KyvLogInit("SMIS"), 0u);
  EXPECT_EQ(KyvLogMsg(KYV_LOG_INFO, "into a pipe"), 1u);  // refused at once, never blocks
  EXPECT_EQ(KyvTrace("into a pipe"), 1u);
}

TEST_F(ModuleLog, UninitAndBadArguments) {
  EXPECT_EQ(KyvLogUninit(), 1u);  // never opened
  EXPECT_EQ(KyvLogInit(nullptr), 3u);
  createLog("SMIS");
  ASSERT_EQ(KyvLogInit("SMIS"), 0u);
  EXPECT_EQ(KyvTrace(nullptr), 3u);
  EXPECT_EQ(KyvLogMsg(KYV_LOG_INFO, nullptr), 3u);
  ASSERT_EQ(KyvLogUninit(), 0u);
  EXPECT_EQ(KyvLogMsg(KYV_LOG_INFO, "after close"), 1u);
  // The one line is the opening trace; the refused calls before and after the close added nothing.
  EXPECT_EQ(readLines(logFile("SMIS")).size(), 1u);
}

TEST_F(ModuleLog, LinesOfThreadsNeverInterleave) {
  createLog("SMIS");
  ASSERT_EQ(KyvLogInit("SMIS"), 0u);
  constexpr int kThreads = 4;
  constexpr int kLines = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kLines; ++i) {
        if (i % 2 == 0)
          KyvLogMsg(KYV_LOG_DEBUG, "thread %d line %d", t, i);
        else
          KyvTrace(debug_smis_log("worker", "ENTER::"));
      }
    });
  for (std::thread& th : threads) th.join();
  std::vector<std::string> lines = readLines(logFile("SMIS"));
  // The count, 1 + 4 * 50 = 201, shows that no line was lost or split, and the pattern below shows
  // that none was mixed with another.
  ASSERT_EQ(lines.size(), 1u + kThreads * kLines);
  const std::string form(
      R"(06/5/2024 14:03:07:42\[SMIS------[ 0-9A-F]{8}\](\t:LOG_DEBUG::thread \d line \d+|  :LOG_INFO :: (ENTER:: worker|######OSLIB Init Suucesazful#####)))");
  for (const std::string& line : lines) EXPECT_TRUE(testsupport::matchesWhole(line, form)) << line;
}

// A process's end closes the log (the module's static cleanup) while request
// threads of the object manager keep tracing: a line is written whole or not
// at all, and nothing the close frees is touched after it.
TEST_F(ModuleLog, ThreadsKeepWritingWhileTheLogIsClosedAndOpenedAgain) {
  createLog("SMIS");
  ASSERT_EQ(KyvLogInit("SMIS"), 0u);
  std::atomic<bool> stop{false};
  std::atomic<int> calls{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([&, t] {
      // Results are ignored because a call may land between the close and the next opening, where
      // failing is correct.
      while (!stop.load()) {
        if (t % 2 == 0)
          KyvLogMsg(KYV_LOG_FATAL, "writer %d", t);
        else
          KyvTrace("Entering CMPIMI QelCmpiMIEnumInstanceNames()");
        // Counts finished calls whether or not they wrote a line, so the main loop can wait for
        // progress by the writers.
        calls.fetch_add(1);
      }
    });
  for (int round = 0; round < 200; ++round) {
    // Each round lets the writers in before the log goes.
    const int before = calls.load();
    while (calls.load() < before + 8) std::this_thread::yield();
    ASSERT_EQ(KyvLogUninit(), 0u);
    ASSERT_EQ(KyvLogInit("SMIS"), 0u);
  }
  stop.store(true);
  for (std::thread& writer : writers) writer.join();
  const std::string form(
      R"(06/5/2024 14:03:07:42\[SMIS------[ 0-9A-F]{8}\](\t:LOG_FATAL::writer \d|  :LOG_INFO :: (Entering CMPIMI QelCmpiMIEnumInstanceNames\(\)|######OSLIB Init Suucesazful#####)))");
  // The file is read after the writers have joined. The number of lines is not checked, as it
  // depends on how many calls met a closed log.
  for (const std::string& line : readLines(logFile("SMIS"))) EXPECT_TRUE(testsupport::matchesWhole(line, form)) << line;
}

// Modes 0 and 1 give the same form, and mode 2 replaces slashes and colons with underscores and
// dots. Milliseconds are not filled with zeros, so 42 stays "42" and 0 stays "0".
TEST(LocalTimeStamp, FormsOfTheStamp) {
  const struct {
    time_t seconds;
    uint64_t ms;
    unsigned mode;
    const char* expected;
  } cases[] = {
      {kJune5, 42, 1, "06/5/2024 14:03:07:42"},
      {kJune5, 0, 1, "06/5/2024 14:03:07:0"},
      {kJune5, 42, 0, "06/5/2024 14:03:07:42"},
      {1735689599, 999, 2, "12_31_2024 23.59.59.999"},
      {1735689599, 999, 1, "12/31/2024 23:59:59:999"},
  };
  for (const auto& c : cases) {
    cimtest::PinnedClock clock(c.seconds, c.ms);
    char stamp[32];
    EXPECT_EQ(KyvGetLocalTime(stamp, c.mode), 0u);
    EXPECT_STREQ(stamp, c.expected);
  }
}

TEST(TraceText, PrefixBlankNameBoundedPerThread) {
  EXPECT_STREQ(debug_smis_log("getCIMInstance", "EXIT::"), "EXIT:: getCIMInstance");
  EXPECT_STREQ(debug_smis_log("getCIMInstance", "ENTER::"), "ENTER:: getCIMInstance");
  std::string longName(300, 'n');
  // The prefix and blank take 13 characters, so 114 of the 300 letters remain within the limit of
  // 127.
  EXPECT_EQ(std::string(debug_smis_log(longName.c_str(), "ENTER-SMIS::")), ("ENTER-SMIS:: " + longName).substr(0, 127));

  const char* mine = debug_smis_log("main", "ENTER::");
  const char* other = nullptr;
  std::thread([&] { other = debug_smis_log("worker", "EXIT::"); }).join();
  // The other thread has ended by now, so its pointer is merely compared, not read. Its call must
  // also have left this thread's text unchanged.
  EXPECT_NE(mine, other);
  EXPECT_STREQ(mine, "ENTER:: main");
}

}  // namespace
