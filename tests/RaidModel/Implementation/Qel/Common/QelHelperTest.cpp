// The controller family's conversions and text helpers.

#include <gtest/gtest.h>

#include <cstring>

#include "RaidModel/Implementation/Qel/Common/QelHelper.h"
#include "RaidModel/Implementation/Qel/Logical/QelLogicalDriveInfo.h"
#include "rezapi/vocabulary/ByteRecord.h"

namespace qeltest {
namespace {

using namespace STORLIB_NS;

// Feeds fixed inputs to the helpers that translate between the controller's numbers and the
// library's enumerations, and to those that clean up texts, and compares the results with tables.
// No controller is needed: records start zeroed and only the fields a conversion should read are
// filled in, as here, where the flags go to byte 492. Conversions are also given numbers they do
// not know, to pin the fallback. The copying tests fill their buffers with 0x7f first, so that a
// byte written too far shows.
REZ_CONTAINER_INFO_EXTND container(uint32_t type, uint32_t extendedType, uint32_t members, uint32_t flags) {
  REZ_CONTAINER_INFO_EXTND info{};
  setRecordU32(info.bytes, CI_TYPE, type);
  setRecordU32(info.bytes, CI_EXTENDED_TYPE, extendedType);
  setRecordU32(info.bytes, CI_MEMBER_COUNT, members);
  setRecordU32(info.bytes, 492, flags);
  return info;
}

TEST(QelConversions, ContainerTypesReadAsRaidLevels) {
  struct Case {
    uint32_t type, extended, members, flags;
    EnumRaidLevel level;
  };
  // The type alone does not always decide. Type 0 is a spanned volume with two members but a
  // simple one with a single member. Types 9 and 1 are tried with an extended type, where 1 with 4
  // reads as RAID5. Flag 0x100 turns types 47 and 53 into the RS levels.
  const Case cases[] = {
      {0, 0, 2, 0, SPANNED_VOLUME}, {0, 0, 1, 0, SIMPLE_VOLUME}, {21, 0, 3, 0, SPANNED_VOLUME},
      {9, 29, 1, 0, RAID1},         {2, 0, 1, 0, RAID0},         {30, 0, 3, 0, RAID5},
      {10, 0, 3, 0, RAID4},         {12, 0, 3, 0, RAID3},        {31, 0, 4, 0, RAID10},
      {44, 0, 2, 0, RAID_VOLUME},   {32, 0, 6, 0, RAID50},       {36, 0, 4, 0, RAID5EE},
      {41, 0, 3, 0, RAID1E},        {47, 0, 4, 0x100, RAID6RS},  {47, 0, 4, 0, RAID6},
      {53, 0, 8, 0x100, RAID60RS},  {49, 0, 8, 0, RAID60},       {1, 4, 3, 0, RAID5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    REZ_CONTAINER_INFO_EXTND info = container(c.type, c.extended, c.members, c.flags);
    EXPECT_EQ(getRaidLevelFromRez(&info), c.level);
  }
  // Numbers without a level must read as unknown and not as a neighbouring level.
  for (uint32_t unknown : {5u, 6u, 16u, 22u, 37u, 38u, 43u, 54u}) {
    REZ_CONTAINER_INFO_EXTND info = container(unknown, 0, 1, 0);
    EXPECT_EQ(getRaidLevelFromRez(&info), RAID_UNKNOWN) << unknown;
  }
}

TEST(QelConversions, CreationTypesByLevelAndInitialisationMethod) {
  struct Case {
    EnumRaidLevel level;
    unsigned int byMethod[6];  // methods 0 to 4, then 9
  };
  // In each row method 4 gives the same type as method 2, and the unknown method 9 falls back to
  // that of method 0. For RAID5 that is 30 for methods 2 and 4, and 4 for methods 0 and 9. Levels
  // that cannot be created give 0 for every method.
  const Case cases[] = {
      {RAID0, {2, 54, 2, 2, 2, 2}},        {RAID1, {1, 23, 29, 28, 29, 1}},         {RAID1E, {40, 41, 43, 42, 43, 40}},
      {RAID5, {4, 8, 30, 7, 30, 4}},       {RAID5EE, {34, 35, 38, 36, 38, 34}},     {RAID10, {13, 25, 31, 13, 31, 13}},
      {RAID50, {26, 27, 32, 26, 32, 26}},  {SIMPLE_VOLUME, {3, 3, 3, 3, 3, 3}},     {RAID_VOLUME, {3, 3, 3, 3, 3, 3}},
      {RAID6RS, {45, 46, 48, 47, 48, 45}}, {RAID60, {50, 51, 53, 50, 53, 50}},      {RAID5E, {0, 0, 0, 0, 0, 0}},
      {RAID1E0, {0, 0, 0, 0, 0, 0}},       {EnumRaidLevel(20), {0, 0, 0, 0, 0, 0}},
  };
  const int methods[6] = {0, 1, 2, 3, 4, 9};
  for (const Case& c : cases) {
    for (int m = 0; m < 6; ++m) {
      EXPECT_EQ(getRezRaidLevel(c.level, EnumInitMethod(methods[m])), c.byMethod[m]) << c.level << " " << methods[m];
    }
  }
}

TEST(QelConversions, DelaysStripesDeviceTypesAndTaskFunctions) {
  // Higher priority means less delay. The three delays read back as the same priorities below: 100
  // as 0, 50 as 1 and 0 as 2. The unknown priority 7 gets no delay.
  EXPECT_EQ(getRezDelay(EnumPriorityLevel(0)), 100u);
  EXPECT_EQ(getRezDelay(EnumPriorityLevel(1)), 50u);
  EXPECT_EQ(getRezDelay(EnumPriorityLevel(2)), 0u);
  EXPECT_EQ(getRezDelay(EnumPriorityLevel(7)), 0u);
  // The way back: below 30 high, below 80 medium, else low.
  const std::pair<uint32_t, int> delays[] = {{0, 2}, {29, 2}, {30, 1}, {79, 1}, {80, 0}, {100, 0}};
  for (const auto& d : delays) {
    REZ_CONTAINER_INFO_EXTND info{};
    setRecordU32(info.bytes, CI_DELAY, d.first);
    QelLogicalDriveInfo ld(info.bytes, sizeof info.bytes);
    EXPECT_EQ(QelGetTaskPriority(&ld), d.second) << d.first;
  }
  // The stripe value counts units of 1024 bytes, so 256 becomes 262144. The unsupported value 3
  // gives 0.
  EXPECT_EQ(getRezStripeSize(EnumStripeSize(3)), 0u);
  EXPECT_EQ(getRezStripeSize(EnumStripeSize(4)), 4096u);
  EXPECT_EQ(getRezStripeSize(EnumStripeSize(256)), 262144u);
  for (unsigned t : {0u, 9u, 12u, 15u}) EXPECT_EQ(GetDeviceTypeFromRez(t), EnumPhysicalDeviceType(t));
  // Type 10 is also the fallback: 11, 16 and 200 are not known and read as 10.
  for (unsigned t : {10u, 11u, 16u, 200u}) EXPECT_EQ(GetDeviceTypeFromRez(t), EnumPhysicalDeviceType(10));

  const std::pair<uint32_t, int> tasks[] = {{0, 1},   {3, 1},   {15, 2},  {21, 2},  {12, 3},  {26, 4},  {1, 5},
                                            {25, 6},  {14, 7},  {22, 9},  {23, 10}, {24, 11}, {27, 12}, {28, 13},
                                            {29, 16}, {30, 17}, {31, 18}, {2, 0},   {19, 0},  {32, 0}};
  for (const auto& t : tasks) {
    REZ_TASK_DESCRIPTOR d{};
    // The first word gets a number that is no function in the table, so reading it in place of the
    // function at byte 4 would give a wrong type.
    setRecordU32(d.bytes, 0, 77);
    setRecordU32(d.bytes, 4, t.first);
    EXPECT_EQ(QelGetTaskType(&d), t.second) << t.first;
  }
  // Counts the functions accepted among 0 to 39, so that one added or dropped is noticed even if
  // it is not named below.
  int settable = 0;
  for (uint32_t f = 0; f < 40; ++f) settable += taskSupportsSettingItsPriority(REZ_TASK_FUNCTION(f)) ? 1 : 0;
  EXPECT_EQ(settable, 20);
  EXPECT_TRUE(taskSupportsSettingItsPriority(REZ_TF_CTR_VANDRELL_VERIFY));
  EXPECT_FALSE(taskSupportsSettingItsPriority(REZ_TF_SD_VERIFY));
  EXPECT_FALSE(taskSupportsSettingItsPriority(REZ_TF_ADAPTER_VERIFY));
}

TEST(QelText, SafeAsciiCopyReplacesControlsAndTrimsTheEnd) {
  struct Case {
    const char* what;
    std::string source;
    int n;
    std::string stored;  // the first n + 1 bytes of the destination
  };
  const Case cases[] = {
      {"control and blank", std::string("AB\x01 \0xyz", 8), 8, std::string("AB?\0\0\x7f", 6)},
      {"eight letters", "ABCDEFGH", 8, "ABCDEFGH\x7f"},
      {"trailing blanks filled", "ABCDEF  ", 8, std::string("ABCDEF\0\0\x7f", 9)},
      {"8-bit bytes", "A\xe9Z", 3, "A?Z\x7f"},
      {"all blanks", "   ", 3, std::string("\0\0\0\x7f", 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    char dst[16];
    memset(dst, 0x7f, sizeof dst);
    SafeAsciiCopy(dst, c.source.data(), c.n);
    EXPECT_EQ(std::string(dst, c.stored.size()), c.stored);
  }
  // A null source still leaves an empty string behind, while a null destination, tried last, must
  // simply return.
  char dst[4] = "xyz";
  SafeAsciiCopy(dst, nullptr, 3);
  EXPECT_STREQ(dst, "");
  SafeAsciiCopy(nullptr, "abc", 3);
}

TEST(QelText, WideTextsNarrowWithQuestionMarks) {
  const wchar_t text[] = {L'a', L'b', 0x20AC, L'c', L'\0', L'z'};
  char buffer[8];
  memset(buffer, 0x7f, sizeof buffer);
  WCharToBuff(buffer, text, 6);
  // Copying ends with the zero in the text, so the z behind it never arrives and the sixth byte is
  // untouched.
  EXPECT_EQ(std::string(buffer, 6), std::string("ab?c\0\x7f", 6));
  memset(buffer, 0x7f, sizeof buffer);
  WCharToBuff(buffer, text, 2);
  // When the count runs out before the text ends, no terminator is written: only two bytes change.
  EXPECT_EQ(std::string(buffer, 3), "ab\x7f");
  // The string form appends to what is there, and a null text adds nothing.
  std::string out = ">";
  WCharToString(out, text, 6);
  EXPECT_EQ(out, ">ab?c");
  WCharToString(out, text, 1);
  EXPECT_EQ(out, ">ab?ca");
  WCharToString(out, nullptr, 3);
  EXPECT_EQ(out, ">ab?ca");
}

TEST(QelText, RemoveEndWSCutsTrailingWhiteSpaceOnly) {
  // The text starts after the guard, so a trim that runs backwards past the start of an all-blank
  // text would reach the '#'.
  char guard_and_blanks[5] = {'#', ' ', ' ', ' ', '\0'};
  EXPECT_STREQ(RemoveEndWS(guard_and_blanks + 1), "");
  EXPECT_EQ(guard_and_blanks[0], '#');
  // A writable array, because the text is cut in place. Blanks at the front stay.
  char text[] = "  name \t\r\n\v\f";
  EXPECT_STREQ(RemoveEndWS(text), "  name");
  EXPECT_EQ(RemoveEndWS(nullptr), nullptr);
}

}  // namespace
}  // namespace qeltest
