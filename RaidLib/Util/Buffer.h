#pragma once
// An owned block of bytes with its size: command descriptor blocks, data and
// sense buffers of pass-through commands, raw enclosure pages. Copies are deep.

#include <cstdio>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class Buffer {
 public:
  Buffer();
  // size bytes, zero-filled; empty when size is 0.
  explicit Buffer(unsigned long size);
  // A copy of size bytes from bytes; empty when bytes is null or size is 0.
  Buffer(unsigned long size, const unsigned char* bytes);
  Buffer(const Buffer& other);
  ~Buffer();

  Buffer& operator=(const Buffer& other);
  bool operator==(const Buffer& other) const;
  bool operator!=(const Buffer& other) const { return !(*this == other); }

  // Replaces the block with one of size bytes (size 0 frees it and returns
  // null); with preserve the leading bytes that fit are kept, the rest is zero.
  unsigned char* Alloc(unsigned long size, bool preserve);
  // Zero-fills every byte, keeping the size.
  void Clear();
  // The byte at index, or 0 past the end.
  unsigned char getByte(unsigned long index) const;

  unsigned char* Ptr() { return data; }
  const unsigned char* CPtr() const { return data; }
  unsigned long Size() const { return size; }
  bool isValidBuffer(unsigned long, unsigned char*) const { return true; }

  // Lines of four bytes, each group printed as a little-endian word followed
  // by its printable characters. A null stream means standard output.
  void Print(FILE* stream) const;
  // Every byte as "%02x " on one line.
  void RawHexPrint(FILE* stream) const;

  unsigned char* data;  // null when empty
  unsigned long size;   // 0 when empty

 private:
  void release();
};

STOR_NAMESPACE_END
