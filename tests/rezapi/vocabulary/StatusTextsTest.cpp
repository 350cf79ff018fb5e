/*
 * Checks the table of status texts and the two lookups over it, one narrow and one wide. The first
 * test walks the table itself for order, coverage and text length; the second sends chosen codes
 * through both lookups, which must agree on text and result; the third copies out the longest
 * texts. The tests lean on each other: the length found in the first is the one the third searches
 * for.
 */
#include <gtest/gtest.h>
#include <string.h>

#include <set>
#include <string>

#include "rezapi/vocabulary/StatusTextTable.h"

namespace {

// Serves both as the text of 19 entries and as the answer for a code that is not found. The
// trailing space is part of it, as the comparisons are exact.
const char kGeneric[] = "ERROR TEXT: Could not translate message to its text description. ";

TEST(StatusTextTable, HoldsEveryCodeInOrderWithinTheBufferSize) {
  EXPECT_EQ(StatusTextTable[0].code, 0u);
  EXPECT_EQ(StatusTextTable[REZ_STATUS_TEXT_COUNT - 1].code, 746u);
  EXPECT_STREQ(StatusTextTable[REZ_STATUS_TEXT_COUNT - 1].text, "Last REZ status value.");
  std::set<unsigned> codes;
  size_t longest = 0;
  int generic = 0;
  for (unsigned i = 0; i < REZ_STATUS_TEXT_COUNT; ++i) {
    if (i > 0) {
      // Strictly rising, so this rules out duplicates as well as disorder.
      EXPECT_LT(StatusTextTable[i - 1].code, StatusTextTable[i].code) << i;
    }
    codes.insert(StatusTextTable[i].code);
    longest = std::max(longest, strlen(StatusTextTable[i].text));
    if (strcmp(StatusTextTable[i].text, kGeneric) == 0) ++generic;
  }
  EXPECT_EQ(longest, 266u);
  EXPECT_EQ(generic, 19);
  // Codes 0 to 620 have no gap. Above that the table is sparse: 644 is there, 689 is not.
  for (unsigned code = 0; code <= 620; ++code) EXPECT_EQ(codes.count(code), 1u) << code;
  for (unsigned code : {644u, 654u, 655u, 657u, 658u, 666u, 669u, 745u}) EXPECT_EQ(codes.count(code), 1u) << code;
  EXPECT_EQ(codes.count(689), 0u);
}

TEST(StatusTextTable, LooksUpTextsAtBothEndsAndInTheGaps) {
  struct Case {
    unsigned code;
    const char* text;
    // The return value, not the text, tells whether a code is known: 52 and 621 both give the
    // generic text, but 52 has an entry and returns 1, while 621 returns 0. The two ends are
    // special: 0 and 746 have entries, yet both return 0, and 746 gives the generic text instead
    // of its own.
    unsigned found;
  } cases[] = {
      {0, kGeneric, 0},
      {1, "OK: The operation was successful.", 1},
      {9, "The handle used in the call is not valid for this process.", 1},
      {17,
       "The maximum number of containers has been exceeded for this controller.  Please delete a container before "
       "trying to create a new one.",
       1},
      {52, kGeneric, 1},
      {253, "The protocol string was invalid.  Try \"TCPIP\", \"SPX\", or \"NETBEUI\".", 1},
      {479,
       "The driver could not execute the requested IOCTL sssssssssssssssssssssssss, nnn=ssssssssssssssssssssssssssssss.",
       1},
      {486, "failed to get/lock mutex", 1},
      {620, "This controller does not support battery.", 1},
      {621, kGeneric, 0},
      {644, "No Battery is attached to the controller.", 1},
      {689, kGeneric, 0},
      {745, "The controller board does not support this firmware image.", 1},
      {746, kGeneric, 0},
      {100000, kGeneric, 0},
  };
  for (const Case& c : cases) {
    char narrow[REZ_STATUS_TEXT_BUFFER];
    wchar_t wide[REZ_STATUS_TEXT_BUFFER];
    EXPECT_EQ(RezGetErrorTextA(static_cast<REZ_STATUS>(c.code), narrow), c.found) << c.code;
    EXPECT_STREQ(narrow, c.text) << c.code;
    EXPECT_EQ(RezGetErrorTextW(static_cast<REZ_STATUS>(c.code), wide), c.found) << c.code;
    EXPECT_EQ(std::wstring(wide), std::wstring(c.text, c.text + strlen(c.text))) << c.code;
  }
}

TEST(StatusTextTable, LongestTextFitsTheCallersBuffer) {
  for (unsigned i = 0; i < REZ_STATUS_TEXT_COUNT; ++i) {
    // If no text had this length the loop would check nothing; the first test pins the longest at
    // 266, so at least one entry gets through.
    if (strlen(StatusTextTable[i].text) != 266) continue;
    char narrow[REZ_STATUS_TEXT_BUFFER];
    wchar_t wide[REZ_STATUS_TEXT_BUFFER];
    RezGetErrorTextA(static_cast<REZ_STATUS>(StatusTextTable[i].code), narrow);
    RezGetErrorTextW(static_cast<REZ_STATUS>(StatusTextTable[i].code), wide);
    EXPECT_EQ(strlen(narrow), 266u);
    EXPECT_EQ(wcslen(wide), 266u);
  }
}

}  // namespace
