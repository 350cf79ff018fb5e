#pragma once
// The command-line fuzz targets read their input as words separated by zero
// bytes, the way a command line reaches a program.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Appends the input's words to `words` (an input of n zero bytes gives n + 1
// words, empty ones included).
inline void appendZeroSeparatedWords(const uint8_t* data, size_t size, std::vector<std::string>& words) {
  words.emplace_back();
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      words.emplace_back();
    } else {
      words.back() += static_cast<char>(data[i]);
    }
  }
}

// Pointers to the words, as an argv without its closing null.
inline std::vector<char*> argvOf(std::vector<std::string>& words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(&word[0]);
  return argv;
}
