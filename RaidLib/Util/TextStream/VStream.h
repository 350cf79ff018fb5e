#pragma once
// A text output stream over a byte block: characters, strings and numbers in
// a fixed set of formats (decimal with separators, hexadecimal with a prefix,
// scientific and engineering notation, power-of-1024 units), with field
// widths, justification and a character-set layer.
//
// Over a caller's fixed buffer the stream never grows: when the text runs
// full it sets the overflow bit and starts again at the beginning of the
// buffer. Writers check the bit when they have finished.

#include <string>

#include "RaidLib/Util/DynamicBuffer.h"
#include "RaidLib/Util/TextStream/VStreamCharset_C.h"
#include "RaidLib/Util/TextStream/VStreamEncoding_C.h"
#include "RaidLib/Util/TextStream/VStreamException.h"
#include "RaidLib/Util/TextStream/VStream_NS.h"

STOR_NAMESPACE_BEGIN

class VStream : private DynamicBuffer {
 public:
  enum : unsigned int {
    poppedGreaterThan = 0x2,  // PopEOT took a '>' off
    poppedSlash = 0x4,        // PopEOT took a '/' off
    overflow = 0x8,           // a fixed buffer ran full
  };
  // Bytes kept free behind the text, so a caller can store a NUL there.
  static constexpr unsigned long reserve = 4;

  // A growable stream with an owned buffer of size bytes (none when 0).
  explicit VStream(unsigned long size);
  // A stream over the caller's fixed buffer; growable when buffer is null or
  // size is 0.
  VStream(void* buffer, unsigned long size);
  virtual ~VStream();
  VStream(const VStream&) = delete;
  VStream& operator=(const VStream&) = delete;

  // Every setting back to its default.
  void SetDefaults();

  // The numeric setting a selector names takes the selector's value.
  VStream& Set(VStream_NS::NumericSelector selector);
  // The current value of the numeric setting a selector names.
  unsigned int Get(VStream_NS::NumericSelector selector) const;

  // One character, without field width.
  VStream& Put(char c);
  // A string padded to fieldwidth; null is the empty string.
  VStream& Put(const char* s);
  // An integer in the current mode; byteWidth is the size of the caller's
  // integer type and matters only for negative hexadecimal numbers.
  VStream& Put(unsigned long value, unsigned int byteWidth);
  VStream& Put(long value, unsigned int byteWidth);
  VStream& Put(double value);

  void PutBase10(unsigned long magnitude, bool negative);
  void PutBase16(unsigned long value, bool negative, unsigned int byteWidth);
  void PutPower1024(unsigned long magnitude, bool negative);
  // Formats digits given least significant first: fracDigits fraction digits,
  // then intDigits integer digits, then a non-digit end mark.
  void PutDigits(char* digits, unsigned int intDigits, unsigned int fracDigits, bool negative);

  // One character through the character set and the encoding.
  bool PutChar(unsigned long ch);
  // Raw bytes, bypassing the character set and the settings.
  void PutByte(char b);
  void PutByte(char b, unsigned long count);
  void PutBytes(const char* bytes, unsigned long n);

  // Makes room for n more bytes plus the reserve. A fixed stream that cannot
  // hold them even when emptied sets the overflow bit and throws
  // VStreamException(2); a growable stream that cannot be given the room
  // throws DynamicBufferException(1). Either way nothing is written.
  void GuaranteeBuffer(unsigned long n);
  void AllocMore(unsigned long more);

  // Drops the text and clears the overflow bit.
  void Discard();
  // Drops the text; the overflow bit stays.
  void Flush();

  // Takes the closing characters of a tag off the end of the text, and puts
  // them back, so attributes can be added to an element already closed.
  void PopEOT();
  void PushEOT();

  char GetHexPrefixChar(unsigned int i) const;
  void SetHexPrefixChar(unsigned int i, char c);

  using DynamicBuffer::data;
  using DynamicBuffer::owned;
  using DynamicBuffer::size;

  VStreamCharset_C* charset;
  VStreamEncoding_C* encoding;
  unsigned long length;
  unsigned int state;
  int mode;
  unsigned int numprecision;
  unsigned int decprecision;
  unsigned int expprecision;
  int exponent;
  unsigned long flags;
  char hexPrefix[4];
  int justify;
  unsigned int fieldwidth;
  char replacementChar;
  char decimalPoint;
  char thousandsSep;

 private:
  bool isFixed() const { return data != nullptr && owned == 0; }
  unsigned long grownSize(unsigned long target) const;
  [[noreturn]] void refuse();
  bool has(unsigned long flag) const { return (flags & flag) != 0; }
  // Writes body padded with spaces to fieldwidth as justify splits the pad.
  void putJustified(const std::string& body);
  void putText(const std::string& text);
  void putSpaces(unsigned long count);
  // Formats digits held most significant first with intCount integer digits.
  void formatDigits(std::string digits, unsigned int intCount, bool negative);
};

STOR_NAMESPACE_END
