/*
 * Pins the numbering and naming of a controller's feature flags, the bounds of their table and the
 * way it travels through XML attributes. One helper renders a table to text through an XMLWriter.
 * Two others go the opposite way, turning text into a parser buffer and then into the attribute
 * list that initFromXML takes. The round trip joins both directions and lists the flags that do
 * not come back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Interface/Adapter/AdapterFeatures.h"
#include "RaidModel/Serialization/XMLWriter.h"

using namespace STORLIB_NS;

namespace {

// The text pointer stays null when nothing is written, which becomes an empty string here. The
// text is copied before the writer goes out of scope.
std::string featureAttributes(const AdapterFeatures& table) {
  char* text = nullptr;
  XMLWriter writer(&text);
  table.writeTo(&writer);
  return text == nullptr ? std::string() : std::string(text);
}

// Reads the attributes of one element into a list, as the controller's
// reader gathers them. The buffer must outlive the list.
void readAttributes(std::vector<char>& buffer, XmlAttributeList_C& list) {
  // The length leaves out the terminator that bufferOf appends. An empty vector would make size()
  // - 1 wrap, so callers must pass at least one byte.
  SimpleXmlParser parser(buffer.data(), buffer.size() - 1);
  while (parser.parseNext()) {
    if (parser.attrName != nullptr) list.Append(parser.attrName, parser.attrValue);
  }
}

std::vector<char> bufferOf(const std::string& text) {
  return std::vector<char>(text.c_str(), text.c_str() + text.size() + 1);
}

}  // namespace

TEST(AdapterFeatures, NamesFollowTheFlagOrder) {
  EXPECT_EQ(317, featMaxIndex);
  EXPECT_STREQ("featRaid0", FeatureStrings[featRaid0]);
  EXPECT_STREQ("featNoBuild", FeatureStrings[203]);
  EXPECT_STREQ("featSeepromVersion", FeatureStrings[316]);
  // The name array has one entry more than there are flags: the end marker is named too.
  EXPECT_STREQ("featMaxIndex", FeatureStrings[featMaxIndex]);
  EXPECT_STREQ("", FeatureStrings[196]);
  for (int f = 0; f < featMaxIndex; ++f) {
    // Slot 196 has an empty name, so the prefix check would fail there.
    if (f == 196) continue;
    EXPECT_EQ(0, std::strncmp(FeatureStrings[f], "feat", 4)) << f;
  }
}

TEST(AdapterFeatures, SetGetAndBounds) {
  AdapterFeatures table;
  EXPECT_EQ("", featureAttributes(table));
  // Valid flags run from 0 to 316. Writes to 317 or -1 are ignored, and reads past the end give 0.
  table.setFeature(featMaxIndex, 1);
  table.setFeature(static_cast<FeatureEnum>(-1), 1);
  EXPECT_EQ("", featureAttributes(table));
  EXPECT_EQ(0, table.getFeature(featMaxIndex));
  EXPECT_EQ(0, table.getFeature(static_cast<FeatureEnum>(400)));
  table.setFeature(featDefaultLDTaskPriority, -1);
  table.setFeature(featRaid5, 7);
  // Output follows flag order, not the order of the calls: the priority was set first but comes
  // last.
  EXPECT_EQ(" featRaid5=\"7\" featDefaultLDTaskPriority=\"-1\"", featureAttributes(table));
  AdapterFeatures copy(table);
  EXPECT_EQ(7, copy.getFeature(featRaid5));
  EXPECT_TRUE(copy.isInstanceOf("AdapterFeatures"));
  EXPECT_TRUE(copy.isInstanceOf("RaidObject"));
  EXPECT_FALSE(copy.isInstanceOf("Adapter"));
}

// setAll reaches every flag through the virtual setFeature, in ascending order.
TEST(AdapterFeatures, SetAllWritesEveryNamedFlagInOrder) {
  struct Recording : AdapterFeatures {
    std::vector<int> seen;
    void setFeature(FeatureEnum f, int value) override {
      seen.push_back(f);
      AdapterFeatures::setFeature(f, value);
    }
  } table;
  table.seen.clear();
  table.setAll(1);
  ASSERT_EQ(static_cast<size_t>(featMaxIndex), table.seen.size());
  for (int f = 0; f < featMaxIndex; ++f) EXPECT_EQ(f, table.seen[f]);
  const std::string text = featureAttributes(table);
  size_t at = 0;
  for (int f = 0; f < featMaxIndex; ++f) {
    if (f == 196) continue;
    const std::string attribute = std::string(" ") + FeatureStrings[f] + "=\"1\"";
    // Each attribute must start exactly where the previous one ended; featRaid0 with its leading
    // space and value takes 14 characters. The final size check then rules out trailing text.
    ASSERT_EQ(at, text.find(attribute, at)) << FeatureStrings[f];
    at += attribute.size();
  }
  EXPECT_EQ(text.size(), at);
}

// Written and read back, every flag returns except those the reader never
// looks for (and 13 and 40, which it looks for under other names).
TEST(AdapterFeatures, RoundTripLosesExactlyTheUnreadFlags) {
  AdapterFeatures written;
  // Each flag gets its own non-zero value, 2 for flag 0 up to 318 for flag 316, so a value read
  // into the wrong flag would show.
  for (int f = 0; f < featMaxIndex; ++f) written.setFeature(static_cast<FeatureEnum>(f), f + 2);
  auto buffer = bufferOf("<Controller" + featureAttributes(written) + "/>");
  XmlAttributeList_C list(0, 1);
  readAttributes(buffer, list);
  AdapterFeatures read;
  read.initFromXML(list);
  const std::vector<int> lost = {2,   9,   10,  13,  17,  18,  19,  20,  21,  22,  24,  28,  40,  91,  102, 114,
                                 196, 197, 198, 199, 201, 202, 203, 262, 281, 290, 291, 293, 294, 295, 297, 314};
  for (int f = 0; f < featMaxIndex; ++f) {
    const bool isLost = (f >= 204 && f <= 259) || std::find(lost.begin(), lost.end(), f) != lost.end();
    EXPECT_EQ(isLost ? 0 : f + 2, read.getFeature(static_cast<FeatureEnum>(f))) << FeatureStrings[f];
  }
}

TEST(AdapterFeatures, ReadingValues) {
  struct Case {
    const char* attributes;
    FeatureEnum flag;
    int expected;
  } cases[] = {
      {"featRaid5=\"12abc\"", featRaid5, 12},     {"featRaid5=\"abc\"", featRaid5, 0},
      {"featRaid5=\"4294967297\"", featRaid5, 1}, {"featDefaultLDTaskPriority=\"-1\"", featDefaultLDTaskPriority, -1},
      {"featBuildQuick=\"1\"", featQuickInit, 1}, {"featCopyback=\"1\"", featCopyBack, 1},
      {"featQuickInit=\"1\"", featQuickInit, 0},  {"featRaid5=\"3\" featRaid5=\"4\"", featRaid5, 3},
      {"featRaid6RS=\"1\"", featRaid6RS, 0},      {"featRaid1=\"1\"", featRaid5, 9},  // absent: unchanged
  };
  for (const Case& c : cases) {
    auto buffer = bufferOf(std::string("<Controller ") + c.attributes + "/>");
    XmlAttributeList_C list(0, 1);
    readAttributes(buffer, list);
    AdapterFeatures table;
    // The preset 9 separates an absent attribute, which leaves 9, from unreadable text such as
    // abc, which stores 0. 4294967297 is 2^32 + 1 and reads as 1.
    table.setFeature(featRaid5, 9);
    table.initFromXML(list);
    EXPECT_EQ(c.expected, table.getFeature(c.flag)) << c.attributes;
  }
}
