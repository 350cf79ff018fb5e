#pragma once
// Fills a fixed-size text field of a record as the driver's callers do: the
// text, then zeros to the end; a text as long as the field or longer fills
// it with no terminator (the case a test of the field's bound sends).
#include <algorithm>
#include <cstddef>
#include <cstring>

namespace testsupport {

template <size_t N>
void fillField(char (&field)[N], const char* text) {
  std::memset(field, 0, N);
  std::memcpy(field, text, std::min(std::strlen(text), N));
}

}  // namespace testsupport
