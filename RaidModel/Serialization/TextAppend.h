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

// Counts n more bytes into the text and ends it behind them; where they go.
inline char* textPlaceBehind(char* buffer, uint64_t& strSize, uint64_t n) {
  char* at = buffer + strSize;
  strSize += n;
  buffer[strSize] = '\0';
  return at;
}
// textGrab's common case, inline for the writers' per-attribute path: the
// room when the present block already has it, else null (textGrab grows).
inline char* textRoomInPlace(char* buffer, uint64_t buffSize, uint64_t& strSize, uint64_t n) {
  if (buffSize == 0 || n >= buffSize || strSize + 2 + n >= buffSize) return nullptr;
  return textPlaceBehind(buffer, strSize, n);
}
void textAppend(const TextBlockRef& text, const char* bytes, uint64_t n);
// Releases the block (the writers' destructors).
void textRelease(const TextBlockRef& text);

STOR_NAMESPACE_END
