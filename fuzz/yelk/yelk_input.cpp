// Drives brannet's command-line parsers with arbitrary words and checks each
// answer against a plain reading of the word: a number parser gives the value
// of an all-digit word within its type, and the invalid marker for anything
// else; trimming leaves no blank at either end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz/FuzzCommandWords.h"
#include "yelk_zelt/InputParsing.h"

namespace {

void check(bool holds) {
  if (!holds) std::abort();
}

// The value of a word of digits of `base`, or -1 when it is not one or
// exceeds `max`.
long long expectedValue(const std::string& word, int base, unsigned long long max) {
  if (word.empty()) return -1;
  unsigned long long value = 0;
  for (char c : word) {
    int digit = -1;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    if (digit < 0) return -1;
    value = value * base + digit;
    if (value > max) return -1;
  }
  return static_cast<long long>(value);
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n'; }

void checkWord(std::string word) {
  long long decimal = expectedValue(word, 10, 0x7FFFFFFF);
  check(ascii2int(word.c_str()) == (decimal < 0 ? YELK_INVALID_NUMBER : decimal));
  long long wide = expectedValue(word, 10, 0xFFFFFFFF);
  check(ascii2uint(word.c_str()) == (wide < 0 ? 0x80000000u : static_cast<unsigned>(wide)));
  long long hex = expectedValue(word, 16, 0x7FFFFFFF);
  check(asciiHex2int(word.c_str()) == (hex < 0 ? YELK_INVALID_NUMBER : hex));

  int name = checkNameRange(word.c_str());
  check(name == 1 || name == YELK_INVALID_NUMBER);

  std::string trimmed = word;
  trim(&trimmed[0]);
  trimmed.resize(std::strlen(trimmed.c_str()));
  check(trimmed.empty() || (!isBlank(trimmed.front()) && !isBlank(trimmed.back())));
  check(word.find(trimmed) != std::string::npos);

  std::string upper = word;
  toUpper(&upper[0]);
  toLower(&upper[0]);
  std::string lower = word;
  check(upper == toLower(&lower[0]));
}

}  // namespace

// The input is a list of words separated by zero bytes, as a command line
// reaches the program.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> words;
  appendZeroSeparatedWords(data, size, words);

  for (const std::string& word : words) checkWord(word);

  std::vector<char*> argv = argvOf(words);
  unsigned channel = 0, device = 0;
  int used = getnextdevice(static_cast<int>(argv.size()), argv.data(), channel, device);
  check(used == 1 || used == 2 || used == -1 || used == -2);
  return 0;
}
