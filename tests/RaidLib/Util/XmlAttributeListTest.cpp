#include "RaidLib/Util/XmlReading/XmlAttributeList.h"
#include "RaidLib/Util/XmlReading/XmlAttributeTable.h"
#include "RaidLib/Util/XmlReading/XmlPendingAttributes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace STORLIB_NS;

TEST(ByRefArray, GrowthStepsAndInsertPositions) {
  ByRefArray_TC<SimpleXmlAttribute_S> array(0, 16);
  EXPECT_EQ(array.pData, nullptr);
  EXPECT_EQ(array.BufferSize(), 0u);
  const SimpleXmlAttribute_S a{"a", "1"}, b{"b", "2"}, c{"c", "3"}, d{"d", "4"};
  EXPECT_TRUE(array.Insert(0, a));
  EXPECT_EQ(array.BufferSize(), 16u);
  EXPECT_TRUE(array.Insert(-1, b));
  EXPECT_EQ(array.BufferSize(), 32u);
  EXPECT_TRUE(array.Insert(array.NumEntries() + 5, c));
  EXPECT_TRUE(array.Insert(0, d));
  ASSERT_EQ(array.NumEntries(), 4u);
  EXPECT_STREQ(array[0].name, "d");
  EXPECT_STREQ(array[1].name, "a");
  EXPECT_STREQ(array[2].name, "b");
  EXPECT_STREQ(array[3].name, "c");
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
  ByRefArray_TC<SimpleXmlAttribute_S> second(copy);
  second.InsertBack(b);
  EXPECT_EQ(copy.NumEntries(), 1u);
  EXPECT_EQ(second.NumEntries(), 2u);
}

TEST(ByRefArray, AllocationFailureThrows) {
  ByRefArray_TC<SimpleXmlAttribute_S> array(0, 16);
  try {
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
  ASSERT_EQ(list.NumEntries(), 11u);

  EXPECT_TRUE(list.Exists("n"));
  EXPECT_FALSE(list.Exists("N"));
  EXPECT_STREQ(list.GetValue("n"), "");  // first pair with the name wins
  EXPECT_STREQ(list.GetValue("absent"), "");
  EXPECT_STREQ(list.GetValue(99UL), "");
  EXPECT_EQ(list.GetName(11UL), nullptr);
  EXPECT_STREQ(list.GetName(10UL), "n");
  EXPECT_STREQ(list.GetValue(10UL), "second");

  EXPECT_EQ(list.GetU64("big"), 9007199254740992ULL);
  EXPECT_EQ(list.GetU64("neg"), UINT64_MAX);
  EXPECT_EQ(list.GetU64("hex"), 16u);
  EXPECT_EQ(list.GetU64("exp"), 1000u);
  EXPECT_EQ(list.GetU64("absent"), 0u);
  EXPECT_EQ(list.GetULong("neg"), ULONG_MAX);
  EXPECT_EQ(list.GetLong("neg"), -1);
  EXPECT_EQ(list.GetI64("exp"), 1);
  EXPECT_EQ(list.GetLong(1UL), 9007199254740993L);
  EXPECT_EQ(list.GetULong("absent"), 0u);
  for (const char* name : {"T", "t", "one"}) EXPECT_TRUE(list.GetBool(name)) << name;
  for (const char* name : {"f", "yes", "n", "absent"}) EXPECT_FALSE(list.GetBool(name)) << name;
}

TEST(XmlAttributeList, InitialRoomAndGrowth) {
  XmlAttributeList_C list(2, 8);
  EXPECT_EQ(list.BufferSize(), 128u);  // rounded up to the growth step
  list.setInitElements(3);
  EXPECT_EQ(list.growStep, 16u);
  EXPECT_EQ(list.BufferSize(), 128u);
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
  EXPECT_FALSE(list.Exists("a"));
  EXPECT_FALSE(list.Exists("a10"));
  EXPECT_FALSE(list.Exists(""));

  list.Append("b5", "later");
  EXPECT_STREQ(list.GetValue("b5"), "b5");
  list.Insert(0, SimpleXmlAttribute_S{"b5", "front"});
  EXPECT_STREQ(list.GetValue("b5"), "front");
  list[0].name = "c0";
  EXPECT_STREQ(list.GetValue("b5"), "b5");
  EXPECT_STREQ(list.GetValue("c0"), "front");
  list.Append("", "empty");
  EXPECT_STREQ(list.GetValue(""), "empty");

  list.RemoveAll();
  EXPECT_FALSE(list.Exists("a0"));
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

// The same refill made through the array's own operations, which the list
// does not see: the same block and the same count, other names. Lookups must
// answer from the pairs as they are, never from the names indexed before.
TEST(XmlAttributeList, LookupsFollowChangesMadeThroughTheArray) {
  static const char* const kOld[] = {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10", "a11"};
  static const char* const kNew[] = {"b0", "b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9", "b10", "b11"};
  XmlAttributeList_C list(16, 16);
  for (const char* name : kOld) list.Append(name, "old");
  ASSERT_STREQ(list.GetValue("a5"), "old");  // builds the index
  const SimpleXmlAttribute_S* block = list.pData;

  struct Refill {
    const char* what;
    void (*change)(ByRefArray_TC<SimpleXmlAttribute_S>& array);
  } refills[] = {
      {"RemoveAll and InsertBack",
       [](ByRefArray_TC<SimpleXmlAttribute_S>& array) {
         array.RemoveAll();
         for (const char* name : kNew) array.InsertBack(SimpleXmlAttribute_S{name, "new"});
       }},
      {"clear and Insert at the front",
       [](ByRefArray_TC<SimpleXmlAttribute_S>& array) {
         array.clear();
         for (int i = 11; i >= 0; --i) array.Insert(0, SimpleXmlAttribute_S{kNew[i], "new"});
       }},
      {"renaming through operator[]",
       [](ByRefArray_TC<SimpleXmlAttribute_S>& array) {
         for (long i = 0; i < 12; ++i) array[i] = SimpleXmlAttribute_S{kNew[i], "new"};
       }},
  };
  for (const Refill& refill : refills) {
    SCOPED_TRACE(refill.what);
    list.RemoveAll();
    for (const char* name : kOld) list.Append(name, "old");
    ASSERT_STREQ(list.GetValue("a5"), "old");
    refill.change(list);
    ASSERT_EQ(list.pData, block);  // the same block ...
    ASSERT_EQ(list.NumEntries(), 12u);  // ... and the same count
    for (const char* name : kOld) EXPECT_FALSE(list.Exists(name)) << name;
    for (const char* name : kNew) EXPECT_STREQ(list.GetValue(name), "new") << name;
    list.Append("b3", "later");
    EXPECT_STREQ(list.GetValue("b3"), "new");  // the first pair still wins
  }
}

// A reader's table takes each element's attributes in one pass: per slot
// the first pair of its name, as a lookup of the name would find it.
TEST(XmlAttributeTable, SlotsHoldWhatLookupsWouldFind) {
  const XmlAttributeTable base{"id", "kind"};
  const XmlAttributeTable table(base, {"size", "flag", "name", "kind", "count"});
  ASSERT_EQ(table.size(), 7u);
  EXPECT_EQ(table.slotOf("id"), 0);
  EXPECT_EQ(table.slotOf("kind"), 1);  // named twice: the base's slot
  EXPECT_EQ(table.slotOf("size"), 2);
  EXPECT_EQ(table.slotOf("count"), 6);
  EXPECT_EQ(table.slotOf("siz"), -1);
  EXPECT_EQ(table.slotOf("sizes"), -1);
  EXPECT_EQ(table.slotOf(""), -1);
  EXPECT_EQ(table.slotOf("count", 2), 6);  // a wrong guess still finds it

  struct Case {
    const char* what;
    std::vector<std::pair<const char*, const char*>> pairs;
  } cases[] = {
      {"in table order", {{"id", "7"}, {"kind", "2"}, {"size", "4096"}, {"flag", "true"}, {"name", "a&b"}}},
      {"reversed, with strangers", {{"other", "1"}, {"name", "n"}, {"flag", "0"}, {"x", ""}, {"id", "-1"}}},
      {"repeated names", {{"size", "1"}, {"size", "2"}, {"id", "3"}, {"flag", "T"}, {"flag", "false"}}},
      {"empty values", {{"size", ""}, {"name", ""}, {"count", ""}}},
      {"guess lands on a repeated name's empty slot", {{"name", "n"}, {"kind", "k"}, {"count", "3"}}},
      {"none", {}},
  };
  static const char* const kSlotNames[] = {"id", "kind", "size", "flag", "name", "kind", "count"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    XmlAttributeList_C list(0, 4);
    for (const auto& pair : c.pairs) list.Append(pair.first, pair.second);
    const XmlAttributeValues values(table, list);
    for (unsigned int slot = 0; slot < table.size(); ++slot) {
      if (slot == 5) continue;  // the repeated name's empty slot
      const char* name = kSlotNames[slot];
      EXPECT_EQ(values.has(slot), list.Exists(name)) << name;
      EXPECT_STREQ(values.text(slot), list.GetValue(name)) << name;
      EXPECT_EQ(values.asLong(slot), list.GetLong(name)) << name;
      EXPECT_EQ(values.asULong(slot), list.GetULong(name)) << name;
      EXPECT_EQ(values.asU64(slot), list.GetU64(name)) << name;
      EXPECT_EQ(values.asBool(slot), list.GetBool(name)) << name;
    }
  }
}

// Tables past the size kept on the stack (the controller's element reads
// hundreds of names): the first pair of a name wins even when its value is
// null, and every slot reads as the list's own lookup.
TEST(XmlAttributeTable, LargeTablesReadAsLookups) {
  std::vector<std::string> texts;
  for (int i = 0; i < 300; ++i) texts.push_back("attr" + std::to_string(i));
  std::vector<const char*> names;
  for (const std::string& text : texts) names.push_back(text.c_str());
  const XmlAttributeTable table(names);
  ASSERT_EQ(table.size(), 300u);
  EXPECT_EQ(table.slotOf("attr299"), 299);

  XmlAttributeList_C list(0, 1);
  for (int i = 299; i >= 0; i -= 3) list.Append(names[i], names[i] + 4);  // the name's number as its value
  list.InsertBack(SimpleXmlAttribute_S{"attr7", nullptr});  // a pair with no value, met first for its name
  list.Append("attr7", "7");
  list.Append("attr299", "again");
  list.Append("stranger", "1");
  const XmlAttributeValues values(table, list);
  for (unsigned int slot = 0; slot < table.size(); ++slot) {
    EXPECT_EQ(values.has(slot), list.Exists(names[slot])) << names[slot];
    EXPECT_STREQ(values.text(slot), list.GetValue(names[slot])) << names[slot];
    EXPECT_EQ(values.asLong(slot), list.GetLong(names[slot])) << names[slot];
  }
  EXPECT_FALSE(values.has(7));
  EXPECT_STREQ(values.text(299), "299");
}

// Names whose lengths the parser reported are compared by length and bytes:
// every slot must read as without the lengths, near misses of each length
// included (the comparison works in words of 4 and 8 bytes).
TEST(XmlAttributeTable, KnownNameLengthsGiveTheSameValues) {
  const XmlAttributeTable table{"a", "abc", "abcd", "abcdefg", "abcdefgh", "abcdefghi", "abcdefghijklmnop",
                                "abcdefghijklmnopq", "abcdefghijklmnopqrstuvwxy", "abc"};
  const std::vector<std::pair<const char*, const char*>> pairs = {
      {"b", "miss"},         {"a", "1"},
      {"abd", "miss"},       {"abc", "2"},
      {"Abcd", "miss"},      {"abcd", "3"},
      {"abcdefG", "miss"},   {"abcdefg", "4"},
      {"abcdXfgh", "miss"},  {"abcdefgh", "5"},
      {"abcdefghj", "miss"}, {"abcdefghi", "6"},
      {"abcdefghijklmnoP", "miss"}, {"abcdefghijklmnop", "7"},
      {"abcdefghijklmnopr", "miss"}, {"abcdefghijklmnopq", "8"},
      {"abcdefghijklmnopqrstuvwxY", "miss"}, {"abcdefghijklmnopqrstuvwxy", "9"},
      {"abc", "repeated"},   {"", "empty name"}, {"abcdefgh", "later"},
  };
  XmlAttributeList_C list(0, 4);
  std::vector<uint32_t> known, mixed;
  for (const auto& pair : pairs) {
    list.Append(pair.first, pair.second);
    known.push_back(static_cast<uint32_t>(std::strlen(pair.first)));
    mixed.push_back(mixed.size() % 3 == 0 ? SimpleXmlParser::nameLengthUnknown : known.back());
  }
  const XmlAttributeValues byName(table, list);
  const XmlAttributeValues byLength(table, list, known.data());
  const XmlAttributeValues someKnown(table, list, mixed.data());
  for (unsigned int slot = 0; slot + 1 < table.size(); ++slot) {  // the last slot repeats "abc"
    SCOPED_TRACE(slot);
    EXPECT_TRUE(byLength.has(slot));
    EXPECT_STREQ(byLength.text(slot), byName.text(slot));
    EXPECT_STREQ(someKnown.text(slot), byName.text(slot));
    EXPECT_STREQ(byName.text(slot), std::to_string(slot + 1).c_str());
  }
  EXPECT_EQ(table.slotOf("abcdefghijklmnop", 16, 0), 6);
  EXPECT_EQ(table.slotOf("abcdefghijklmnop", 15, 0), -1);  // only the given bytes count
}

// The pending pairs give their names' lengths only while the list holds
// exactly those pairs.
TEST(XmlPendingAttributes, NameLengthsOnlyForTheWholeList) {
  XmlAttributeList_C list(0, 1);
  {
    XmlPendingAttributes pending(list);
    pending.add("ab", "1", 2);
    pending.add(nullptr, "dropped", 7);
    pending.add("c", nullptr);
    EXPECT_EQ(pending.nameLengths(), nullptr);  // not flushed yet
    pending.flush();
    ASSERT_NE(pending.nameLengths(), nullptr);
    EXPECT_EQ(pending.nameLengths()[0], 2u);
    EXPECT_EQ(pending.nameLengths()[1], SimpleXmlParser::nameLengthUnknown);
    EXPECT_STREQ(list.GetValue("c"), "");
    list.Append("d", "4");  // changed behind its back
    EXPECT_EQ(pending.nameLengths(), nullptr);
  }
  {
    XmlPendingAttributes pending(list);  // the list is not empty
    pending.add("e", "5", 1);
    pending.flush();
    EXPECT_EQ(pending.nameLengths(), nullptr);
  }
  XmlAttributeList_C longList(0, 1);
  XmlPendingAttributes pending(longList);
  for (int i = 0; i < 200; ++i) pending.add("n", "v", 1);
  pending.flush();
  EXPECT_EQ(longList.NumEntries(), 200u);
  EXPECT_EQ(pending.nameLengths(), nullptr);  // more than it keeps at once
}

// Appending a reader's collected pairs at once leaves the list as one Append
// per pair would: the same pairs, null values as "", and the same room.
TEST(XmlAttributeList, AppendPairsEqualsSingleAppends) {
  struct Case {
    unsigned long initPairs, growPairs, count;
  } cases[] = {{0, 1, 0}, {0, 1, 1}, {10, 1, 19}, {10, 1, 10}, {2, 8, 9}, {3, 2, 40}, {44, 1, 3}};
  const SimpleXmlAttribute_S source[] = {{"a", "1"}, {"b", nullptr}, {"c", "3"}, {"a", "4"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.initPairs) + "/" + std::to_string(c.growPairs) + "/" + std::to_string(c.count));
    std::vector<SimpleXmlAttribute_S> pairs;
    for (unsigned long i = 0; i < c.count; ++i) pairs.push_back(source[i % 4]);
    for (int filledBefore = 0; filledBefore <= 1; ++filledBefore) {
      XmlAttributeList_C single(c.initPairs, c.growPairs);
      XmlAttributeList_C bulk(c.initPairs, c.growPairs);
      if (filledBefore) {
        single.Append("first", "0");
        bulk.Append("first", "0");
      }
      for (const SimpleXmlAttribute_S& pair : pairs) single.Append(pair.name, pair.value);
      bulk.AppendPairs(pairs.data(), pairs.size());
      EXPECT_EQ(bulk.BufferSize(), single.BufferSize());
      ASSERT_EQ(bulk.NumEntries(), single.NumEntries());
      const XmlAttributeList_C& stored = bulk;
      for (unsigned long i = 0; i < single.NumEntries(); ++i) {
        EXPECT_STREQ(bulk.GetName(i), single.GetName(i));
        ASSERT_NE(stored[static_cast<long>(i)].value, nullptr);
        EXPECT_STREQ(stored[static_cast<long>(i)].value, single.GetValue(i));
      }
    }
  }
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
    list.RemoveAll();
    list.Append("v", text);
    SCOPED_TRACE(text);
    EXPECT_EQ(list.GetLong("v"), std::strtol(text, nullptr, 10));
    EXPECT_EQ(list.GetULong("v"), std::strtoul(text, nullptr, 10));
    const double d = std::strtod(text, nullptr);
    if (d >= 0 && d < 18446744073709551616.0) {
      EXPECT_EQ(list.GetU64("v"), static_cast<uint64_t>(d));
    }
  }
}
