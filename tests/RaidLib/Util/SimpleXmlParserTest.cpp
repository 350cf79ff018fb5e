/*
 * Feeds short texts, whole, cut off or malformed, to the pull parser SimpleXmlParser and checks
 * the events it reports. The parser works inside the caller's writable buffer: each parseNext()
 * that answers true leaves one event in its public fields, with names and values pointing into
 * that buffer, and false means there is nothing more. Most texts go through the events() helper,
 * which turns a whole run into strings that can be compared in one go. The other tests look at
 * name lengths, pointer lifetime, numeric getters and very large inputs. A buffer therefore has to
 * outlive both its parser and the pointers taken from it.
 */
#include "RaidLib/Util/XmlReading/SimpleXmlParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace STORLIB_NS;

namespace {

// Keeps a missing value apart from an empty one: a null pointer becomes (null), while e="" gives
// an empty string and so the event "2 A e=".
std::string str(const char* p) { return p == nullptr ? "(null)" : p; }

// Every event of the text as "flags element attr=value", and how it ended:
// "end" after a false answer, "ex <byte>@<offset>" after an exception.
std::vector<std::string> events(std::string text) {
  std::vector<std::string> out;
  // The parser gets the function's own copy of the text, because it needs a writable buffer and
  // the table entries are const. With an empty text, &text[0] is still a valid address and the
  // size is 0.
  SimpleXmlParser parser(&text[0], text.size());
  try {
    while (parser.parseNext()) {
      // The flags add up from bits: 1 for an element start, 2 for an attribute, 8 for an element
      // end, with 4 added when the element closes with />. So 3 is a start that carries its first
      // attribute, 2 a further attribute, 13 an empty element without attributes (1+4+8) and 12
      // the end of an empty element that had some.
      out.push_back(std::to_string(parser.eventFlags) + " " + str(parser.elementName) + " " + str(parser.attrName) +
                    "=" + str(parser.attrValue));
    }
    out.push_back("end");
  } catch (const SimpleXmlException& e) {
    // The offset counts from 0: in <A x=1> the unquoted 1 is the sixth byte, which gives "ex 1@5".
    // Events delivered before the exception stay in the list.
    out.push_back(std::string("ex ") + e.badChar + "@" + std::to_string(e.offset));
  }
  return out;
}

using V = std::vector<std::string>;

}  // namespace

// The expected lists fix how cut input differs from malformed input. Text that stops inside a
// value still delivers the attribute, with a null value, and text that stops inside a name
// delivers nothing for that name; both then end normally. A wrong byte, such as an unquoted value
// or a slash not followed by >, raises the exception.
TEST(SimpleXmlParser, EventSequences) {
  struct Case {
    const char* name;
    // A std::string and not a C string, since some texts contain NUL bytes and are built with an
    // explicit length.
    std::string text;
    V expected;
  } cases[] = {
      {"empty element with two attributes",
       "<A x=\"1\" y='2'/>",
       {"3 A x=1", "2 A y=2", "12 A (null)=(null)", "end"}},
      {"nested empty element", "<A><B/></A>", {"1 A (null)=(null)", "13 B (null)=(null)", "8 A (null)=(null)", "end"}},
      {"attribute without value, then content",
       "<A flag><B/></A>",
       {"3 A flag=(null)", "13 B (null)=(null)", "8 A (null)=(null)", "end"}},
      {"start with attributes, content and end tag",
       "<R a=\"1\">\n  text <C b='x'/>\n</R >",
       {"3 R a=1", "3 C b=x", "12 C (null)=(null)", "8 R (null)=(null)", "end"}},
      {"values keep markup and entities as written",
       "<A v='a\">b' w=\"&amp;<\"/>",
       {"3 A v=a\">b", "2 A w=&amp;<", "12 A (null)=(null)", "end"}},
      {"declaration is an element start", "<?xml version=\"1.0\" ?><S/>",
       {"3 ?xml version=1.0", "2 ?xml ?=(null)", "13 S (null)=(null)", "end"}},
      {"whitespace around =", "<A x = '1' >", {"3 A x=1", "end"}},
      {"text only", "just text", {"end"}},
      {"empty buffer", "", {"end"}},
      {"unquoted value", "<A x=1>", {"ex 1@5"}},
      {"slash not followed by >", "<A/ >", {"ex /@2"}},
      {"slash inside tag after attribute", "<A x='1' / >", {"3 A x=1", "ex /@9"}},
      {"cut inside a quoted value", "<A x=\"12", {"3 A x=(null)", "end"}},
      {"cut after the opening quote", "<A x=\"", {"3 A x=(null)", "end"}},
      {"cut after =", "<A x=", {"3 A x=(null)", "end"}},
      {"cut inside an attribute name", "<A xy", {"end"}},
      {"cut inside an element name", "<Ab", {"end"}},
      {"cut after <", "<", {"end"}},
      {"cut after </", "<A></", {"1 A (null)=(null)", "end"}},
      {"cut inside an end tag name", "<A></A", {"1 A (null)=(null)", "end"}},
      {"cut after the slash of />", "<A/", {"end"}},
      {"cut after element name and blank", "<A ", {"1 A (null)=(null)", "end"}},
      {"end tag with trailing junk, cut", "<A></A junk", {"1 A (null)=(null)", "8 A (null)=(null)", "end"}},
      {"binary junk", std::string("\x01<\xff\x00 \x80='\x00'/>", 12),
       {"3 \xff \x80=", "12 \xff (null)=(null)", "end"}},
      {"binary junk as a value", std::string("<\x01 \x02=\x03", 6), {"ex \x03@5"}},
      // Names, values and gaps longer than the parser's 16-byte steps, and
      // ones that end exactly at or inside such a step near the end.
      {"long names and values",
       "<ElementNameLongerThanSixteen attributeNameLongerThan16='a value longer than sixteen bytes' x9='1'/>",
       {"3 ElementNameLongerThanSixteen attributeNameLongerThan16=a value longer than sixteen bytes",
        "2 ElementNameLongerThanSixteen x9=1", "12 ElementNameLongerThanSixteen (null)=(null)", "end"}},
      {"digits, high bytes and = inside the first sixteen bytes of a name",
       "<A n0123456789\xe4\xf6xyz_abcdefgh=\"v\" b1234567890123456789/>",
       {"3 A n0123456789\xe4\xf6xyz_abcdefgh=v", "2 A b1234567890123456789=(null)", "12 A (null)=(null)", "end"}},
      {"long gap before a tag", "<A>" + std::string(40, ' ') + "text" + std::string(40, '\n') + "<B/></A>",
       {"1 A (null)=(null)", "13 B (null)=(null)", "8 A (null)=(null)", "end"}},
      {"long value cut before its quote", "<A x=\"" + std::string(40, 'v'), {"3 A x=(null)", "end"}},
      {"long name cut at the end", "<A " + std::string(40, 'n'), {"end"}},
      {"long element name cut at the end", "<" + std::string(40, 'E'), {"end"}},
      {"quote sixteen bytes on", "<A x='0123456789abcde' y='0123456789abcdef'/>",
       {"3 A x=0123456789abcde", "2 A y=0123456789abcdef", "12 A (null)=(null)", "end"}},
      // Attributes with 32 bytes or more after them, where whole pairs are
      // taken in one step when they fit.
      {"pairs of every shape followed by text",
       "<A x=\"1\" y = \"2\" q='s' n0=\"d\" \xe4=\"h\" e=\"\" f=\"it's\" g='say \"hi\"' flag><B/></A>" + std::string(40, ' '),
       {"3 A x=1", "2 A y=2", "2 A q=s", "2 A n0=d", "2 A \xe4=h", "2 A e=", "2 A f=it's", "2 A g=say \"hi\"",
        "2 A flag=(null)", "13 B (null)=(null)", "8 A (null)=(null)", "end"}},
      {"value reaching past 32 bytes, then text",
       "<A abc=\"" + std::string(40, 'v') + "\" d=\"1\"/>" + std::string(40, ' '),
       {"3 A abc=" + std::string(40, 'v'), "2 A d=1", "12 A (null)=(null)", "end"}},
      {"name ending at the 32nd byte", "<A " + std::string(31, 'n') + "=\"1\"/>" + std::string(40, ' '),
       {"3 A " + std::string(31, 'n') + "=1", "12 A (null)=(null)", "end"}},
      // A pair after a pair and one space: its name, '=' and closing quote
      // in the 32 bytes after the space, or reaching just past them.
      {"pairs after a pair ending at and just past 32 bytes",
       "<A x=\"1\" " + std::string(26, 'n') + "=\"abc\" " + std::string(26, 'm') + "=\"abcd\" " +
           std::string(30, 'o') + "=\"\" " + std::string(31, 'p') + "=\"1\" e=\"\"/>" + std::string(40, ' '),
       {"3 A x=1", "2 A " + std::string(26, 'n') + "=abc", "2 A " + std::string(26, 'm') + "=abcd",
        "2 A " + std::string(30, 'o') + "=", "2 A " + std::string(31, 'p') + "=1", "2 A e=", "12 A (null)=(null)",
        "end"}},
      {"NUL inside a name, then text", std::string("<A a\0b=\"1\"/>", 12) + std::string(40, ' '),
       {"3 A a=1", "12 A (null)=(null)", "end"}},
  };
  for (const Case& c : cases) EXPECT_EQ(events(c.text), c.expected) << c.name;
}

// attrNameLength of each attribute event, "?" where it is not known; a known
// length must be the name's length when the event is met and after the
// whole text has been parsed.
TEST(SimpleXmlParser, NameLengthsAreThoseOfTheNames) {
  // Puts 40 bytes behind the tag, so the attributes have the 32 bytes after them that the one-step
  // path for whole pairs needs. The cases without it run close to the end of the buffer instead.
  const std::string pad(40, ' ');
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> expected;
  } cases[] = {
      {"pairs taken whole", "<A ab=\"1\" cde='2' f = \"3\"/>" + pad, {"2", "3", "1"}},
      {"pairs after a pair and a space", "<A ab=\"1\" cde=\"2\" fg=\"3\"/>" + pad, {"2", "3", "2"}},
      {"pairs near the end", "<A ab=\"1\" cde='2'/>", {"2", "3"}},
      {"names without values", "<A flag other x=\"1\" last>" + pad, {"4", "5", "1", "?"}},
      {"name before a slash", "<A flag/>", {"?"}},
      {"name with a NUL byte", std::string("<A a\0b=\"1\" c=\"2\"/>", 18) + pad, {"?", "1"}},
      {"name with digits and high bytes", "<A n0\xe4=\"1\"/>" + pad, {"3"}},
      {"long name", "<A " + std::string(50, 'n') + "=\"1\"/>" + pad, {"50"}},
      {"empty name", "<A =\"1\"/>" + pad, {"0"}},
  };
  for (const Case& c : cases) {
    // A fresh writable copy for each case; the pointers collected in known point into it, so it
    // has to live until the last check of the loop body.
    std::string text = c.text;
    SimpleXmlParser parser(&text[0], text.size());
    std::vector<std::string> lengths;
    std::vector<std::pair<const char*, uint32_t>> known;
    while (parser.parseNext()) {
      // A null attrName marks an event without an attribute, and its length must then be 0. An
      // attribute with an empty name is different: its pointer is set and its known length is 0.
      if (parser.attrName == nullptr) {
        EXPECT_EQ(parser.attrNameLength, 0u) << c.name;
        continue;
      }
      // Unknown is a permitted answer and not an error. A name with a NUL byte in it is one such
      // case, as strlen would stop at the NUL and disagree with the bytes scanned.
      if (parser.attrNameLength == SimpleXmlParser::nameLengthUnknown) {
        lengths.push_back("?");
        continue;
      }
      lengths.push_back(std::to_string(parser.attrNameLength));
      EXPECT_EQ(std::strlen(parser.attrName), parser.attrNameLength) << c.name;
      known.emplace_back(parser.attrName, parser.attrNameLength);
    }
    EXPECT_EQ(lengths, c.expected) << c.name;
    // The lengths are checked again once parsing is over, because a terminator written for a later
    // event must not shorten a name already handed out.
    for (const auto& [name, length] : known) EXPECT_EQ(std::strlen(name), length) << c.name << " after parsing";
  }
}

TEST(SimpleXmlParser, NamesStayValidAndNothingIsReadPastTheEnd) {
  // The buffer carries no NUL terminator of its own: every delivered name and
  // value must be terminated inside it (ASan catches any overread).
  const std::string text = "<Controller a=\"1\" b='2' flag c=\"3\"><Channel/></Controller>";
  std::vector<char> buf(text.begin(), text.end());
  SimpleXmlParser parser(buf.data(), buf.size());
  std::vector<std::string> seen;
  while (parser.parseNext()) {
    // The Channel element and the closing tag give events without an attribute, which are skipped
    // here.
    if (parser.attrName) seen.push_back(std::string(parser.attrName) + "=" + str(parser.attrValue));
  }
  EXPECT_EQ(seen, (V{"a=1", "b=2", "flag=(null)", "c=3"}));
}

TEST(SimpleXmlParser, InvalidateAndDetached) {
  SimpleXmlParser detached;
  EXPECT_FALSE(detached.parseNext());
  std::string text = "<A/><B/>";
  SimpleXmlParser parser(&text[0], text.size());
  ASSERT_TRUE(parser.parseNext());
  // <B/> is still unread at this point, so the false answer below comes from invalidate() and not
  // from the end of the text.
  parser.invalidate();
  EXPECT_FALSE(parser.parseNext());
  EXPECT_EQ(parser.elementName, nullptr);
}

TEST(SimpleXmlParser, NumericValues) {
  struct Case {
    // Conversion stops at the first character that does not fit: 42abc gives 42, and 2.5 gives 2
    // as an integer. The integer getters take 0x as a hex prefix but not 0X, so 0X1F gives 0 there
    // and 31 as a double. For -7 the unsigned getters give the wrapped value.
    std::string value;  // "" means no value
    unsigned long ul;
    long l;
    double d;
  } cases[] = {
      {"0x1F", 31, 31, 31.0},  {"0X1F", 0, 0, 31.0}, {"42abc", 42, 42, 42.0}, {"", 0, 0, 0.0},
      {" -7", static_cast<unsigned long>(-7), -7, -7.0},  {"2.5", 2, 2, 2.5},
  };
  for (const Case& c : cases) {
    // An empty value in the table becomes an attribute with no value at all, so the getters meet a
    // null attrValue and must answer 0.
    std::string text = c.value.empty() ? "<A v/>" : "<A v='" + c.value + "'/>";
    SimpleXmlParser parser(&text[0], text.size());
    ASSERT_TRUE(parser.parseNext());
    EXPECT_EQ(parser.getULONG(), c.ul) << c.value;
    EXPECT_EQ(parser.getLONG(), c.l) << c.value;
    EXPECT_EQ(parser.getULONGLONG(), static_cast<unsigned long long>(c.ul)) << c.value;
    EXPECT_EQ(parser.getLONGLONG(), static_cast<long long>(c.l)) << c.value;
    EXPECT_DOUBLE_EQ(parser.getDOUBLE(), c.d) << c.value;
  }
}

TEST(SimpleXmlParser, DeepNestingAndLargeTextUseNoExtraMemory) {
  std::string deep;
  // None of the 100000 elements is ever closed, so the nesting grows with each one and the parser
  // sees no end tag.
  for (int i = 0; i < 100000; ++i) deep += "<e>";
  SimpleXmlParser parser(&deep[0], deep.size());
  unsigned long starts = 0;
  while (parser.parseNext()) starts += (parser.eventFlags & 1);
  EXPECT_EQ(starts, 100000u);

  // 100 MiB that begin with <A v=" and never close the quote. The parser has to search to the end
  // of the buffer, report the attribute with a null value and then stop, just as it does for the
  // short cut texts.
  std::string big(100u << 20, 'x');
  big[0] = '<';
  big[1] = 'A';
  big[2] = ' ';
  big[3] = 'v';
  big[4] = '=';
  big[5] = '"';
  SimpleXmlParser bigParser(&big[0], big.size());
  ASSERT_TRUE(bigParser.parseNext());
  EXPECT_EQ(bigParser.attrValue, nullptr);
  EXPECT_FALSE(bigParser.parseNext());
}
