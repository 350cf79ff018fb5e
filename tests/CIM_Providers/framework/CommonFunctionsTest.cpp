/*
 * Checks the text helpers on tables of inputs and expected results: picking fields, splitting
 * lists, trimming, reading numbers and writing date-time text. Rows use non-fatal checks, so one
 * bad row does not hide those after it. Where a helper adds to its output, the output starts with
 * a marker that must survive. The date test sets its own time zone, because the text depends on
 * it.
 */
#include "CIM_Providers/framework/CommonFunctions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <stdexcept>
#include <string>
#include <vector>

#include "TestClock.h"

using CIM_NS::fwf::CommonFunctions;
using Strings = std::vector<std::string>;

// Part 1 is the text before the first underscore; parts 2 and 3 are everything after the first and
// second, not single fields. A missing underscore leaves the text as it is, so part 3 of a_b is b.
TEST(CommonFunctions, GetStringAt) {
  const struct {
    const char* text;
    unsigned part;
    const char* expected;
  } cases[] = {
      {"0_1_2_4096", 1, "0"}, {"0_1_2_4096", 2, "1_2_4096"}, {"0_1_2_4096", 3, "2_4096"},
      {"qelController_3", 2, "3"}, {"abc", 1, "abc"}, {"abc", 2, "abc"}, {"abc", 3, "abc"},
      {"a_b", 3, "b"}, {"a_b_c", 7, "a_b_c"}, {"a_b_c", 0, "a_b_c"}, {"", 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(CommonFunctions::getStringAt(c.text, c.part), c.expected) << c.text << " " << c.part;
  // A single middle field takes two calls: part 2 gives 1_2_4096, and part 1 of that gives 1.
  EXPECT_EQ(CommonFunctions::getStringAt(CommonFunctions::getStringAt("0_1_2_4096", 2), 1), "1");
}

// Positions count from 1 and give a single field. A position out of range gives an empty string,
// just like the empty field in a__b, so callers cannot tell the two apart.
TEST(CommonFunctions, GetStringAtPosition) {
  const struct {
    const char* text;
    unsigned position;
    char separator;
    const char* expected;
  } cases[] = {
      {"0_1_2_4096", 3, '_', "2"}, {"0_1_2_4096", 1, '_', "0"}, {"0_1_2_4096", 4, '_', "4096"},
      {"0_1_2_4096", 5, '_', ""},  {"0_1_2_4096", 0, '_', ""},  {"a__b", 2, '_', ""},
      {"a__b", 3, '_', "b"},       {"a;b", 2, ';', "b"},       {"", 1, '_', ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CommonFunctions::getStringAtPosition(c.text, c.position, c.separator), c.expected)
        << c.text << " " << c.position;
}

// The two splitters differ at the end of the text: a,b, gives two tokens in the first but three
// fields in the second, and an empty text gives none against one empty field.
TEST(CommonFunctions, SplittingIntoLists) {
  const struct {
    const char* text;
    Strings tokens;     // parseTokensWithDelimiter on ','
    Strings semicolon;  // getStringVectorFromSemiColonStrList with ',' read as ';'
  } cases[] = {
      {"a,b,", {"a", "b"}, {"a", "b", ""}},
      {",a", {"", "a"}, {"", "a"}},
      {"a,,b", {"a", "", "b"}, {"a", "", "b"}},
      {"", {}, {""}},
      {",", {""}, {"", ""}},
      {"abc", {"abc"}, {"abc"}},
  };
  for (const auto& c : cases) {
    Strings tokens{"kept"};
    CommonFunctions::parseTokensWithDelimiter(c.text, tokens, ',');
    Strings expected{"kept"};
    expected.insert(expected.end(), c.tokens.begin(), c.tokens.end());
    EXPECT_EQ(tokens, expected) << c.text;

    std::string semi = c.text;
    for (char& ch : semi)
      if (ch == ',') ch = ';';
    Strings fields;
    CommonFunctions::getStringVectorFromSemiColonStrList(semi, fields);
    EXPECT_EQ(fields, c.semicolon) << semi;
  }
}

// One character goes from each end whatever it is, so ab becomes empty. An empty text throws, so
// callers must check first.
TEST(CommonFunctions, StripExtraSemicolons) {
  EXPECT_EQ(CommonFunctions::stripExtraSemicolons(";a;b;"), "a;b");
  EXPECT_EQ(CommonFunctions::stripExtraSemicolons("x"), "");
  EXPECT_EQ(CommonFunctions::stripExtraSemicolons("ab"), "");
  EXPECT_THROW(CommonFunctions::stripExtraSemicolons(""), std::out_of_range);
}

TEST(CommonFunctions, SmallTextHelpers) {
  EXPECT_EQ(CommonFunctions::toLower("QEL_DiskDrive"), "qel_diskdrive");

  const struct {
    const char* text;
    const char* trimmed;
    int length;
  } trims[] = {{"  abc\t\n", "abc", 3}, {"   ", "", 0}, {"", "", 0}, {"\ta b\n", "a b", 3}, {"x", "x", 1}};
  for (const auto& t : trims) {
    std::string buffer = t.text;
    // Trims in place and returns the new length. The string object keeps its old size, 7 in the
    // first row, hence the comparison through c_str().
    EXPECT_EQ(CommonFunctions::trim(&buffer[0]), t.length) << t.text;
    EXPECT_STREQ(buffer.c_str(), t.trimmed);
  }

  const struct {
    const char* text;
    int value;
  } ints[] = {{" 42abc", 42}, {"abc", 0}, {"-7", -7}, {"+5", 5}, {"", 0}};
  // Text without a leading number gives 0, the same as a real zero.
  for (const auto& i : ints) EXPECT_EQ(CommonFunctions::str2int(i.text), i.value) << i.text;

  const struct {
    const char* text;
    const char* id;
  } ids[] = {{"a_b_c", "b"}, {"a__b", "b"}, {"_a", ""}, {"qelController_3", "3"}, {"__x__y_", "y"}, {"", ""}};
  // Empty pieces are skipped, so the second non-empty piece is the answer; _a has only one and
  // gives an empty string.
  for (const auto& i : ids) EXPECT_EQ(CommonFunctions::getControllerId(i.text), i.id) << i.text;

  // The closing null pointer marks the end of the array, as no length is passed.
  const char* array[] = {"one", "two", nullptr};
  Strings out{"zero"};
  EXPECT_TRUE(CommonFunctions::convertToStringVector(array, out));
  EXPECT_EQ(out, (Strings{"zero", "one", "two"}));
}


TEST(CommonFunctions, CimDateTimeTextOfSeconds) {
  cimtest::ZoneGuard zone("XXX-1");  // one hour east of UTC, no daylight saving
  const uint64_t june5 = 1717589587;  // 2024-06-05 12:13:07 UTC
  std::string out;
  ASSERT_EQ(CommonFunctions::getUTCStringTimeFromUint64Time(out, june5), 0);
  // 12:13:07 UTC is written as local time 13:13:07, followed by the offset in minutes, +060.
  EXPECT_EQ(out, "20240605131307.000000+060");
  EXPECT_EQ(out.size(), 25u);

  std::string appended = "prefix:";
  ASSERT_EQ(CommonFunctions::getUTCStringTimeFromUint64Time(appended, june5), 0);
  EXPECT_EQ(appended, "prefix:20240605131307.000000+060");

  std::string unchanged = "keep";
  // A time that is refused returns 1 and must leave the output untouched.
  EXPECT_EQ(CommonFunctions::getUTCStringTimeFromUint64Time(unchanged, 33177600000ull), 1);  // year 3021
  EXPECT_EQ(CommonFunctions::getUTCStringTimeFromUint64Time(unchanged, UINT64_MAX), 1);
  EXPECT_EQ(unchanged, "keep");
}
