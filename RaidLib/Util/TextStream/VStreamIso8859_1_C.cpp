/*
 * Writes each character code up to 255 as one byte and refuses larger ones, so that
 * VStream::PutChar can turn to the encoding and then the replacement character.
 */
#include "RaidLib/Util/TextStream/VStreamIso8859_1_C.h"

#include "RaidLib/Util/TextStream/VStream.h"

STOR_NAMESPACE_BEGIN

bool VStreamIso8859_1_C::PutChar(VStream* stream, unsigned long ch) {
  if (ch > 255) return false;
  stream->PutByte(static_cast<char>(ch));
  return true;
}

unsigned long VStreamIso8859_1_C::PopEOT(VStream* stream, unsigned long length) {
  if (length == 0 || length > stream->size || stream->data[length - 1] != '>') return length;
  stream->data[--length] = '\0';
  // PushEOT reads these bits to restore what was taken off.
  stream->state |= VStream::poppedGreaterThan;
  if (length == 0 || stream->data[length - 1] != '/') return length;
  stream->data[--length] = '\0';
  stream->state |= VStream::poppedSlash;
  return length;
}

STOR_NAMESPACE_END
