#pragma once
// A block of bytes that is either owned (allocated and freed here) or attached
// (the caller's memory, never freed here), growable while keeping a prefix.

#include "RaidLib/Util/DynamicBufferException.h"
#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class DynamicBuffer {
 public:
  // An owned block of size bytes; empty when size is 0.
  explicit DynamicBuffer(unsigned long size);
  // Attaches the caller's block; empty when block is null or size is 0.
  DynamicBuffer(void* block, unsigned long size);
  ~DynamicBuffer();
  // An owned block must have exactly one owner.
  DynamicBuffer(const DynamicBuffer&) = delete;
  DynamicBuffer& operator=(const DynamicBuffer&) = delete;

  // Frees an owned block; afterwards the buffer is empty.
  void Free();
  // A new owned block of size bytes (contents not kept); size 0 frees.
  // Throws DynamicBufferException(1) when no memory is available.
  unsigned char* Alloc(unsigned long size);
  // A new owned block of size bytes holding the first min(keep, current size)
  // bytes. Throws DynamicBufferException(2) when they do not fit and (1) when
  // no memory is available; the buffer is unchanged after a throw.
  unsigned char* AllocAndPreserve(unsigned long size, unsigned long keep);
  // Takes the caller's block, not owned; a null block or zero size frees.
  unsigned char* Attach(void* block, unsigned long size);
  // Moves the first min(keep, current size) bytes into the caller's block and
  // attaches it. Throws DynamicBufferException(2) when they do not fit.
  unsigned char* AttachAndPreserve(void* block, unsigned long size, unsigned long keep);

  bool isEmpty() const { return data == nullptr; }
  bool isOwned() const { return owned != 0; }

  unsigned long size;   // size of the block in bytes
  unsigned char* data;  // the block, null when empty
  int owned;            // 1 when the block is freed here

 private:
  void releaseUnless(const void* keptBlock);
};

STOR_NAMESPACE_END
