#include "RaidLib/Util/TextStream/VStream.h"

#include <cstdint>
#include <cstring>

#include "RaidLib/Util/TextStream/VStreamIso8859_1_C.h"
#include "RaidLib/Util/TextStream/VStreamNopEncoding_C.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr unsigned long kFirstSize = 32;
constexpr unsigned long kPage = 4096;
// The largest buffer a stream asks for: the largest object size, less a page
// so that rounding up to whole pages cannot wrap.
constexpr unsigned long kMaxSize = (static_cast<unsigned long>(PTRDIFF_MAX) & ~(kPage - 1)) - kPage;

}  // namespace

VStream::VStream(unsigned long size) : DynamicBuffer(size), charset(nullptr), encoding(nullptr), length(0), state(0) {
  SetDefaults();
}

VStream::VStream(void* buffer, unsigned long size)
    : DynamicBuffer(buffer, size), charset(nullptr), encoding(nullptr), length(0), state(0) {
  SetDefaults();
}

VStream::~VStream() {
  delete charset;
  delete encoding;
}

void VStream::SetDefaults() {
  delete charset;
  charset = new VStreamIso8859_1_C();
  delete encoding;
  encoding = new VStreamNopEncoding_C();
  mode = VStream_NS::base10;
  numprecision = 0;
  decprecision = 0;
  expprecision = 0;
  exponent = 0;
  flags = VStream_NS::no1000sep;
  hexPrefix[0] = '0';
  hexPrefix[1] = 'x';
  hexPrefix[2] = '\0';
  hexPrefix[3] = '\0';
  justify = VStream_NS::leftjustify;
  fieldwidth = 0;
  replacementChar = '?';
  decimalPoint = '.';
  thousandsSep = ',';
}

VStream& VStream::Set(VStream_NS::NumericSelector selector) {
  switch (selector.setting) {
    case VStream_NS::NumericSetting::numprecision:
      numprecision = selector.value;
      break;
    case VStream_NS::NumericSetting::decprecision:
      decprecision = selector.value;
      break;
    case VStream_NS::NumericSetting::expprecision:
      expprecision = selector.value;
      break;
    case VStream_NS::NumericSetting::fieldwidth:
      fieldwidth = selector.value;
      break;
  }
  return *this;
}

unsigned int VStream::Get(VStream_NS::NumericSelector selector) const {
  switch (selector.setting) {
    case VStream_NS::NumericSetting::numprecision:
      return numprecision;
    case VStream_NS::NumericSetting::decprecision:
      return decprecision;
    case VStream_NS::NumericSetting::expprecision:
      return expprecision;
    case VStream_NS::NumericSetting::fieldwidth:
      return fieldwidth;
  }
  return 0;
}

VStream& VStream::Put(char c) {
  PutChar(static_cast<unsigned char>(c));
  fieldwidth = 0;
  return *this;
}

VStream& VStream::Put(const char* s) {
  putJustified(s != nullptr ? s : "");
  fieldwidth = 0;
  return *this;
}

bool VStream::PutChar(unsigned long ch) {
  if (charset->PutChar(this, ch)) return true;
  if (encoding->PutOutOfRangeChar(this, ch)) return true;
  if (replacementChar == 0) return false;
  return charset->PutChar(this, static_cast<unsigned char>(replacementChar));
}

void VStream::PutByte(char b) {
  GuaranteeBuffer(1);
  data[length++] = static_cast<unsigned char>(b);
}

void VStream::PutByte(char b, unsigned long count) {
  if (count == 0) return;
  GuaranteeBuffer(count);
  std::memset(data + length, static_cast<unsigned char>(b), count);
  length += count;
}

void VStream::PutBytes(const char* bytes, unsigned long n) {
  if (bytes == nullptr || n == 0) return;
  GuaranteeBuffer(n);
  std::memcpy(data + length, bytes, n);
  length += n;
}

// Every size below is checked before it is computed: a count near the type's
// maximum must not wrap the sum below the buffer size and so pass as room.
void VStream::GuaranteeBuffer(unsigned long n) {
  if (n > kMaxSize - reserve || length > kMaxSize - reserve - n) {
    refuse();
    return;
  }
  const unsigned long needed = length + n + reserve;
  if (needed <= size) return;
  AllocMore(needed - size);
}

void VStream::AllocMore(unsigned long more) {
  if (more > kMaxSize - size) {
    refuse();
    return;
  }
  if (isFixed()) {
    // The text so far is lost; the item must fit into the emptied buffer.
    const unsigned long item = size + more - length;
    state |= overflow;
    length = 0;
    if (item > size) throw VStreamException(DynamicBufferException::doesNotFit);
    return;
  }
  AllocAndPreserve(grownSize(size + more), size);
}

// The size a growable stream takes to hold target bytes: doubling while
// small, whole pages once large. target is at most kMaxSize, which leaves
// room for the page rounding.
unsigned long VStream::grownSize(unsigned long target) const {
  if (size < kPage) {
    unsigned long candidate = size == 0 ? kFirstSize : 2 * size;
    while (candidate < target && candidate < kPage) candidate *= 2;
    if (candidate >= target) return candidate;
  }
  return (target + kPage) & ~(kPage - 1);
}

// A request no buffer of this stream can hold: a fixed stream reports it as
// a full buffer whose item does not fit, a growable one as an allocation it
// cannot make. Nothing is written either way.
void VStream::refuse() {
  if (isFixed()) {
    state |= overflow;
    length = 0;
    throw VStreamException(DynamicBufferException::doesNotFit);
  }
  throw DynamicBufferException(DynamicBufferException::allocationFailed);
}

void VStream::Discard() {
  length = 0;
  state &= ~static_cast<unsigned int>(overflow);
}

void VStream::Flush() { length = 0; }

void VStream::PopEOT() {
  state &= ~static_cast<unsigned int>(poppedGreaterThan | poppedSlash);
  length = charset->PopEOT(this, length);
}

void VStream::PushEOT() {
  if ((state & poppedSlash) != 0) {
    state &= ~static_cast<unsigned int>(poppedSlash);
    PutChar('/');
  }
  if ((state & poppedGreaterThan) != 0) {
    state &= ~static_cast<unsigned int>(poppedGreaterThan);
    PutChar('>');
  }
}

char VStream::GetHexPrefixChar(unsigned int i) const { return i < sizeof hexPrefix ? hexPrefix[i] : '\0'; }

void VStream::SetHexPrefixChar(unsigned int i, char c) {
  if (i < sizeof hexPrefix) hexPrefix[i] = c;
}

void VStream::putSpaces(unsigned long count) {
  for (unsigned long i = 0; i < count; ++i) PutChar(' ');
}

void VStream::putText(const std::string& text) {
  for (unsigned char c : text) PutChar(c);
}

void VStream::putJustified(const std::string& body) {
  unsigned long pad = fieldwidth > body.size() ? fieldwidth - body.size() : 0;
  unsigned long before = 0;
  switch (justify) {
    case VStream_NS::rightjustify:
    case VStream_NS::decimaljustify:
      before = pad;
      break;
    case VStream_NS::centerleftjustify:
      before = pad / 2;
      break;
    case VStream_NS::centerrightjustify:
      before = pad - pad / 2;
      break;
    default:
      break;
  }
  putSpaces(before);
  putText(body);
  putSpaces(pad - before);
}

STOR_NAMESPACE_END
