#include "RaidLib/Util/XmlReading/XmlDocumentCheck.h"

#include <gtest/gtest.h>

#include <string>

using namespace STORLIB_NS;

namespace {

struct DocumentCase {
  std::string text;
  bool whole;
  size_t offset;  // of the first fault; unused when whole
};

std::string documentWithByte(const std::string& before, char byte, const std::string& after) {
  return before + std::string(1, byte) + after;
}

}  // namespace

// Control characters other than tab, line feed and carriage return make a
// text no document, wherever they stand; the first fault is the one named.
TEST(XmlDocumentCheck, ForbiddenControlCharacters) {
  const std::string start = "<System>\n<Controller serial=\"AB";
  const std::string end = "CD\"/>\r\n\t</System>\n";
  const DocumentCase cases[] = {
      {start + end, true, 0},
      {documentWithByte(start, '\t', end), true, 0},
      {documentWithByte(start, '\0', end), false, start.size()},
      {documentWithByte(start, '\x01', end), false, start.size()},
      {documentWithByte(start, '\x1F', end), false, start.size()},
      {documentWithByte(start, '\x0B', end), false, start.size()},
      // Not control characters: DEL and bytes of a multi-byte character.
      {documentWithByte(start, '\x7F', end), true, 0},
      {documentWithByte(start, '\xC3', documentWithByte("", '\xA9', end)), true, 0},
      // Between elements, in a comment, after the root.
      {documentWithByte("<a>", '\x02', "</a>"), false, 3},
      {documentWithByte("<a><!--", '\0', "--></a>"), false, 7},
      {documentWithByte("<a/>", '\0', ""), false, 4},
      // A cut text with a NUL before the cut: the NUL comes first.
      {documentWithByte("<a x=\"", '\0', "\"><b"), false, 6},
      // A structural fault before the NUL is named first.
      {documentWithByte("<a x=1 y=\"", '\0', "\"/>"), false, 5},
  };
  for (const DocumentCase& c : cases) {
    const XmlDocumentVerdict verdict = checkXmlDocument(c.text.data(), c.text.size());
    SCOPED_TRACE(testing::PrintToString(c.text));
    EXPECT_EQ(verdict.whole, c.whole) << verdict.reason;
    EXPECT_EQ(verdict.reason.empty(), c.whole);
    if (!c.whole) {
      EXPECT_EQ(verdict.offset, c.offset) << verdict.reason;
    }
  }
  const std::string nul = documentWithByte(start, '\0', end);
  EXPECT_NE(checkXmlDocument(nul.data(), nul.size()).reason.find("0x00"), std::string::npos);
}
