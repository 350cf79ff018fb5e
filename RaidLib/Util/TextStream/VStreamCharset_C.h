#pragma once
// The character set of an output stream: how a character becomes bytes, and
// how the closing characters of a tag are taken off the end of the text.

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class VStream;

class VStreamCharset_C {
 public:
  // Writes the character; false when the set cannot hold it.
  virtual bool PutChar(VStream* stream, unsigned long ch) = 0;
  // Takes the closing "/>" or ">" off text of the given length; returns the
  // new length.
  virtual unsigned long PopEOT(VStream* stream, unsigned long length) = 0;
  virtual const char* Charset() const = 0;
  virtual ~VStreamCharset_C() = default;
};

STOR_NAMESPACE_END
