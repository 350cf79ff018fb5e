#pragma once
// Decimal digits of integers without the cost of a format parser: the writers
// format several hundred thousand values per configuration.

#include <cstdint>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// Writes the digits of value (with a leading '-' when negative) ending at
// end (exclusive) and returns where they start. 21 bytes always suffice.
inline char* unsignedDigits(unsigned long long value, char* end) {
  char* p = end;
  do {
    *--p = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  return p;
}

inline char* signedDigits(long long value, char* end) {
  const unsigned long long magnitude =
      value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
  char* p = unsignedDigits(magnitude, end);
  if (value < 0) *--p = '-';
  return p;
}

STOR_NAMESPACE_END
