/*
 * Appends integers as decimal digits with a comma after each, and raw text as it is given, to one
 * growing text block. The number writers build their digits backwards from the end of scratch and
 * pass them to appendValue. The block grows in textGrab, which changes the writer's own fields
 * through the references in TextBlockRef.
 */
#include "RaidModel/Serialization/CSVWriter.h"

#include <cstring>

#include "RaidModel/Serialization/DecimalText.h"
#include "RaidModel/Serialization/TextAppend.h"

STOR_NAMESPACE_BEGIN

CSVWriter::CSVWriter(char** ppOut)
    : pBuffer(ppOut != nullptr ? *ppOut : nullptr),
      ppBufferOut(ppOut),
      scratch(),
      buffSize(0),
      strSize(0),
      allocFailed(false) {}

CSVWriter::~CSVWriter() { textRelease(TextBlockRef{pBuffer, ppBufferOut, buffSize, strSize, allocFailed}); }

void CSVWriter::appendValue(const char* digits, uint64_t n) {
  // The comma is reserved together with the digits, so a failed allocation drops both: 42 takes 2
  // + 1 = 3 bytes or none.
  char* at = textGrab(TextBlockRef{pBuffer, ppBufferOut, buffSize, strSize, allocFailed}, n + 1);
  if (at == nullptr) return;
  std::memcpy(at, digits, n);
  at[n] = ',';
}

void CSVWriter::writeULong(unsigned long value) {
  char* end = scratch + sizeof(scratch);
  // Only the low 32 bits are written: 4294967297 comes out as 1.
  char* start = unsignedDigits(static_cast<uint32_t>(value), end);
  appendValue(start, end - start);
}

void CSVWriter::writeRawString(const char* text) {
  if (text == nullptr || *text == '\0') return;
  textAppend(TextBlockRef{pBuffer, ppBufferOut, buffSize, strSize, allocFailed}, text, std::strlen(text));
}

void CSVWriter::writeInt(int value) {
  char* end = scratch + sizeof(scratch);
  char* start = signedDigits(value, end);
  appendValue(start, end - start);
}

void CSVWriter::writeUInt(unsigned int value) {
  char* end = scratch + sizeof(scratch);
  char* start = unsignedDigits(value, end);
  appendValue(start, end - start);
}

void CSVWriter::writeU64(unsigned long long value) {
  char* end = scratch + sizeof(scratch);
  char* start = unsignedDigits(value, end);
  appendValue(start, end - start);
}

STOR_NAMESPACE_END
