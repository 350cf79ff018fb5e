// The strict number and name parsers of the command line.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "yelk_zelt/InputParsing.h"

namespace {

constexpr int kInvalid = YELK_INVALID_NUMBER;
// What ascii2uint gives for a refused word. It is also the number 2147483648, so a caller cannot
// tell that input from an error.
constexpr unsigned kInvalidUnsigned = 0x80000000u;

// Both parsers get the same words but differ in range: 4294967295 is valid as unsigned and refused
// as int. Leading zeros are allowed; signs, blanks and prefixes are not.
TEST(InputParsing, DecimalNumbers) {
  struct Case {
    const char* word;
    int asInt;
    unsigned asUnsigned;
  } cases[] = {
      {"12", 12, 12},
      {"0", 0, 0},
      {"00012", 12, 12},
      {"2147483647", INT_MAX, 2147483647u},
      {"2147483648", kInvalid, kInvalidUnsigned},  // the marker itself
      {"4294967295", kInvalid, UINT_MAX},
      {"4294967296", kInvalid, kInvalidUnsigned},  // never wraps to 0
      {"99999999999999999999", kInvalid, kInvalidUnsigned},
      {"", kInvalid, kInvalidUnsigned},
      {"-1", kInvalid, kInvalidUnsigned},
      {"+1", kInvalid, kInvalidUnsigned},
      {" 1", kInvalid, kInvalidUnsigned},
      {"1 ", kInvalid, kInvalidUnsigned},
      {"1.5", kInvalid, kInvalidUnsigned},
      {"0x10", kInvalid, kInvalidUnsigned},
      {"1a", kInvalid, kInvalidUnsigned},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ascii2int(c.word), c.asInt) << '"' << c.word << '"';
    EXPECT_EQ(ascii2uint(c.word), c.asUnsigned) << '"' << c.word << '"';
  }
}

// Letters count in either case, but a "0x" prefix is refused. 7FFFFFFF is the largest value
// accepted, and 80000000 is the first one past the range of int.
TEST(InputParsing, HexadecimalNumbers) {
  struct Case {
    const char* word;
    int value;
  } cases[] = {
      {"fF", 255},       {"0", 0},          {"7FFFFFFF", INT_MAX}, {"80000000", kInvalid},
      {"FFFFFFFF", kInvalid}, {"100000000", kInvalid}, {"0x10", kInvalid}, {"", kInvalid},
      {"g", kInvalid},   {"-1", kInvalid},  {" a", kInvalid},
  };
  for (const Case& c : cases) EXPECT_EQ(asciiHex2int(c.word), c.value) << '"' << c.word << '"';

  const std::string digits = "0123456789ABCDEFabcdef";
  // The first 16 characters stand at their own value. The lower-case letters follow at 16 to 21,
  // so subtracting 6 gives 10 to 15: 'a' at 16 is 10 and 'f' at 21 is 15.
  for (size_t i = 0; i < digits.size(); ++i)
    EXPECT_EQ(parseHexChar(digits[i]), i < 16 ? static_cast<int>(i) : static_cast<int>(i) - 6) << digits[i];
  // The null character and 0xff cover bytes far from the digits; the second is negative where char
  // is signed.
  for (char c : {'g', 'G', ' ', 'x', '\0', '\xff'}) EXPECT_EQ(parseHexChar(c), kInvalid) << int(c);
}

TEST(InputParsing, NamesOfLegalCharacters) {
  struct Case {
    char c;
    int legal;
  } characters[] = {{' ', 1}, {'~', 1}, {'A', 1}, {'\x1f', 0}, {'\t', 0}, {'\x7f', 0}, {'\x80', 0}, {'\xff', 0}};
  // Both sides are reduced to true or false, because a character check may return any nonzero
  // value for yes.
  for (const Case& c : characters) EXPECT_EQ(isLegal(c.c) != 0, c.legal != 0) << int(c.c);

  // A blank is legal inside a name but not as its first character, where a digit is allowed. The
  // empty name passes, so callers must check the length themselves.
  struct Name {
    const char* name;
    int result;
  } names[] = {
      {"Pool 1", 1},        {"1st", 1},            {"", 1},
      {"_pool", kInvalid},  {" Pool", kInvalid},   {"Pool\t1", kInvalid},
      {"Pool\x7f", kInvalid}, {"P\xc3\xb6ol", kInvalid}, {"-x", kInvalid},
  };
  for (const Name& n : names) EXPECT_EQ(checkNameRange(n.name), n.result) << '"' << n.name << '"';
}

TEST(InputParsing, TrimAndLetterCase) {
  struct Case {
    const char* text;
    const char* trimmed;
  } cases[] = {
      {"  a b \n", "a b"}, {"\t\na", "a"}, {"a\t", "a"}, {"   ", ""}, {"", ""}, {"a", "a"}, {" a  b ", "a  b"},
  };
  for (const Case& c : cases) {
    // trim changes the text in place, so it needs a writable copy and not the literal of the
    // table.
    std::string text = c.text;
    trim(&text[0]);
    // The std::string keeps its old size after the change, so only the text up to the first null
    // character is compared.
    EXPECT_STREQ(text.c_str(), c.trimmed) << '"' << c.text << '"';
  }

  // Bytes outside ASCII must stay as they are: 0xe4 and 0xc4 are the two cases of one letter in
  // Latin-1, yet neither is converted.
  std::string upper = "abcXYZ09-_\xe4";
  toUpper(&upper[0]);
  EXPECT_EQ(upper, "ABCXYZ09-_\xe4");
  std::string lower = "ABCxyz09-_\xc4";
  EXPECT_EQ(toLower(&lower[0]), &lower[0]);
  EXPECT_EQ(lower, "abcxyz09-_\xc4");
}

TEST(InputParsing, ChannelAndDevicePairs) {
  struct Case {
    std::vector<std::string> words;
    int count;
    // Above 0, the number of words used up: 1 for "2,5" and 2 for "2" "5". -2 means too few words
    // and -1 a bad number.
    int result;
    // With too few words both outputs keep 77. A bad channel stops the parsing before the device
    // is written, so "x" "5" leaves the device at 77, while a bad device leaves the channel
    // already set.
    unsigned channel, device;  // the outputs after the call (start values 77)
  } cases[] = {
      {{"2,5"}, 1, 1, 2, 5},
      {{"2", "5"}, 2, 2, 2, 5},
      {{"2,5", "9"}, 2, 1, 2, 5},
      {{"2"}, 1, -2, 77, 77},
      {{}, 0, -2, 77, 77},
      {{"x", "5"}, 2, -1, kInvalidUnsigned, 77},
      {{"2", "-5"}, 2, -1, 2, kInvalidUnsigned},
      {{"2,x"}, 1, -1, 2, kInvalidUnsigned},
      {{"2,"}, 1, -1, 2, kInvalidUnsigned},
      {{",5"}, 1, -1, kInvalidUnsigned, 77},
      {{"4294967296,1"}, 1, -1, kInvalidUnsigned, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words.empty() ? std::string("no words") : c.words[0]);
    // The argument array needs writable text. The pointers into these strings are taken once the
    // vector is complete, as adding words later could move them.
    std::vector<std::string> words = c.words;
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(&w[0]);
    // Ends the array with a null pointer, as the arguments of main do; it is not part of the count
    // passed.
    argv.push_back(nullptr);
    unsigned channel = 77, device = 77;
    EXPECT_EQ(getnextdevice(c.count, argv.data(), channel, device), c.result);
    EXPECT_EQ(channel, c.channel);
    EXPECT_EQ(device, c.device);
  }
}

}  // namespace
