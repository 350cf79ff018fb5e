#pragma once
// Raised by SimpleXmlParser for markup it cannot read: a "/" inside a tag that
// is not followed by ">", or an attribute value without an opening quote.

#include <cstdint>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class SimpleXmlException {
 public:
  SimpleXmlException(char badCharIN, uint64_t offsetIN) : badChar(badCharIN), offset(offsetIN) {}

  char badChar;     // the offending byte
  uint64_t offset;  // its position from the start of the parsed buffer
};

STOR_NAMESPACE_END
