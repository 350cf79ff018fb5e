/*
 * Checks a growable array of name and value pairs and the attribute list that offers the same
 * operations plus lookups by name or index. Array sizes and steps are in bytes, with 16 bytes to a
 * pair, while the list's constructor and setInitElements count in pairs. Lookups return the first
 * match in list order and must follow every change to the list, and the conversions read the
 * stored text anew as integer, floating-point number or boolean.
 */
#include "RaidLib/Util/XmlAttributeList.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>

using namespace STORLIB_NS;

TEST(ByRefArray, GrowthStepsAndInsertPositions) {
  // No initial room, so there is no block until the first insert; a step of 16 bytes then adds
  // space for one pair at a time.
  ByRefArray_TC<SimpleXmlAttribute_S> array(0, 16);
  EXPECT_EQ(array.pData, nullptr);
  EXPECT_EQ(array.BufferSize(), 0u);
  const SimpleXmlAttribute_S a{"a", "1"}, b{"b", "2"}, c{"c", "3"}, d{"d", "4"};
  EXPECT_TRUE(array.Insert(0, a));
  EXPECT_EQ(array.BufferSize(), 16u);
  // A position of -1 or one past the end appends. The order goes from a to a b, then a b c, and
  // the last insert at 0 makes it d a b c.
  EXPECT_TRUE(array.Insert(-1, b));
  EXPECT_EQ(array.BufferSize(), 32u);
  EXPECT_TRUE(array.Insert(array.NumEntries() + 5, c));
  EXPECT_TRUE(array.Insert(0, d));
  ASSERT_EQ(array.NumEntries(), 4u);
  EXPECT_STREQ(array[0].name, "d");
  EXPECT_STREQ(array[1].name, "a");
  EXPECT_STREQ(array[2].name, "b");
  EXPECT_STREQ(array[3].name, "c");
  // Returns the step now in force, rounded up to whole pairs: 20 bytes become 32, and 0 becomes
  // the minimum of one pair.
  EXPECT_EQ(array.SetGrowBy(20), 32u);
  EXPECT_EQ(array.SetGrowBy(0), 16u);
  EXPECT_FALSE(array.IsValid(-1));
  EXPECT_FALSE(array.IsValid(4));
  EXPECT_TRUE(array.IsValid(3));

  // Shrinking stops at the elements; emptied, the block stays until resized.
  EXPECT_EQ(array.AllocTo(0), 64u);
  array.RemoveAll();
  EXPECT_EQ(array.BufferSize(), 64u);
  EXPECT_EQ(array.AllocTo(0), 0u);
  EXPECT_EQ(array.pData, nullptr);

  ByRefArray_TC<SimpleXmlAttribute_S> copy(0, 32);
  copy.InsertBack(a);
  // The copy must have storage of its own: appending to it leaves the source at one entry.
  ByRefArray_TC<SimpleXmlAttribute_S> second(copy);
  second.InsertBack(b);
  EXPECT_EQ(copy.NumEntries(), 1u);
  EXPECT_EQ(second.NumEntries(), 2u);
}

TEST(ByRefArray, AllocationFailureThrows) {
  ByRefArray_TC<SimpleXmlAttribute_S> array(0, 16);
  try {
    // Asks for 2^50 bytes, which the allocator is expected to refuse. The size must still read 0
    // afterwards, so a failed request is not recorded as room.
    array.AllocTo(1UL << 50);
    FAIL() << "no exception";
  } catch (const DynamicBufferException& e) {
    EXPECT_EQ(e.code, 1);
  }
  EXPECT_EQ(array.BufferSize(), 0u);
}

TEST(XmlAttributeList, LookupsAndConversions) {
  XmlAttributeList_C list(0, 1);
  list.Append(nullptr, "v");
  list.Append("n", nullptr);
  list.Append("big", "9007199254740993");
  list.Append("neg", "-1");
  list.Append("hex", "0x10");
  list.Append("exp", "1e3");
  list.Append("T", "True");
  list.Append("t", "t");
  list.Append("one", "1");
  list.Append("f", "false");
  list.Append("yes", "yes");
  list.Append("n", "second");
  // Twelve pairs were appended, but the one with a null name is dropped. A null value is kept and
  // reads as an empty string.
  ASSERT_EQ(list.NumEntries(), 11u);

  EXPECT_TRUE(list.Exists("n"));
  EXPECT_FALSE(list.Exists("N"));
  EXPECT_STREQ(list.GetValue("n"), "");  // first pair with the name wins
  EXPECT_STREQ(list.GetValue("absent"), "");
  // The UL suffix picks the lookup by index. Out of range, a value comes back as an empty string
  // but a name as null.
  EXPECT_STREQ(list.GetValue(99UL), "");
  EXPECT_EQ(list.GetName(11UL), nullptr);
  EXPECT_STREQ(list.GetName(10UL), "n");
  EXPECT_STREQ(list.GetValue(10UL), "second");

  // GetU64 reads through a double, and 2^53 + 1 has no exact double, so it becomes 2^53. The same
  // route accepts "0x10" and "1e3".
  EXPECT_EQ(list.GetU64("big"), 9007199254740992ULL);
  EXPECT_EQ(list.GetU64("neg"), UINT64_MAX);
  EXPECT_EQ(list.GetU64("hex"), 16u);
  EXPECT_EQ(list.GetU64("exp"), 1000u);
  EXPECT_EQ(list.GetU64("absent"), 0u);
  EXPECT_EQ(list.GetULong("neg"), ULONG_MAX);
  EXPECT_EQ(list.GetLong("neg"), -1);
  // The signed reading is an integer one and stops at the e, leaving 1 where GetU64 gives 1000.
  EXPECT_EQ(list.GetI64("exp"), 1);
  EXPECT_EQ(list.GetLong(1UL), 9007199254740993L);
  EXPECT_EQ(list.GetULong("absent"), 0u);
  for (const char* name : {"T", "t", "one"}) EXPECT_TRUE(list.GetBool(name)) << name;
  for (const char* name : {"f", "yes", "n", "absent"}) EXPECT_FALSE(list.GetBool(name)) << name;
}

TEST(XmlAttributeList, InitialRoomAndGrowth) {
  XmlAttributeList_C list(2, 8);
  // Two pairs need 32 bytes, but the step is eight pairs, so the first block is 128.
  EXPECT_EQ(list.BufferSize(), 128u);  // rounded up to the growth step
  list.setInitElements(3);
  EXPECT_EQ(list.growStep, 16u);
  EXPECT_EQ(list.BufferSize(), 128u);
  // Three pairs are 48 bytes, rounded up to 64 by the new step of 32; the block shrinks to that.
  // The call without a step used one pair and left 128 in place.
  list.setInitElements(3, 2);
  EXPECT_EQ(list.growStep, 32u);
  EXPECT_EQ(list.BufferSize(), 64u);
}

// Longer lists answer from a name index: every change made through the list
// must be seen by the next lookup, and first-match order must hold.
TEST(XmlAttributeList, LookupsFollowChangesToALongList) {
  static const char* const kNames[] = {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9",
                                       "b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9"};
  XmlAttributeList_C list(0, 1);
  for (const char* name : kNames) list.Append(name, name);
  EXPECT_EQ(list.BufferSize(), 20 * sizeof(SimpleXmlAttribute_S));  // still one pair per step
  for (const char* name : kNames) EXPECT_STREQ(list.GetValue(name), name);
  // "a" is the start of stored names and "a10" extends one, so only whole names may match.
  EXPECT_FALSE(list.Exists("a"));
  EXPECT_FALSE(list.Exists("a10"));
  EXPECT_FALSE(list.Exists(""));

  list.Append("b5", "later");
  EXPECT_STREQ(list.GetValue("b5"), "b5");
  // Moves every later pair up by one, so positions remembered from earlier lookups no longer hold.
  list.Insert(0, SimpleXmlAttribute_S{"b5", "front"});
  EXPECT_STREQ(list.GetValue("b5"), "front");
  // Changes a name through the element reference, with no list method told of the new name; the
  // next lookup must still notice, and b5 falls back to its original pair.
  list[0].name = "c0";
  EXPECT_STREQ(list.GetValue("b5"), "b5");
  EXPECT_STREQ(list.GetValue("c0"), "front");
  list.Append("", "empty");
  EXPECT_STREQ(list.GetValue(""), "empty");

  list.RemoveAll();
  EXPECT_FALSE(list.Exists("a0"));
  // Refills in reverse, so that a0 now sits at position 19 instead of 0 and an answer from the old
  // order would show.
  for (int i = 19; i >= 0; --i) list.Append(kNames[i], "again");
  list.Append("a0", "second");
  EXPECT_STREQ(list.GetValue("a0"), "again");

  XmlAttributeList_C copy(list);
  list.RemoveAll();
  EXPECT_STREQ(copy.GetValue("b9"), "again");
  EXPECT_FALSE(list.Exists("b9"));
  copy = XmlAttributeList_C(0, 1);
  EXPECT_FALSE(copy.Exists("b9"));
}

// Numbers are read as the C library reads them, whatever the text.
TEST(XmlAttributeList, NumbersReadAsTheCLibraryReadsThem) {
  const char* const texts[] = {"0",     "007",    "42",   " 5",   "+5",   "-5",   "12a",  "1e3",  "123.9", "0x1F",
                               "",      "abc",    "999999999999999",    "1000000000000000",  "9007199254740993",
                               "999999999999999999", "9223372036854775807", "9223372036854775808",
                               "1234567890123456789", "18446744073709551615", "18446744073709551616",
                               "99999999999999999999"};
  XmlAttributeList_C list(0, 1);
  for (const char* text : texts) {
    // Leaves one pair named v at a time; otherwise the first text would answer for all the later
    // ones.
    list.RemoveAll();
    list.Append("v", text);
    SCOPED_TRACE(text);
    EXPECT_EQ(list.GetLong("v"), std::strtol(text, nullptr, 10));
    EXPECT_EQ(list.GetULong("v"), std::strtoul(text, nullptr, 10));
    const double d = std::strtod(text, nullptr);
    // Converting a negative double or one of 2^64 or more to uint64_t is undefined in C++, so such
    // texts skip the GetU64 check. "18446744073709551615" is among them, because it rounds to 2^64
    // as a double.
    if (d >= 0 && d < 18446744073709551616.0) {
      EXPECT_EQ(list.GetU64("v"), static_cast<uint64_t>(d));
    }
  }
}
