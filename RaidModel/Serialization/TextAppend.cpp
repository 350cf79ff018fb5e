#include "RaidModel/Serialization/TextAppend.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>

STOR_NAMESPACE_BEGIN

namespace {

const uint64_t kFirstBlock = 512;
const uint64_t kDoublingLimit = 65535;
const uint64_t kLinearStep = 65536;

// Doubling up to 65,535, then steps of 65,536 (counted, not looped).
uint64_t grownSize(uint64_t size, uint64_t need) {
  while (size < need && size <= kDoublingLimit) size *= 2;
  if (size < need) size += (need - size + kLinearStep - 1) / kLinearStep * kLinearStep;
  return size;
}

// No text block comes near this; larger requests fail like a refused
// allocation instead of wrapping the size arithmetic.
const uint64_t kMaxText = UINT64_MAX >> 4;

// The largest block that a writer released, kept for the next large text.
// A live configuration of one controller is about a megabyte: writing it
// into fresh memory costs a page fault per page, and the allocator hands
// such blocks back to the system when they are freed, so without the spare
// every hand-over faults its text in again. One block for the process, so
// that the memory kept is that of the largest text, whatever the threads.
struct SpareBlock {
  std::mutex lock;
  char* block = nullptr;
  size_t capacity = 0;
};

// Never destroyed: writers may still release blocks during static
// destruction.
SpareBlock& spare() {
  static SpareBlock* const kept = new SpareBlock;
  return *kept;
}

// Smaller blocks come back from the allocator's free lists already mapped.
const uint64_t kSpareMinimum = 128 * 1024;

char* takeSpare(uint64_t size) {
  SpareBlock& s = spare();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.block == nullptr || s.capacity < size) return nullptr;
  char* block = s.block;
  s.block = nullptr;
  s.capacity = 0;
  return block;
}

// A block of at least `size` bytes holding the text: the present one when
// it is already large enough, the spare when that is, else a reallocation.
char* blockOfSize(const TextBlockRef& t, uint64_t size) {
  if (malloc_usable_size(t.pBuffer) >= size) return t.pBuffer;
  if (size >= kSpareMinimum) {
    if (char* block = takeSpare(size)) {
      std::memcpy(block, t.pBuffer, t.strSize + 1);
      std::free(t.pBuffer);
      return block;
    }
  }
  return static_cast<char*>(std::realloc(t.pBuffer, size));
}

// Keeps the block as the spare when it is larger than the present one.
void releaseBlock(char* block) {
  const size_t capacity = block != nullptr ? malloc_usable_size(block) : 0;
  if (capacity >= kSpareMinimum) {
    SpareBlock& s = spare();
    std::lock_guard<std::mutex> hold(s.lock);
    if (capacity > s.capacity) {
      std::swap(block, s.block);
      s.capacity = capacity;
    }
  }
  std::free(block);
}

}  // namespace

char* textGrab(const TextBlockRef& t, uint64_t n) {
  if (n > kMaxText || t.strSize > kMaxText - n) {
    t.allocationFailed = true;
    return nullptr;
  }
  const uint64_t need = t.strSize + 2 + n;
  if (t.buffSize == 0) {
    // The first append replaces whatever block the caller's variable held
    // (one from new[]); the writer's own blocks come from malloc, so that
    // growing a large text by a fixed step can extend it in place instead of
    // copying it every time.
    delete[] t.pBuffer;
    const uint64_t first = need > kFirstBlock ? need : kFirstBlock;
    t.pBuffer = static_cast<char*>(std::malloc(first));
    if (t.pBuffer != nullptr) {
      t.pBuffer[0] = '\0';
      t.buffSize = first;
    }
    if (t.ppBufferOut != nullptr) *t.ppBufferOut = t.pBuffer;
    if (t.pBuffer == nullptr) {
      t.allocationFailed = true;
      return nullptr;
    }
  }
  if (char* at = textRoomInPlace(t.pBuffer, t.buffSize, t.strSize, n)) return at;

  const uint64_t size = grownSize(t.buffSize, need);
  char* block = blockOfSize(t, size);
  if (block == nullptr) {
    t.allocationFailed = true;
    return nullptr;
  }
  t.pBuffer = block;
  t.buffSize = size;
  if (t.ppBufferOut != nullptr) *t.ppBufferOut = t.pBuffer;
  return textPlaceBehind(t.pBuffer, t.strSize, n);
}

void textRelease(const TextBlockRef& t) {
  // Before the first append the block is still the caller's, from new[].
  if (t.buffSize == 0) {
    delete[] t.pBuffer;
  } else {
    releaseBlock(t.pBuffer);
  }
  t.pBuffer = nullptr;
}

void textAppend(const TextBlockRef& t, const char* bytes, uint64_t n) {
  char* at = textGrab(t, n);
  if (at != nullptr && n != 0) std::memcpy(at, bytes, n);
}

STOR_NAMESPACE_END
