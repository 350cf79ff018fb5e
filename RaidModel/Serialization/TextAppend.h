#pragma once
// Growing the NUL-terminated text block of the XML and CSV writers (both keep
// the same fields in their own declared order, so the logic works on them by
// reference). The caller's pointer variable always points at the current
// block; growth is 512 bytes at first, then doubling up to 65,536, then 65,536
// at a time. A failed allocation drops the piece and is remembered, so a
// caller never hands out a truncated text as complete.
// The largest released block of 128 KiB or more is kept for the next large
// text, so that it is written into memory already mapped.

#include <cstdint>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

struct TextBlockRef {
  char*& pBuffer;
  char** ppBufferOut;
  uint64_t& buffSize;
  uint64_t& strSize;
  bool& allocationFailed;
};

// Room for n more bytes behind the text, already counted in the length and
// followed by the NUL; null when the block could not be grown.
char* textGrab(const TextBlockRef& text, uint64_t n);
void textAppend(const TextBlockRef& text, const char* bytes, uint64_t n);
// Releases the block (the writers' destructors).
void textRelease(const TextBlockRef& text);

STOR_NAMESPACE_END
