/*
 * Converts between bytes and padded Base64 text, reporting 0 for success, 1 for unusable text, 2
 * for a null pointer and 3 for a buffer that is too small. A decoding caller can size its buffer
 * with getDataLength; b64Decode repeats that check and validates the whole text before it writes a
 * byte. Encoding appends to the string it is given.
 */
#include "CIM_Providers/framework/values/Base64.h"

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The 6-bit value of an alphabet character, -1 for '=' and -2 for any other.
int valueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  if (c == '=') return -1;
  return -2;
}

// Padding may stand only at the end: the last character, or the last two.
bool isBase64Text(const std::string& text) {
  size_t size = text.size();
  for (size_t i = 0; i < size; ++i) {
    int v = valueOf(text[i]);
    if (v == -2) return false;
    if (v != -1) continue;
    bool last = i == size - 1;
    bool secondLast = i == size - 2 && text[size - 1] == '=';
    if (!last && !secondLast) return false;
  }
  return true;
}

}  // namespace

// The length counts padding as data: "QQ==" gives 3 although it carries one byte. On failure
// length is left unchanged.
int getDataLength(const std::string& text, uint32_t& length) {
  if (text.size() % 4 != 0 || text.size() / 4 * 3 > UINT32_MAX) return 1;
  length = static_cast<uint32_t>(text.size() / 4 * 3);
  return 0;
}

int b64Encode(const unsigned char* data, const uint32_t& length, std::string& text) {
  if (data == nullptr) return 2;
  text.reserve(text.size() + (static_cast<size_t>(length) + 2) / 3 * 4);
  for (uint32_t i = 0; i < length; i += 3) {
    uint32_t left = length - i;
    uint32_t group = static_cast<uint32_t>(data[i]) << 16;
    if (left > 1) group |= static_cast<uint32_t>(data[i + 1]) << 8;
    if (left > 2) group |= data[i + 2];
    text += kAlphabet[(group >> 18) & 0x3F];
    text += kAlphabet[(group >> 12) & 0x3F];
    // A missing input byte becomes '=': the single byte 0x41 makes the group 0x410000 and the text
    // "QQ==".
    text += left > 1 ? kAlphabet[(group >> 6) & 0x3F] : '=';
    text += left > 2 ? kAlphabet[group & 0x3F] : '=';
  }
  return 0;
}

int b64Decode(const std::string& text, unsigned char* buffer, uint32_t capacity) {
  if (buffer == nullptr) return 2;
  uint32_t length = 0;
  if (getDataLength(text, length) != 0 || !isBase64Text(text)) return 1;
  // Each group writes three bytes, padded or not, so the capacity must cover the full padded
  // length.
  if (length > capacity) return 3;
  for (size_t i = 0, out = 0; i < text.size(); i += 4, out += 3) {
    uint32_t group = 0;
    for (size_t k = 0; k < 4; ++k) {
      int v = valueOf(text[i + k]);
      // Padding adds zero bits: "QUI=" decodes to 0x41, 0x42 and a trailing 0x00.
      group = (group << 6) | static_cast<uint32_t>(v < 0 ? 0 : v);
    }
    buffer[out] = static_cast<unsigned char>(group >> 16);
    buffer[out + 1] = static_cast<unsigned char>(group >> 8);
    buffer[out + 2] = static_cast<unsigned char>(group);
  }
  return 0;
}
