/*
 * Turns command line words into numbers and checks or tidies names by fixed ASCII ranges, so the
 * locale has no influence. The number parsers share parseDigits, which takes a whole word or
 * refuses it, and differ in base, digit test and upper limit. getnextdevice builds on ascii2int to
 * read a channel and device pair.
 */
#include "yelk_zelt/InputParsing.h"

#include <cstdint>
#include <cstring>

namespace {

int decimalDigit(char c) { return c >= '0' && c <= '9' ? c - '0' : YELK_INVALID_NUMBER; }

// Reads the whole word as digits of `base` into `value`, refusing an empty
// word, any other character and a value above `max`.
template <typename DigitFn>
bool parseDigits(const char* number, unsigned base, uint64_t max, DigitFn digitOf, uint64_t& value) {
  if (number == nullptr || *number == '\0') return false;
  value = 0;
  for (const char* p = number; *p != '\0'; ++p) {
    int digit = digitOf(*p);
    if (digit == YELK_INVALID_NUMBER) return false;
    // This cannot wrap: value is at most max before each step, and the largest max used is
    // UINT_MAX, so the product fits easily in 64 bits. For ascii2int, "2147483648" is refused at
    // its last digit, where 214748364 * 10 + 8 exceeds 2147483647.
    value = value * base + static_cast<unsigned>(digit);
    if (value > max) return false;
  }
  return true;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }
bool isAsciiLetterOrDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

int parseHexChar(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return YELK_INVALID_NUMBER;
}

int asciiHex2int(const char* number) {
  uint64_t value = 0;
  if (!parseDigits(number, 16, INT_MAX, parseHexChar, value)) return YELK_INVALID_NUMBER;
  return static_cast<int>(value);
}

int ascii2int(const char* number) {
  uint64_t value = 0;
  if (!parseDigits(number, 10, INT_MAX, decimalDigit, value)) return YELK_INVALID_NUMBER;
  return static_cast<int>(value);
}

unsigned int ascii2uint(const char* number) {
  uint64_t value = 0;
  if (!parseDigits(number, 10, UINT_MAX, decimalDigit, value)) return static_cast<unsigned int>(YELK_INVALID_NUMBER);
  return static_cast<unsigned int>(value);
}

int isLegal(char c) {
  // Bytes from 0x80 up are negative as char and fall below 0x20.
  return static_cast<signed char>(c) >= 0x20 && c != 0x7F;
}

int checkNameRange(const char* str) {
  if (str == nullptr) return YELK_INVALID_NUMBER;
  if (*str == '\0') return 1;
  // Only the first character has to be a letter or digit: "a-b" passes, "-a" does not.
  if (!isAsciiLetterOrDigit(*str)) return YELK_INVALID_NUMBER;
  for (const char* p = str; *p != '\0'; ++p) {
    if (!isLegal(*p)) return YELK_INVALID_NUMBER;
  }
  return 1;
}

void trim(char* source) {
  if (source == nullptr) return;
  size_t lead = 0;
  while (isBlank(source[lead])) ++lead;
  size_t length = std::strlen(source + lead);
  // The regions overlap, hence memmove, and length + 1 takes the closing zero along. For "  ab "
  // lead is 2 and length 3; the loop below then cuts length to 2, leaving "ab".
  std::memmove(source, source + lead, length + 1);
  while (length > 0 && isBlank(source[length - 1])) --length;
  source[length] = '\0';
}

void toUpper(char* str) {
  for (char* p = str; p != nullptr && *p != '\0'; ++p) {
    if (*p >= 'a' && *p <= 'z') *p = static_cast<char>(*p - 'a' + 'A');
  }
}

char* toLower(char* str) {
  for (char* p = str; p != nullptr && *p != '\0'; ++p) {
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  }
  return str;
}

int getnextdevice(int count, char** numlist, unsigned int& channel, unsigned int& device) {
  if (count < 1 || numlist == nullptr || numlist[0] == nullptr) return -2;
  // Only the first comma splits the word: "2,5" gives channel 2 and device 5, while "1,2,3" leaves
  // "2,3" as the device word and answers -1.
  char* comma = std::strchr(numlist[0], ',');
  const char* channelWord = numlist[0];
  const char* deviceWord = nullptr;
  int used = 1;
  if (comma != nullptr) {
    *comma = '\0';
    deviceWord = comma + 1;
  } else {
    if (count < 2 || numlist[1] == nullptr) return -2;
    deviceWord = numlist[1];
    used = 2;
  }
  int value = ascii2int(channelWord);
  // Stored before the test, so a refused channel leaves the invalid marker in channel and device
  // untouched. With "4,x" channel is 4, device holds the marker and the answer is -1.
  channel = static_cast<unsigned int>(value);
  if (value == YELK_INVALID_NUMBER) return -1;
  value = ascii2int(deviceWord);
  device = static_cast<unsigned int>(value);
  if (value == YELK_INVALID_NUMBER) return -1;
  return used;
}
