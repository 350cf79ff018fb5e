#pragma once
// The encoding of an output stream: a second chance for characters that the
// character set refuses.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class VStream;

class VStreamEncoding_C {
 public:
  // Writes the character in some other form; false when not handled.
  virtual bool PutOutOfRangeChar(VStream* stream, unsigned long ch) = 0;
  virtual const char* Encoding() const = 0;
  virtual ~VStreamEncoding_C() = default;
};

STOR_NAMESPACE_END
