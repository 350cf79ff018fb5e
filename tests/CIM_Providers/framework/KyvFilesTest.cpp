/*
 * Exercises the OS layer's functions for configuration files, installation paths, files, host
 * facts and time. The file tests write their input below a temporary root and then call functions
 * that take no path, while the path tests steer the result through an environment variable. The
 * time tests pin the clock and the zone, so their expected texts are exact. Much of the checking
 * concerns return codes, and what is left in the caller's buffer when a call fails or the buffer
 * is short.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "TestClock.h"

namespace {

// The list ends with a null pointer and must name parents before children, because mkdir creates a
// single level and its result is not looked at here.
void makeDirs(const cimtest::TempRoot& root, const char* const* dirs) {
  for (; *dirs != nullptr; ++dirs) mkdir(root.file(*dirs).c_str(), 0700);
}

// The stream is closed when the function returns, so the content is in the file before the caller
// reads it back.
void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// Sets or clears the installation-root variable for one test.
class RootVariable {
 public:
  // Null removes the variable, which is a different state from setting it to an empty text.
  explicit RootVariable(const char* value) {
    if (value != nullptr)
      setenv("trovane", value, 1);
    else
      unsetenv("trovane");
  }
  // The variable is removed, not put back to an earlier value, so a test that needs it must create
  // its own guard.
  ~RootVariable() { unsetenv("trovane"); }
};

}  // namespace

// The rows fix the parsing rules: "a= 12abc=4" gives 12, as the blank is skipped, the digits end
// at the letter and the second equals sign plays no part. A value of -1 wraps to 4294967295. A
// file without an equals sign or number still succeeds with 0, whereas a missing file returns 1.
TEST(KyvRefreshInterval, ReadsTheNumberAfterTheFirstEquals) {
  const struct {
    const char* content;  // null: no file
    uint32_t interval;
    uint32_t result;
  } cases[] = {
      {"interval=30\n", 30, 0}, {"interval=\n", 0, 0},      {"interval 30\n", 0, 0},
      {nullptr, 0, 1},          {"x=-1\n", 4294967295u, 0}, {"", 0, 0},
      {"a= 12abc=4\n", 12, 0},  {"a=7", 7, 0},
  };
  for (const auto& c : cases) {
    cimtest::TempRoot root;
    const char* dirs[] = {"/usr", "/usr/Brevlan", "/usr/Brevlan/config", nullptr};
    makeDirs(root, dirs);
    if (c.content != nullptr) writeFile(root.file("/usr/Brevlan/config/qelProvider.conf"), c.content);
    // Starting from 99 shows that the function stores 0 itself, even in the row where the file is
    // missing.
    uint32_t interval = 99;
    EXPECT_EQ(KyvGetRefreshInterval(&interval), c.result) << (c.content ? c.content : "(none)");
    EXPECT_EQ(interval, c.interval) << (c.content ? c.content : "(none)");
  }
  EXPECT_EQ(KyvGetRefreshInterval(nullptr), 3u);
}

// A line longer than the read buffer counts as several lines. The 250 characters arrive as three
// pieces of 79 and one of 13, so the fourth piece, which starts at offset 237, is taken as the
// version. A length of 5 leaves room for four characters and the terminator, and cutting the text
// still counts as success.
TEST(KyvProductVersion, FourthLineOrTheLastOneRead) {
  const std::string longLine(250, 'v');  // read as 79 + 79 + 79 + 13
  const struct {
    const char* label;
    std::string content;
    uint8_t length;
    uint32_t result;
    std::string version;
  } cases[] = {
      {"four lines", "a\nb\nc\n7.2.0 (B1234)\ne\n", 64, 0, "7.2.0 (B1234)"},
      {"three lines", "a\nb\nthird\n", 64, 0, "third"},
      {"no newline at end", "a\nb\nc\nlast", 64, 0, "last"},
      {"long line read in pieces", longLine + "\nnext\n", 100, 0, longLine.substr(237)},
      {"cut to the buffer", "a\nb\nc\n123456789\n", 5, 0, "1234"},
      {"missing file", "", 64, 1, "untouched"},
  };
  for (const auto& c : cases) {
    cimtest::TempRoot root;
    const char* dirs[] = {"/etc", "/etc/KYV-Talvik", nullptr};
    makeDirs(root, dirs);
    // The file is left out for the row that expects a failure, and the buffer must then keep its
    // earlier text.
    if (c.result == 0) writeFile(root.file("/etc/KYV-Talvik/trovane.conf"), c.content);
    char buffer[128];
    strcpy(buffer, "untouched");
    EXPECT_EQ(KyvGetProductVersion(buffer, c.length), c.result) << c.label;
    EXPECT_EQ(std::string(buffer), c.version) << c.label;
  }
  EXPECT_EQ(KyvGetProductVersion(nullptr, 10), 1u);
}

// The same three sizes are tried on each path function: ample, exactly enough and one byte short.
// For "/opt/x/bin/", with 11 characters, the exact size is 12 including the terminator, and 11
// must fail.
TEST(KyvInstallationRoot, PathsBelowTheRootHonourTheBuffer) {
  RootVariable root("/opt/x");
  using PathFunction = KyvReturnCode (*)(char*, uint32_t);
  const struct {
    PathFunction function;
    const char* expected;
  } cases[] = {
      {KyvGetLogInfoPath, "/opt/x"},
      {KyvGetBinPath, "/opt/x/bin/"},
      {KyvGetConfPath, "/opt/x/config/"},
      {KyvGetLogPath, "/opt/x/log/"},
      {KyvGetGUIConfPath, "/opt/x/Web_Server/TOMCAT/webapps/trovaneManager/config/"},
  };
  for (const auto& c : cases) {
    char buffer[128];
    ASSERT_EQ(c.function(buffer, sizeof buffer), 0u) << c.expected;
    EXPECT_STREQ(buffer, c.expected);

    const uint32_t exact = static_cast<uint32_t>(strlen(c.expected)) + 1;
    memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(c.function(buffer, exact), 0u) << c.expected;
    EXPECT_STREQ(buffer, c.expected);

    // The refill with 'z' makes stray writes visible. On failure the first byte becomes the
    // terminator, and the byte at index exact - 1, the first one beyond the given length, must
    // still be 'z'.
    memset(buffer, 'z', sizeof buffer);
    EXPECT_EQ(c.function(buffer, exact - 1), 3u) << c.expected;
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(buffer[exact - 1], 'z') << "nothing written past the given length";
    EXPECT_EQ(c.function(nullptr, 128), 3u);
  }
}

// KyvGetenv tells an unset variable (1) from a bad argument (3), while a path function reports 3
// when the root is unset.
TEST(KyvInstallationRoot, UnsetRootAndEnvironmentLookup) {
  RootVariable unset(nullptr);
  char buffer[64];
  EXPECT_EQ(KyvGetConfPath(buffer, sizeof buffer), 3u);
  EXPECT_EQ(KyvGetenv("trovane", sizeof buffer, buffer), 1u);
  EXPECT_EQ(KyvGetenv(nullptr, sizeof buffer, buffer), 3u);
  EXPECT_EQ(KyvGetenv("trovane", sizeof buffer, nullptr), 3u);

  // This guard starts while the first is still alive. That works because both destructors merely
  // unset the variable.
  RootVariable set("/opt/kyv/");
  EXPECT_EQ(KyvGetenv("trovane", sizeof buffer, buffer), 0u);
  EXPECT_STREQ(buffer, "/opt/kyv/");
  EXPECT_EQ(KyvGetBinPath(buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "/opt/kyv//bin/") << "the root is used unchanged";
  // "/opt/kyv/" has 9 characters and needs 10 bytes with its terminator, so a length of 9 is
  // refused and the buffer is emptied.
  EXPECT_EQ(KyvGetenv("trovane", 9, buffer), 3u);
  EXPECT_STREQ(buffer, "");
}

TEST(KyvFileExists, AnyObjectWithItsSize) {
  cimtest::TempRoot root;
  writeFile(root.file("/f"), "12345");
  uint64_t size = 0;
  EXPECT_EQ(KyvFileExists(root.file("/f").c_str(), &size), 1);
  EXPECT_EQ(size, 5u);
  EXPECT_EQ(KyvFileExists(root.file("/f").c_str(), nullptr), 1);
  EXPECT_EQ(KyvFileExists(root.file("").c_str(), nullptr), 1);  // a directory
  EXPECT_EQ(KyvFileExists(root.file("/missing").c_str(), &size), 0);
  EXPECT_EQ(KyvFileExists(nullptr, &size), 0);
}

TEST(KyvHost, FactsAreTerminatedWithinTheBuffer) {
  char name[256];
  ASSERT_EQ(KyvGetHostName(name, sizeof name), 0u);
  EXPECT_GT(strlen(name), 0u);
  // Both bytes start as 'x', so the check on the second one proves that a terminator was written
  // after the cut name.
  char tiny[2] = {'x', 'x'};
  EXPECT_EQ(KyvGetHostName(tiny, sizeof tiny), 0u);
  EXPECT_EQ(tiny[1], '\0');

  char os[128];
  ASSERT_EQ(KyvGetOSInfo(os, sizeof os), 0u);
  EXPECT_EQ(std::string(os).rfind("Linux ", 0), 0u);
  EXPECT_EQ(os[strlen(os) - 1], ' ');
  // Six bytes hold "Linux" and its terminator; unlike the path functions, this one cuts the text
  // and reports success.
  char shortOs[6];
  ASSERT_EQ(KyvGetOSInfo(shortOs, sizeof shortOs), 0u);
  EXPECT_STREQ(shortOs, "Linux");

  KyvIPAddressList list;
  memset(&list, 0, sizeof list);
  EXPECT_EQ(KyvGetHostIPAddress(&list), 0u);
  EXPECT_EQ(list.count, 0u);
  // An odd size is possible only with an alignment of one, so the structure has no padding and its
  // layout is part of the contract.
  EXPECT_EQ(sizeof(KyvIPAddressList), 145u);
  EXPECT_EQ(KyvGetProcessId(), static_cast<int>(getpid()));
  EXPECT_EQ(KyvRegisterCBorSigHndl(1, nullptr), 0u);
}

// In a POSIX zone text the sign counts westward, so "IST-5:30" lies east of UTC and gives +330,
// while "EST5" gives -300. The minutes are filled to three digits. The pinned date is in June,
// which puts the CET row in summer time: 60 + 60 = +120.
TEST(KyvTime, ZoneOffsetInMinutes) {
  cimtest::PinnedClock pinned(1717596187);  // 2024-06-05
  const struct {
    const char* zone;
    const char* offset;
  } cases[] = {{"IST-5:30", "+330"}, {"EST5", "-300"}, {"UTC0", "+000"}, {"XXX-1", "+060"},
               {"CET-1CEST,M3.5.0,M10.5.0/3", "+120"}};
  for (const auto& c : cases) {
    cimtest::ZoneGuard zone(c.zone);
    char buffer[8];
    ASSERT_EQ(KyvGetTimeZone(buffer), 0u) << c.zone;
    EXPECT_STREQ(buffer, c.offset) << c.zone;
  }
  EXPECT_EQ(KyvGetTimeZone(nullptr), 1u);
}

TEST(KyvTime, BrokenDownTimeAndItsRange) {
  struct tm out {};
  {
    cimtest::ZoneGuard zone("UTC0");
    EXPECT_EQ(KyvGetTimeInTM(0, &out), 0u);
    EXPECT_EQ(out.tm_year, 70);
    EXPECT_EQ(out.tm_mday, 1);
    EXPECT_EQ(KyvGetTimeInTM(1717596187042LL, &out), 0u);
    EXPECT_EQ(out.tm_hour, 14);
    EXPECT_EQ(KyvGetTimeInTM(32535216000000LL, &out), 1u);  // 3001-01-01
    EXPECT_EQ(KyvGetTimeInTM(0, nullptr), 1u);
  }
  // Five hours west of UTC, time 0 is 19:00 on 31 December 1969. The range check therefore works
  // on the local date, since the same input was accepted under UTC0.
  cimtest::ZoneGuard west("EST5");
  EXPECT_EQ(KyvGetTimeInTM(0, &out), 1u) << "the local date falls in 1969";
}

TEST(KyvTime, FormattedTimeAndSystemTime) {
  cimtest::ZoneGuard zone("UTC0");
  char buffer[32];
  // The text needs 20 bytes with its terminator, but the function demands a length of at least 25,
  // so 24 is refused. Time 0 is refused as well, although KyvGetTimeInTM accepts it.
  EXPECT_EQ(KyvGetFormatedTime(1717596187042LL, buffer, 24), 1u);
  EXPECT_EQ(KyvGetFormatedTime(0, buffer, 25), 1u);
  EXPECT_EQ(KyvGetFormatedTime(1717596187042LL, nullptr, 25), 1u);
  ASSERT_EQ(KyvGetFormatedTime(1717596187042LL, buffer, 25), 0u);
  EXPECT_STREQ(buffer, "06/05/2024 14:03:07");

  cimtest::PinnedClock pinned(1717596187, 500);  // a Wednesday
  _SysTime now;
  ASSERT_EQ(KyvGetSystemTime(&now), 0u);
  // The values compare the raw memory, so field order and width matter. Year 124 counts from 1900,
  // and the first field stays 0 although the clock is pinned 500 ms into the second.
  const int32_t expected[8] = {0, 7, 3, 14, 5, 3, 5, 124};
  static_assert(sizeof(_SysTime) == sizeof expected, "eight 32-bit fields");
  EXPECT_EQ(memcmp(&now, expected, sizeof expected), 0);
}
