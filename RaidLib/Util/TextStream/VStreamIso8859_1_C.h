/*
 * Gives each character code up to 255 the byte of equal value and leaves larger codes to the
 * stream's fallbacks.
 */
#pragma once
// One byte per character, characters 0-255.

#include "RaidLib/Util/TextStream/VStreamCharset_C.h"

STOR_NAMESPACE_BEGIN

class VStreamIso8859_1_C : public VStreamCharset_C {
 public:
  bool PutChar(VStream* stream, unsigned long ch) override;
  unsigned long PopEOT(VStream* stream, unsigned long length) override;
  const char* Charset() const override { return "iso-8859-1"; }
};

STOR_NAMESPACE_END
