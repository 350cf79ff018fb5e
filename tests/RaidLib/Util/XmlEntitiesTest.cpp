/*
 * Sends names through the XML writer, the parser and the decoder three times over, so an escape
 * applied or undone once too often shows as a changed name. A second test decodes raw values into
 * a fixed field and looks at the byte after it.
 */
#include "RaidLib/Util/XmlReading/XmlEntities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"
#include "RaidModel/Serialization/XMLWriter.h"

using namespace STORLIB_NS;

namespace {

// Writes the name as an attribute, reads the text back and decodes the value.
std::string saveAndRead(const std::string& name) {
  char* text = nullptr;
  XMLWriter w(&text);
  w.addTag("<N");
  w.writeString("name", name.c_str());
  w.addTag("/>");
  std::string copy(text);
  SimpleXmlParser parser(&copy[0], copy.size());
  // Not an empty text, which would let a lost attribute pass for the empty name.
  if (!parser.parseNext() || parser.attrValue == nullptr) return "(none)";
  return decodeXmlText(parser.attrValue);
}

}  // namespace

TEST(XmlEntities, NamesSurviveRepeatedSaveAndRead) {
  for (const std::string name : {"A&B", "<x> \"q\" 'a'", "&amp;", "plain", ""}) {
    std::string value = name;
    for (int cycle = 0; cycle < 3; ++cycle) value = saveAndRead(value);
    EXPECT_EQ(value, name);
  }
}

// The size counts the terminator: 4 leaves room for "A&B" and 1 for nothing but the end. Unknown
// or cut entities stay as they are written.
TEST(XmlEntities, BoundedCopy) {
  struct Case {
    const char* value;
    size_t size;
    const char* expected;
  } cases[] = {
      {"A&amp;B", 32, "A&B"},   {"&lt;&gt;&quot;&apos;", 32, "<>\"'"}, {"&unknown; &am", 32, "&unknown; &am"},
      {"A&amp;BCDEF", 4, "A&B"}, {nullptr, 8, ""},                     {"abc", 1, ""},
  };
  for (const Case& c : cases) {
    char dest[40];
    std::memset(dest, 'z', sizeof(dest));
    copyXmlText(dest, c.size, c.value);
    EXPECT_STREQ(dest, c.expected) << (c.value ? c.value : "(null)");
    EXPECT_EQ(dest[c.size], 'z');  // nothing written past the field
  }
}
