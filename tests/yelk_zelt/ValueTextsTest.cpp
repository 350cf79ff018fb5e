// The value texts, sizes and the label column of the printers.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "tests/support/TempDir.h"
#include "yelk_zelt/ConfigOut.h"
#include "yelk_zelt/ValueTexts.h"

namespace {

// Compares the functions that turn codes, sector counts and labels into printed text with the
// exact texts expected, mostly through tables of input and result that also reach past the known
// codes. The last tests cover CONFIGOUT, the global stream that label lines are printed to. Since
// it is shared by the whole program, those tests leave it at standard output when they end.
struct CodeText {
  int code;
  const char* text;
};

// Codes 3 and 4 lie inside the range but have no text, and codes above 19 or below 0 must give
// "Unknown" too, so a plain table lookup without checks at both ends would not do.
TEST(ValueTexts, RaidLevelsIncludingTheLevelsWithoutText) {
  const CodeText cases[] = {{0, "0"},   {1, "1"},      {2, "1E"},  {3, "Unknown"},  {4, "Unknown"},
                            {5, "5"},   {6, "5E"},     {7, "5EE"}, {8, "00"},       {9, "10"},
                            {10, "1E0"}, {11, "50"},   {12, "5E0"}, {13, "Spanned_volume"},
                            {14, "RAID_volume"}, {15, "Simple_volume"}, {16, "6 XOR"}, {17, "60 XOR"},
                            {18, "6 Reed-Solomon"}, {19, "60 Reed-Solomon"}, {20, "Unknown"},
                            {0x7fffffff, "Unknown"}, {-1, "Unknown"}};
  for (const CodeText& c : cases) EXPECT_STREQ(getRAIDLevelString(c.code), c.text) << c.code;
}

// Adapter code 6 is a gap between known codes. For the logical sub-states only 5 to 7 carry a
// text.
TEST(ValueTexts, ControllerAndDriveStates) {
  const CodeText adapter[] = {{0, "Optimal"}, {1, "Failed"}, {2, "Passive"}, {3, "Removed"},
                              {4, "Signature Error"}, {5, "Inaccessible"}, {6, "Unknown"}, {7, "Down"},
                              {8, "Driver Update Required"}, {9, "Unknown"}};
  for (const CodeText& c : adapter) EXPECT_STREQ(getAdapterStatus(c.code), c.text) << c.code;
  const CodeText drive[] = {{0, "Ready"}, {1, "Online"}, {2, "Failed"}, {3, "Standby"}, {4, "Hot Spare"},
                            {5, "Rebuilding"}, {6, "Partitioned"}, {7, "Does Not Exist"}, {8, "Unsupported"},
                            {9, "Copying Back"}, {10, "Raw (Pass Through)"}, {11, "Unknown"}, {-3, "Unknown"}};
  for (const CodeText& c : drive) EXPECT_STREQ(getPhysicalState(c.code), c.text) << c.code;
  const CodeText sub[] = {{5, "Uninitialized"}, {6, "Clearing"}, {7, "Impacted"}, {8, "Unknown"},
                          {0x7fffffff, "Unknown"}};
  for (const CodeText& c : sub) EXPECT_STREQ(getLogicalSubState(c.code), c.text) << c.code;
}

// State 1 gives way to sub-states 5 and 6 but stays "Failed" with 7, whereas state 2 turns into
// "Impacted" with 7. States 0, 3 and 8 keep their own text although a known sub-state is passed.
TEST(ValueTexts, LogicalStateReadsTheSubStateOnlyWhereItMatters) {
  struct Case {
    int state, subState;
    const char* text;
  } cases[] = {{0, 5, "Does Not Exist"},
               {1, 5, "Uninitialized"},
               {1, 6, "Clearing"},
               {1, 7, "Failed"},
               {2, 7, "Impacted"},
               {2, 0x7fffffff, "Optimal"},
               {3, 7, "Degraded"},
               {4, 0, "Logical device Reconfiguring"},
               {5, 0, "System"},
               {6, 0, "Degraded, Reconfiguring"},
               {7, 0, "Degraded, System"},
               {8, 5, "Suboptimal, Fault Tolerant"},
               {9, 0, "Suboptimal, Reconfiguring"},
               {10, 0, "Suboptimal, System"},
               {11, 0, "Unknown"},
               {13, 0, "Unknown"}};
  for (const Case& c : cases) EXPECT_STREQ(getLogicalState(c.state, c.subState), c.text) << c.state << "/" << c.subState;
}

TEST(ValueTexts, SizesInGbKbAndMbAreCutNotRounded) {
  // 2097152 sectors of 512 bytes are exactly 1 GB, and 3145728 are one and a half.
  EXPECT_EQ(sectorsInGB(2097152), "1.00 GB");
  EXPECT_EQ(sectorsInGB(1), "0.00 GB");
  EXPECT_EQ(sectorsInGB(3145728), "1.50 GB");
  // The unit changes from KB to MB at 2048 sectors: 2047 halves to 1023 KB, and 3072 is 1.5 MB cut
  // to 1. The last row expects 2^53, one more than an integer division of 2^64 - 1 by 2048 gives;
  // that is the result when the count is first rounded to a double.
  const struct {
    unsigned long sectors;
    const char* text;
  } chunks[] = {{0, "0 KB"}, {1, "0 KB"}, {2047, "1023 KB"}, {2048, "1 MB"}, {3072, "1 MB"}, {65536, "32 MB"},
                {~0UL, "9007199254740992 MB"}};
  for (const auto& c : chunks) EXPECT_EQ(convertChunkInBytes(c.sectors), c.text) << c.sectors;
  EXPECT_EQ(u64ToString(0), "0");
  EXPECT_EQ(u64ToString(1234567890123ULL), "1234567890123");
  EXPECT_EQ(u64ToString(UINT64_MAX), "18446744073709551615");
}

// Only blanks are skipped: a leading tab stays, and so do blanks inside and at the end. Null comes
// back as null, and a text of blanks alone becomes empty.
TEST(ValueTexts, HideWhitespaceSkipsLeadingBlanksOnly) {
  EXPECT_EQ(hideWhitespace(nullptr), nullptr);
  EXPECT_STREQ(hideWhitespace("   a b "), "a b ");
  EXPECT_STREQ(hideWhitespace("\tx"), "\tx");
  EXPECT_STREQ(hideWhitespace("   "), "");
}

TEST(LabelColumn, IsFortyNineCharactersAndCutsLongLabels) {
  // Three blanks, four letters and 42 blanks make up the 49 characters.
  EXPECT_EQ(labelColumn("Name"), "   Name" + std::string(42, ' '));
  // The label's own two blanks come on top of the column's three, which indents the word to
  // position 5.
  EXPECT_EQ(labelColumn("  Start Range (LBA)").find("Start"), 5u);
  std::string longLabel(60, 'x');
  // A long label keeps 46 characters, so the colon after the column stays in line.
  EXPECT_EQ(labelColumn(longLabel.c_str()), "   " + std::string(46, 'x'));
  EXPECT_EQ(labelColumn(""), std::string(49, ' '));
}

// The width includes the terminating zero: width 3 gives two characters and must leave the fourth
// byte alone, and width 0 writes nothing at all. With a first argument of 1 the three leading
// blanks use up the narrow width before the label starts; with 0 the label starts at once, so
// width 4 shows "lab".
TEST(LabelColumn, NarrowWidthsStayInsideTheBuffer) {
  char result[4] = {'#', '#', '#', '#'};
  getFormattedString(1, "label", 0, result);
  EXPECT_EQ(result[0], '#');
  getFormattedString(1, "label", 3, result);
  EXPECT_STREQ(result, "  ");
  EXPECT_EQ(result[3], '#');
  getFormattedString(1, "label", 4, result);
  EXPECT_STREQ(result, "   ");
  getFormattedString(0, "label", 4, result);
  EXPECT_STREQ(result, "lab");
}

TEST(ConfigOut, StaysStandardOutputWhenTheFileCannotBeOpened) {
  CONFIGOUT = stdout;
  // An array rather than a literal, because setFilePointer() takes a char* that is not const.
  char missing[] = "/nonexistent-directory/config.txt";
  EXPECT_EQ(setFilePointer(missing), nullptr);
  EXPECT_EQ(CONFIGOUT, stdout);
  EXPECT_EQ(setFilePointer(nullptr), nullptr);
  EXPECT_EQ(CONFIGOUT, stdout);
}

TEST(ConfigOut, PrintsLabelLinesIntoTheChosenFile) {
  testsupport::TempDir dir;
  std::string path = dir.path() + "/config.txt";
  FILE* file = setFilePointer(const_cast<char*>(path.c_str()));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(CONFIGOUT, file);
  printLabelValue("Tier Level", "1");
  // CONFIGOUT has to let go of the file before it is closed, or later printing would use a closed
  // stream. Closing also flushes the line, which is read back below.
  CONFIGOUT = stdout;
  std::fclose(file);
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "   Tier Level" + std::string(36, ' ') + ": 1");
}

}  // namespace
