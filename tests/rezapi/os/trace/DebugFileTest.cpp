/*
 * Exercises the debug file written by the RezUxDbgFile calls, and the functions that turn codes,
 * FIB fields, modes and times into the text that goes into it. Level, module mask and file name
 * are shared by the whole process, so the fixture puts them back before and after its tests. A
 * test then raises the level, enables modules, triggers lines and reads the file back below the
 * test's own root. The FauxAscii and FaNarrowCase tests need no file and compare the texts
 * directly.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "tests/rezapi/RezapiFixture.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/os/trace/FauxAscii.h"
#include "rezapi/os/trace/FauxDebugFile.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/vocabulary/KernelDriver.h"
#include "tests/support/TextPattern.h"

using namespace qel;

namespace {

class DebugFileTest : public RezapiTest {
 protected:
  void SetUp() override {
    RezapiTest::SetUp();
    reset();
  }
  // Undoes SetUp in reverse, so the debug settings are back to their defaults before the base
  // fixture goes away.
  void TearDown() override {
    reset();
    RezapiTest::TearDown();
  }
  // Level 0 switches writing off and ~0ULL clears all 64 module bits. The name has to be set again
  // as well, because the -F switch test leaves it at "debug" and later tests would then read the
  // wrong file.
  static void reset() {
    RezUxDbgFileSetLevel(0);
    RezUxDbgFileClrModule(~0ULL);
    char name[] = "/tmp/dbg.api";
    RezUxDbgFileSetName(name);
  }
  // The library is told the plain name /tmp/dbg.api, while the test opens the same name below its
  // root, so a library that ignored the root would be noticed.
  std::string debugFile() const { return rooted("/tmp/dbg.api"); }
  std::string lines() const { return readFile(debugFile()); }
};

TEST_F(DebugFileTest, WritesOnlyLinesWithinTheLevelOfEnabledModules) {
  // An enabled module alone is not enough: at level 0 the line is dropped and the file is not even
  // created.
  RezUxDbgFileSetModule(FAUX_DEBUG);
  RezUxDbgFilePrintf(FAUX_DEBUG, 1, "level off\n");
  EXPECT_EQ(access(debugFile().c_str(), F_OK), -1);

  RezUxDbgFileSetLevel(3);
  // With level 3 set and only FAUX_DEBUG enabled, lines of level 1 to 3 pass, while 4 is too high
  // and 0 is refused. In the last row one enabled bit out of two is sufficient.
  struct Case {
    unsigned long long module;
    int level;
    bool written;
  } cases[] = {
      {FAUX_DEBUG, 2, true}, {FAUX_DEBUG, 3, true}, {FAUX_DEBUG, 4, false},
      {FAUX_DEBUG, 0, false}, {FAUX_LOCK, 2, false}, {FAUX_DEBUG | FAUX_LOCK, 1, true},
  };
  for (const Case& c : cases) {
    // A "probe" left by an earlier row would make the rows that expect no line fail. In the first
    // round there may be no file yet; truncate then fails without creating one.
    truncate(debugFile().c_str(), 0);
    RezUxDbgFilePrintf(c.module, c.level, "probe\n");
    EXPECT_EQ(lines().find("probe") != std::string::npos, c.written) << c.module << " level " << c.level;
  }
}

TEST_F(DebugFileTest, LineCarriesProcessThreadAndShortModuleName) {
  RezUxDbgFileSetLevel(5);
  RezUxDbgFileSetAll();
  RezUxDbgFilePrintf(FAUX_DRIVER, 1, "value %d\n", 42);
  // For FAUX_MISSED and FAUX_LATER the two arguments are a file stem and a function name. The
  // library adds ".cpp", "()", the closing words and the newline, which is why this format has
  // none.
  RezUxDbgFilePrintf(FAUX_MISSED, 1, "%s %s", "faux_misc", "faos_GetHostDisk");
  RezUxDbgFilePrintf(FAUX_LATER, 1, "%s %s", "faux_opensup", "faos_Rescan");
  // The thread number may be negative, hence "-?". Module names are cut to five characters, so
  // MISSED appears as MISSE. The anchors make sure that nothing but these three lines was written.
  std::string expected = "^ *" + std::to_string(getpid()) +
                         " +-?\\d+ DRIVE value 42\n"
                         " *\\d+ +-?\\d+ MISSE -- faux_misc.cpp: faos_GetHostDisk\\(\\) is missing\n"
                         " *\\d+ +-?\\d+ LATER -- faux_opensup.cpp: faos_Rescan\\(\\) is put off\n$";
  EXPECT_TRUE(testsupport::matchesWhole(lines(), expected)) << lines();

  // Messages are cut to 1023 characters.
  truncate(debugFile().c_str(), 0);
  RezUxDbgFilePrintf(FAUX_TEXT, 1, "%s", std::string(3000, 'x').c_str());
  // The two checks together fix the exact length: no run of 1024 gives the upper bound, a run of
  // 1023 the lower one.
  EXPECT_EQ(lines().find(std::string(1024, 'x')), std::string::npos);
  EXPECT_NE(lines().find(std::string(1023, 'x')), std::string::npos);
}

TEST_F(DebugFileTest, CommandLineSwitchesSetLevelNameAndModuleGroups) {
  // The rows build on each other, so their order matters. "-l3" sets level 3, the refused "-L7",
  // "-Lx" and "-L" leave it at 3, and "-L0" brings it to 0. Group switches add to the mask:
  // "-madapter" keeps the INFRA bits set one row earlier, and the unknown "-mfoo" changes nothing.
  struct Case {
    const char* arg;
    int result;
    int level;
    unsigned long long modules;
    const char* upperCased;
  } cases[] = {
      {"-l3", 1, 3, 0, "-L3"},
      {"-L7", 0, 3, 0, "-L7"},
      {"-Lx", 0, 3, 0, "-LX"},
      {"-L", 0, 3, 0, "-L"},
      {"-L0", 1, 0, 0, "-L0"},
      {"-MINFRA", 1, 0, FAUX_GROUP_INFRA, "-MINFRA"},
      {"-madapter", 1, 0, FAUX_GROUP_INFRA | FAUX_GROUP_ADAPTER, "-MADAPTER"},
      {"-mfoo", 0, 0, FAUX_GROUP_INFRA | FAUX_GROUP_ADAPTER, "-MFOO"},
      {"-mall", 1, 0, FAUX_GROUP_INFRA | FAUX_GROUP_ADAPTER | FAUX_GROUP_OTHER, "-MALL"},
      {"-x12", 0, 0, FAUX_GROUP_INFRA | FAUX_GROUP_ADAPTER | FAUX_GROUP_OTHER, "-X12"},
  };
  for (const Case& c : cases) {
    // The parser upper-cases its argument in place, even one it refuses, so it needs a writable
    // copy and not the string literal.
    char arg[32];
    snprintf(arg, sizeof arg, "%s", c.arg);
    EXPECT_EQ(RezUxParseCmdLineArg(arg), c.result) << c.arg;
    EXPECT_STREQ(arg, c.upperCased);
    EXPECT_EQ(fauxDbgFileLevel(), c.level) << c.arg;
    EXPECT_EQ(fauxDbgFileModules(), c.modules) << c.arg;
  }
  // FAUX_SNMP is on here only because "-mall" enabled the groups; clearing it then takes away a
  // single module.
  EXPECT_EQ(RezUxDbgFileTstModule(FAUX_SNMP), 1);
  RezUxDbgFileClrModule(FAUX_SNMP);
  EXPECT_EQ(RezUxDbgFileTstModule(FAUX_SNMP), 0);

  // Everything after -F becomes the file name, and its lower case is kept although the switches
  // ignore case.
  char name[] = "-Fdebug";
  EXPECT_EQ(RezUxParseCmdLineArg(name), 1);
  EXPECT_STREQ(RezUxDbgFileGetName(), "debug");
}

TEST_F(DebugFileTest, InUseAndEmptyingFollowTheLevel) {
  writeFile(debugFile(), "old line\n");
  chmod(debugFile().c_str(), 0600);
  // While the level is 0, both calls answer 6 and leave an existing file as it is. From level 2 on
  // in this test they answer 1, and the second call empties the file.
  EXPECT_EQ(RezUxDbgFileInUse(), 6u);
  EXPECT_EQ(RezUxDbgFileOpenEmptyClose(), 6u);
  EXPECT_EQ(lines(), "old line\n");

  RezUxDbgFileSetLevel(2);
  EXPECT_EQ(RezUxDbgFileInUse(), 1u);
  EXPECT_EQ(RezUxDbgFileOpenEmptyClose(), 1u);
  EXPECT_EQ(lines(), "");
  // Emptying has to close the file again within the same call.
  EXPECT_TRUE(fauxDbgFileIsClosed());

  // A new file is created for this user only.
  unlink(debugFile().c_str());
  // Asking whether the file is in use also creates it when the level is on, which is what gives
  // the stat below something to find.
  EXPECT_EQ(RezUxDbgFileInUse(), 1u);
  struct stat st {};
  ASSERT_EQ(stat(debugFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(DebugFileTest, RefusesALinkOrAForeignFileInPlaceOfTheDebugFile) {
  std::string victim = root_.file("victim");
  writeFile(victim, "keep\n");
  // The link leads to a file that must keep its content: neither printing nor emptying may follow
  // it, and emptying reports 502.
  ASSERT_EQ(symlink(victim.c_str(), debugFile().c_str()), 0);
  RezUxDbgFileSetLevel(2);
  RezUxDbgFileSetModule(FAUX_DEBUG);
  RezUxDbgFilePrintf(FAUX_DEBUG, 1, "planted\n");
  EXPECT_EQ(RezUxDbgFileOpenEmptyClose(), 502u);
  EXPECT_EQ(readFile(victim), "keep\n");

  // Only root can give a file away with chown. The skip comes this late so that the link checks
  // above run for every user.
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
  // This removes the link and not its target; otherwise writeFile would write through it into the
  // victim.
  unlink(debugFile().c_str());
  writeFile(debugFile(), "foreign\n");
  ASSERT_EQ(chown(debugFile().c_str(), 1, 1), 0);
  RezUxDbgFilePrintf(FAUX_DEBUG, 1, "planted\n");
  EXPECT_EQ(RezUxDbgFileOpenEmptyClose(), 502u);
  EXPECT_EQ(lines(), "foreign\n");
}

TEST_F(DebugFileTest, EveryThrownStatusIsAnnouncedUnderThrow) {
  RezUxDbgFileSetLevel(1);
  RezUxDbgFileSetModule(FAUX_THROW);
  // Nobody posts this semaphore, so a wait with timeout 0 throws 490 at once. EXPECT_THROW catches
  // it, and the destroy call below still runs.
  void* sema = faos_CreateSemaphore();
  EXPECT_THROW(faos_WaitForSemaphore(sema, 0), REZ_STATUS);
  faos_DestroySemaphore(sema);
  EXPECT_NE(lines().find(" THROW -- faos_WaitForSemaphore: throwing REZ_STATUS 490\n"), std::string::npos) << lines();
}

TEST(FauxAscii, NamesValuesAndFallsBackForOthers) {
  // The codes have gaps, and the fallback text depends on the table: usage 15 is "unknown" between
  // the named 13 and 17, while structure type 4 gives "unknown STRUCT_TYPES". A null text pointer
  // is also answered with "unknown".
  struct Case {
    const char* got;
    const char* expected;
  } cases[] = {
      {fauxAscii_REZ_Access(0), "REZ_ACC_READ_ONLY"},
      {fauxAscii_REZ_Access(9), "REZ_KES_LL_CLUSTER_MANAGER"},
      {fauxAscii_REZ_Access(10), "unknown"},
      {fauxAscii_REZ_Avail(2), "REZ_AVL_READ_ONLY"},
      {fauxAscii_REZ_Avail(0), "unknown"},
      {fauxAscii_REZ_Usage(13), "REZ_CU_UX_OPEN"},
      {fauxAscii_REZ_Usage(15), "unknown"},
      {fauxAscii_REZ_Usage(17), "REZ_CU_UX_UNKNOWN"},
      {fauxAscii_REZ_FIBStructType(3), "TCtPerf"},
      {fauxAscii_REZ_FIBStructType(4), "unknown STRUCT_TYPES"},
      {fauxAscii_REZ_FIBCommand(709), "LastMiscCommand"},
      {fauxAscii_REZ_FIBCommand(706), "unknown FIB_COMMAND"},
      {fauxAscii_OS_Whence(2), "SEEK_END"},
      {fauxAscii_OS_Type(1), "F_WRLCK"},
      {fauxAscii_OS_Cmd(5), "F_GETLK"},
      {fauxAscii_OS_Cmd(7), "unknown"},
      {fauxAscii_OS_dki_ctype(nullptr), "unknown"},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.got, c.expected);
}

// A FIB of the given command, structure type, size and first payload words.
std::string fibName(uint16_t command, uint8_t structType, uint16_t size, uint32_t word0, uint32_t word1) {
  // Zeroed first, so that the bytes no caller sets cannot influence the name.
  unsigned char fib[FIB_SMALL_SIZE] = {};
  setRecordU16(fib, FIB_OFFSET_COMMAND, command);
  setRecordU8(fib, FIB_OFFSET_STRUCT_TYPE, structType);
  setRecordU16(fib, FIB_OFFSET_SIZE, size);
  setRecordU32(fib, FIB_HEADER_SIZE, word0);
  setRecordU32(fib, FIB_HEADER_SIZE + 4, word1);
  return fauxAscii_REZ_TFibCommand(fib);
}

TEST(FauxAscii, NamesTheContainerSubCommandOfAFib) {
  // In these rows the size decides which word is read. With 480 it is word1, so 21 gives
  // MOVE_CONTAINER; with 12 it is word0, so 1 gives VM_NameServe; size 100 fits neither and is
  // reported itself. A command other than 500 or a structure type other than 1 yields an empty
  // text.
  struct Case {
    uint16_t command;
    uint8_t structType;
    uint16_t size;
    uint32_t word0;
    uint32_t word1;
    const char* name;
  } cases[] = {
      {500, 1, 480, 2, 0, "Null"},
      {500, 1, 480, 2, 21, "MOVE_CONTAINER"},
      {500, 1, 480, 2, 5, "[unknown CTCOMMAND:5]"},
      {500, 1, 480, 2, 124, "[unknown CTCOMMAND:124]"},
      {500, 1, 480, 2, 179, "CREATE_CONTAINER"},
      {500, 1, 480, 2, 175, "[unknown CTCOMMAND:175]"},
      {500, 1, 480, 2, 266, "LAST_COMMAND"},
      {500, 1, 12, 1, 0, "VM_NameServe"},
      {500, 1, 12, 3, 0, "[unknown MNTINFO:VMCOMMAND:3]"},
      {500, 1, 100, 0, 0, "[unknown TFib, Header.Size:100]"},
      {701, 1, 480, 2, 21, ""},
      {500, 2, 480, 2, 21, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(fibName(c.command, c.structType, c.size, c.word0, c.word1), c.name) << c.word1;
  }
}

TEST(FauxAscii, ModeAndTimeTexts) {
  char text[64];
  // The number is the whole mode in hexadecimal: octal 0100644 is 0x81a4. In the next line octal
  // 044755 also carries the set-user-ID bit, shown as "u", and the directory type, shown as "d".
  EXPECT_STREQ(fauxAscii_OS_mode(text, sizeof text, 0100644), " 0x000081a4 --- l- rw-r--r--");
  EXPECT_STREQ(fauxAscii_OS_mode(text, sizeof text, 044755), " 0x000049ed --u -d rwxr-xr-x");
  EXPECT_STREQ(fauxAscii_OS_time_t(text, sizeof text, 1700000000), "Tue Nov 14 22:13:20 2023");
}

TEST_F(DebugFileTest, DumpersWriteTheirRecordsAsLines) {
  RezUxDbgFileSetLevel(3);
  RezUxDbgFileSetAll();
  unsigned char fib[FIB_SMALL_SIZE] = {};
  setRecordU16(fib, FIB_OFFSET_COMMAND, 500);
  setRecordU8(fib, FIB_OFFSET_STRUCT_TYPE, 1);
  setRecordU16(fib, FIB_OFFSET_SIZE, 480);
  setRecordU32(fib, FIB_HEADER_SIZE + 4, 50);
  fauxPrint_FIB(FAUX_FIB, 2, "send", fib);
  // The fields are filled in the order dash, type, minor, major, build number, but the printed
  // line starts with the build number.
  REZ_REVISION revision{1, 4, 4, 7, 20534};
  fauxPrint_REVISION(FAUX_DRIVER, 2, "rev", &revision);
  unsigned char query[QUERY_DISK_RECORD_SIZE] = {};
  setRecordU32(query, QUERY_DISK_OFFSET_CONTAINER, 3);
  setRecordU32(query, QUERY_DISK_OFFSET_INSTANCE, 5);
  setRecordU32(query, QUERY_DISK_OFFSET_TARGET, 3);
  setRecordU32(query, QUERY_DISK_OFFSET_VALID, 1);
  fauxPrint_UnixQueryDisk(FAUX_IOCTL, 2, "query", query);
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_len = 1;
  // The printed psd is the number of the calling process, while l_pid comes from the structure and
  // stays 0.
  fauxPrint_OS_FileLock(FAUX_LOCK, 2, "lock", F_SETLK, &lock);
  struct stat st {};
  st.st_mode = 0100600;
  st.st_size = 12;
  st.st_mtime = 1700000000;
  fauxPrint_OS_StatStruct(FAUX_MISC, 2, "lbl", &st);

  std::string text = lines();
  // Only parts are searched for, so the process and thread columns and the order of the records
  // are not checked here. The stat record spans several lines, and its second line has blanks in
  // place of the dashes.
  for (const std::string& part : {
           std::string(" FIB   -- send: Size=480, StructType=TFib, Command=ContainerCommand:LOCK_CONTAINER\n"),
           std::string(" DRIVE -- rev: BN=20534, dash=1, type=4, minor=4, major=7\n"),
           std::string(" IOCTL query: ctr=3, Instance=5, Bus=0, Target=3, Lun=0, Valid=TRUE, Locked=FALSE, Deleted=FALSE\n"),
           " LOCK  -- lock: psd=" + std::to_string(getpid()) +
               ", cmd=F_SETLK, l_type=F_WRLCK, l_whence=SEEK_SET, l_start=0, l_len=1, l_pid=0\n",
           std::string(" MISC  -- lbl: st_dev=0, st_ino=0, st_mode= 0x00008180 --- l- rw-------, st_nlink=0, st_uid=0, "
                       "st_gid=0,\n"),
           std::string(" MISC     " "   " "  st_rdev=0, st_size=12, st_blksize=0, st_blocks=0,\n"),
           std::string("st_mtim=Tue Nov 14 22:13:20 2023, "),
       }) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\nin\n" << text;
  }
}

// The shifted ranges are not quite the alphabet: '`' (0x60) becomes '@' (0x40) and back, while 'z'
// and 'Z' stay as they are.
TEST(FaNarrowCase, ShiftsOnlyTheLayersRanges) {
  struct Case {
    const char* in;
    const char* upper;
    const char* lower;
  } cases[] = {
      {"KES0", "KES0", "kes0"},
      {"-m", "-M", "-m"},
      {"zZ", "zZ", "zZ"},
      {"`@", "@@", "``"},
  };
  for (const Case& c : cases) {
    // Both functions change the text in place, so each gets its own copy.
    char upper[16];
    char lower[16];
    snprintf(upper, sizeof upper, "%s", c.in);
    snprintf(lower, sizeof lower, "%s", c.in);
    EXPECT_STREQ(FA_strupr(upper), c.upper) << c.in;
    EXPECT_STREQ(FA_strlwr(lower), c.lower) << c.in;
  }
}

}  // namespace
