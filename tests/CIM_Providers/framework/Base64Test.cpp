#include "CIM_Providers/framework/values/Base64.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {
// Stops at the first zero byte, so it suits only data without one.
std::vector<unsigned char> bytes(const char* text) { return std::vector<unsigned char>(text, text + strlen(text)); }
}  // namespace

TEST(Base64, EncodeAppendsPaddedText) {
  const struct {
    const char* data;
    const char* text;
  } cases[] = {{"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe", "//4="}};
  for (const auto& c : cases) {
    // The prefix must survive, as the encoder appends to the string.
    std::string text = "head:";
    const uint32_t length = static_cast<uint32_t>(strlen(c.data));
    EXPECT_EQ(b64Encode(reinterpret_cast<const unsigned char*>(c.data), length, text), 0);
    EXPECT_EQ(text, std::string("head:") + c.text) << c.data;
  }
  std::string text;
  const uint32_t none = 0;
  // Null data is refused even with length 0.
  EXPECT_EQ(b64Encode(nullptr, none, text), 2);
}

TEST(Base64, DataLengthCountsThreeBytesPerGroup) {
  const struct {
    size_t characters;
    int result;
    uint32_t length;
  } cases[] = {{0, 0, 0}, {4, 0, 3}, {8, 0, 6}, {7, 1, 77}, {6, 1, 77}, {1, 1, 77}};
  for (const auto& c : cases) {
    // 77 is a marker that must still be there after a refusal. Eight characters are two groups, so
    // 8 / 4 * 3 = 6.
    uint32_t length = 77;
    EXPECT_EQ(getDataLength(std::string(c.characters, 'A'), length), c.result) << c.characters;
    EXPECT_EQ(length, c.length) << c.characters;
  }
}

TEST(Base64, DecodeKeepsPaddingAsZeroBytes) {
  const struct {
    const char* text;
    std::vector<unsigned char> data;
  } cases[] = {
      {"", {}},
      {"Zg==", {'f', 0, 0}},
      {"Zm8=", {'f', 'o', 0}},
      {"Zm9vYmFy", bytes("foobar")},
      {"//4=", {0xff, 0xfe, 0}},
  };
  for (const auto& c : cases) {
    // One guard byte more than needed, which also keeps data() from being null for the empty text.
    std::vector<unsigned char> buffer(c.data.size() + 1, 0xAA);
    EXPECT_EQ(b64Decode(c.text, buffer.data(), static_cast<uint32_t>(c.data.size())), 0) << c.text;
    EXPECT_EQ(std::vector<unsigned char>(buffer.begin(), buffer.end() - 1), c.data) << c.text;
    EXPECT_EQ(buffer.back(), 0xAA) << "nothing written past the decoded length";
  }
}

TEST(Base64, DecodeRefusesBadTextAndShortBuffers) {
  // "Zg==" needs 3 bytes of room although it carries only one, because the padding is written too.
  const struct {
    const char* text;
    uint32_t capacity;
    int result;
  } cases[] = {
      {"Zm9vYm", 16, 1},   // length not a multiple of 4
      {"Zm9v YmF", 16, 1}, // blank
      {"Zm9v\nYmF", 16, 1},
      {"Zm[v", 16, 1},     // inside '+'..'z' but not in the alphabet
      {"Zm9vYmF\x80", 16, 1},
      {"Z=9v", 16, 1},     // padding before the end
      {"Zg==Zm9v", 16, 1},
      {"Z===", 16, 1},
      {"Zm9vYmFy", 5, 3},  // capacity below the decoded length
      {"Zg==", 2, 3},
  };
  for (const auto& c : cases) {
    unsigned char buffer[16];
    memset(buffer, 0xAA, sizeof buffer);
    EXPECT_EQ(b64Decode(c.text, buffer, c.capacity), c.result) << c.text;
    // Even a valid first group, as in "Zg==Zm9v", must not reach the buffer before the whole text
    // is accepted.
    for (unsigned char b : buffer) ASSERT_EQ(b, 0xAA) << "nothing written for " << c.text;
  }
  EXPECT_EQ(b64Decode("Zm9v", nullptr, 3), 2);
}

TEST(Base64, RoundTripAddsOneZeroBytePerPadding) {
  std::vector<unsigned char> data;
  for (int i = 0; i < 256; ++i) data.push_back(static_cast<unsigned char>(i * 7 + 3));
  for (size_t n = 0; n <= 10; ++n) {
    std::string text;
    const uint32_t length = static_cast<uint32_t>(n);
    ASSERT_EQ(b64Encode(data.data(), length, text), 0);
    uint32_t decoded = 0;
    ASSERT_EQ(getDataLength(text, decoded), 0);
    std::vector<unsigned char> out(decoded + 1);  // never an empty (null) buffer
    ASSERT_EQ(b64Decode(text, out.data(), decoded), 0);
    out.pop_back();
    std::vector<unsigned char> expected(data.begin(), data.begin() + n);
    // For n = 4 the text has 8 characters and decodes to 6 bytes: the four originals and two
    // zeros.
    expected.resize(decoded, 0);
    EXPECT_EQ(out, expected) << n;
  }
}
