// The catalogue and settings reader over one user-edited fixture: the line
// grammar, phrase and placeholder substitution with their quirks, and files
// that are missing, damaged or cyclic.
#include <gtest/gtest.h>

#include "CIM_Providers/monitor/NLSParser.h"
#include "CIM_Providers/monitor/StringTokenizer.h"
#include "MonitorTestSupport.h"

namespace monitortest {
namespace {

using CIM_NS::NLSParser;
using CIM_NS::StringTokenizer;

const char kCatalogue[] =
    "# a = comment\n"
    " # x = not a comment\n"
    "a = b=c\n"
    "empty =\n"
    "nrm.debugMask = 1\n"
    "spaced\tvalue with tab = v\n"
    "twice = first\n"
    "twice = second\n"
    "noequals value\n"
    "noequals = 2\n"
    "bare\n"
    "bare = later\n"
    "trail =  a \t \n"
    "p1 = one \n"
    "p2 = two\n"
    "nested = [%p1%]\n"
    "phrases = %p1% %p2%\n"
    "glued = %p1%%p2%\n"
    "percent = 100% done %p2%\n"
    "args = {0} and {1}\n"
    "skip = {9}{0}\n"
    "twodigit = {12}\n"
    "nondigit = {x}!\n"
    "open = value {\n"
    "withphrase = %p1%{0}\n"
    "badphrase = x %bare% y\n"
    "loop = %loop% again\n"
    "pingpong = %pong%\n"
    "pong = %pingpong% x\n"
    "last = no newline";

class NLSParserTest : public ::testing::Test {
 protected:
  NLSParserTest() {
    writeFile(root_.install("RaidNLS.properties"), kCatalogue);
    parser_.resetParser(root_.install("RaidNLS.properties"));
  }
  MonitorRoot root_;
  NLSParser parser_;
};

TEST_F(NLSParserTest, LookupFollowsTheLineGrammar) {
  struct Case {
    const char* key;
    const char* value;
  } cases[] = {
      {"#", ""},                       // comment lines are skipped
      {"a", "b=c"},                    // after the first "=", further "=" kept
      {"empty", ""},                   // "=" with nothing after it
      {"nrm.debugMask", "1"},          // exact key
      {"nrm.debug", ""},               // a prefix of another key is no match
      {"spaced", "v"},                 // key ends at a tab; value after the first "="
      {"twice", "first"},              // first entry wins
      {"noequals", ""},                // the first line without "=" ends the lookup
      {"bare", ""},                    // a line that is exactly the key ends it too
      {"trail", "a "},                 // trim quirk: blank, tab, blank leaves one blank
      {"last", "no newline"},          // last line without newline
      {"missing", ""},
      {"phrases", "%p1% %p2%"},        // no substitution without arguments
  };
  for (const Case& c : cases) EXPECT_EQ(parser_.get(c.key), c.value) << c.key;
}

TEST_F(NLSParserTest, SubstitutionFollowsThePhraseAndPlaceholderRules) {
  struct Case {
    const char* key;
    std::vector<std::string> args;
    const char* result;
  } cases[] = {
      {"phrases", {}, "one two"},                 // phrases at start and after a blank
      {"glued", {}, "one%p2%"},                   // "%" after a letter is text
      {"percent", {}, "100% done two"},           // "100%" is text
      {"nested", {}, "[%p1%]"},                   // "%" after "[" opens nothing
      {"args", {"A"}, "A and "},                  // out-of-range placeholder vanishes
      {"args", {"A", "B"}, "A and B"},
      {"skip", {"A"}, "{0}"},                     // the character after a removed {9} is skipped
      {"twodigit", {}, "}"},                      // three characters removed, argument 12 missing
      {"nondigit", {"A", "B"}, "A!"},             // "{x}" removes three characters, inserts argument 0
      {"open", {"A"}, ""},                        // trailing "{" empties the result
      {"withphrase", {"Z"}, "oneZ"},              // phrase values take placeholders
      {"args", {"{1}", "B"}, "{1} and B"},        // inserted arguments are not searched again
      {"badphrase", {}, ""},                      // a phrase name met as a bare key line
      {"missing", {"A"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(parser_.get(c.key, c.args), c.result) << c.key;
  EXPECT_EQ(parser_.get("open"), "value {");
  EXPECT_EQ(parser_.get("args", std::vector<int>{-5, 12}), "-5 and 12");
}

TEST_F(NLSParserTest, PhraseCyclesStopAtTheDepthBound) {
  // Each level of the self-reference adds " again"; the reference inside the
  // deepest value stays as written.
  std::string expected = "%loop%";
  for (int level = 0; level <= NLSParser::kMaxPhraseDepth; ++level) expected += " again";
  EXPECT_EQ(parser_.get("loop", std::vector<std::string>{}), expected);
  const std::string pingPong = parser_.get("pingpong", std::vector<std::string>{});
  EXPECT_LE(pingPong.size(), NLSParser::kMaxExpandedSize);
  EXPECT_NE(pingPong.find(" x"), std::string::npos);
}

TEST_F(NLSParserTest, PhraseExpansionStopsAtTheSizeBound) {
  // The second quarter would take the text past 64 KiB: expansion stops there.
  const std::string piece(16 * 1024, 'x');
  writeFile(root_.install("big.properties"),
            "big = %half% %half%\nhalf = %quarter% %quarter%\nquarter = " + piece + " " + piece + "\n");
  NLSParser big(root_.install("big.properties"));
  const std::string text = big.get("big", std::vector<std::string>{});
  EXPECT_LE(text.size(), NLSParser::kMaxExpandedSize);
  EXPECT_EQ(text.compare(0, piece.size(), piece), 0);
}

TEST_F(NLSParserTest, PhraseExpansionStopsAfterItsLookupBound) {
  // Ten empty phrases per level, five levels deep: 111,110 lookups unbounded.
  std::string catalogue;
  for (char level = 'a'; level < 'f'; ++level) {
    catalogue += std::string(1, level) + " =";
    for (int i = 0; i < 10; ++i) catalogue += std::string(" %") + static_cast<char>(level + 1) + "%";
    catalogue += "\n";
  }
  catalogue += "f = \n";
  writeFile(root_.install("wide.properties"), catalogue);
  NLSParser wide(root_.install("wide.properties"));
  const std::string text = wide.get("a", std::vector<std::string>{});
  EXPECT_NE(text.find("%"), std::string::npos);  // the phrases past the bound stay as written
  EXPECT_EQ(text.find_first_not_of(" %abcdef"), std::string::npos);
}

TEST_F(NLSParserTest, DamagedFilesGiveValuesOrTheEmptyText) {
  writeFile(root_.install("crlf.conf"), "key = value\r\nother = 2\r\n");
  NLSParser crlf(root_.install("crlf.conf"));
  EXPECT_EQ(crlf.get("key"), "value\r");  // the carriage return belongs to the line

  const std::string longValue(1024 * 1024, 'v');
  std::string binary("\0\xff\x01=\n", 5);
  writeFile(root_.install("odd.conf"), binary + "long = " + longValue + "\nafter = 1\n");
  NLSParser odd(root_.install("odd.conf"));
  EXPECT_EQ(odd.get("long"), longValue);
  EXPECT_EQ(odd.get("after"), "1");

  NLSParser none;
  EXPECT_EQ(none.get("key"), "");
}

TEST_F(NLSParserTest, AMissingFileIsFoundOnceItExists) {
  const std::string path = root_.install("later.conf");
  NLSParser parser(path);
  EXPECT_EQ(parser.get("key"), "");
  writeFile(path, "key = 7\n");
  EXPECT_EQ(parser.get("key"), "7");
}

TEST(NLSParserHelpers, TrimItoaAndTokenizer) {
  struct TrimCase {
    const char* text;
    const char* trimmed;
    const char* argumentAfter;
  } trims[] = {
      {"  a  ", "a", "  a"},
      {"a \t ", "a ", "a \t"},
      {"\t a", "a", "\t a"},
      {" \t \t ", "", " \t \t"},
      {"a\r ", "a\r", "a\r"},
  };
  for (const TrimCase& c : trims) {
    std::string text = c.text;
    EXPECT_EQ(NLSParser::trim(text), c.trimmed) << c.text;
    EXPECT_EQ(text, c.argumentAfter) << c.text;
  }

  struct NumberCase {
    long value;
    int base;
    const char* text;
  } numbers[] = {{0, 10, "0"},     {255, 16, "ff"},  {-255, 16, "ff"}, {-5, 10, "-5"},
                 {7, 1, ""},       {7, 17, ""},      {5, 2, "101"},    {-2147483648L, 10, "-2147483648"}};
  for (const NumberCase& c : numbers) {
    EXPECT_EQ(NLSParser::ltoa(c.value, c.base), c.text) << c.value;
    EXPECT_EQ(NLSParser::itoa(static_cast<int>(c.value), c.base), c.text) << c.value;
  }
  EXPECT_EQ(NLSParser::ltoa(-9223372036854775807L - 1, 10), "-9223372036854775808");

  struct TokenCase {
    const char* delimiter;
    std::vector<std::string> tokens;
  } splits[] = {{",", {"a", "b"}}, {",,", {"a", "b,"}}, {"", {}}, {";", {"a,,b,"}}};
  for (const TokenCase& c : splits) {
    StringTokenizer tokenizer("a,,b,", c.delimiter);
    EXPECT_EQ(tokenizer.countTokens(), static_cast<int>(c.tokens.size()));
    std::vector<std::string> got;
    while (tokenizer.hasMoreTokens()) got.push_back(tokenizer.nextToken());
    EXPECT_EQ(got, c.tokens) << c.delimiter;
    EXPECT_EQ(tokenizer.nextToken(), "");
  }
}

}  // namespace
}  // namespace monitortest
