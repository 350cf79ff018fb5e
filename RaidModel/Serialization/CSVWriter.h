#pragma once
// CSVWriter: comma-terminated values (statistics in CSV form) in the same
// growing text block as the XML writer. No quoting or escaping; line ends are
// written by the caller with writeRawString.

#include <cstdint>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class CSVWriter {
 public:
  explicit CSVWriter(char** ppBufferOut);
  ~CSVWriter();
  CSVWriter(const CSVWriter&) = delete;
  CSVWriter& operator=(const CSVWriter&) = delete;

  virtual void writeULong(unsigned long value);
  virtual void writeRawString(const char* text);
  virtual void writeInt(int value);
  virtual void writeUInt(unsigned int value);
  virtual void writeU64(unsigned long long value);

  uint64_t getBuffSize() const { return buffSize; }
  uint64_t getStrSize() const { return strSize; }
  // True once an allocation failed and a value is missing from the text.
  bool failed() const { return allocFailed; }

  char* pBuffer;
  char** ppBufferOut;
  char scratch[64];
  uint64_t buffSize;
  uint64_t strSize;
  bool allocFailed;

 private:
  void appendValue(const char* digits, uint64_t n);
};

STOR_NAMESPACE_END
