/*
 * Holds a byte block that is either its own, allocated here and freed with delete[], or borrowed
 * from a caller and never freed here. Every change of block goes through releaseUnless, which uses
 * the owned flag to decide whether to free the old one.
 */
#include "RaidLib/Util/DynamicBuffer.h"

#include <cstring>
#include <new>

STOR_NAMESPACE_BEGIN

DynamicBuffer::DynamicBuffer(unsigned long size) : size(0), data(nullptr), owned(0) { Alloc(size); }

DynamicBuffer::DynamicBuffer(void* block, unsigned long size) : size(0), data(nullptr), owned(0) {
  Attach(block, size);
}

DynamicBuffer::~DynamicBuffer() { Free(); }

void DynamicBuffer::Free() { releaseUnless(nullptr); }

// Frees an owned block unless it is the block about to be taken over again,
// and leaves the buffer empty.
void DynamicBuffer::releaseUnless(const void* keptBlock) {
  if (owned != 0 && data != keptBlock) delete[] data;
  data = nullptr;
  size = 0;
  owned = 0;
}

unsigned char* DynamicBuffer::Alloc(unsigned long newSize) {
  // The old block goes before the new one is requested, so a failed allocation leaves the buffer
  // empty.
  Free();
  if (newSize == 0) return nullptr;
  unsigned char* block = new (std::nothrow) unsigned char[newSize]();
  if (block == nullptr) throw DynamicBufferException(DynamicBufferException::allocationFailed);
  data = block;
  size = newSize;
  owned = 1;
  return data;
}

unsigned char* DynamicBuffer::AllocAndPreserve(unsigned long newSize, unsigned long keep) {
  // With size 10, keep 20 and newSize 16, 10 bytes are kept and the remaining 6 are zero.
  unsigned long kept = keep < size ? keep : size;
  if (newSize == 0) {
    if (kept != 0) throw DynamicBufferException(DynamicBufferException::doesNotFit);
    Free();
    return nullptr;
  }
  if (kept > newSize) throw DynamicBufferException(DynamicBufferException::doesNotFit);
  // Allocated before the old block is freed, so a failure leaves the old contents in place.
  unsigned char* block = new (std::nothrow) unsigned char[newSize]();
  if (block == nullptr) throw DynamicBufferException(DynamicBufferException::allocationFailed);
  if (kept != 0) std::memcpy(block, data, kept);
  Free();
  data = block;
  size = newSize;
  owned = 1;
  return data;
}

unsigned char* DynamicBuffer::Attach(void* block, unsigned long newSize) {
  if (block == nullptr || newSize == 0) {
    Free();
    return nullptr;
  }
  // Attaching the block already owned only changes its size and keeps the ownership; otherwise it
  // would leak.
  bool sameOwnedBlock = owned != 0 && block == data;
  releaseUnless(block);
  data = static_cast<unsigned char*>(block);
  size = newSize;
  owned = sameOwnedBlock ? 1 : 0;
  return data;
}

unsigned char* DynamicBuffer::AttachAndPreserve(void* block, unsigned long newSize, unsigned long keep) {
  unsigned long kept = keep < size ? keep : size;
  if (block == nullptr || newSize == 0) {
    if (kept != 0) throw DynamicBufferException(DynamicBufferException::doesNotFit);
    return nullptr;
  }
  if (kept > newSize) throw DynamicBufferException(DynamicBufferException::doesNotFit);
  // The copy must precede Attach, which may free the old block. The two ranges may overlap, as
  // when block is the current data, hence memmove.
  if (kept != 0) std::memmove(block, data, kept);
  Attach(block, newSize);
  return nullptr;
}

STOR_NAMESPACE_END
