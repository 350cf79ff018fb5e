/*
 * Keeps a byte block and its length as a pair: both set, or a null pointer with size 0. The
 * allocating constructors and assignment go through Alloc, which reports failure by leaving the
 * buffer empty, not by throwing. The fields are public, so code writing them directly must keep
 * the pair in step.
 */
#include "RaidLib/Util/Buffer.h"

#include <cstring>
#include <new>

STOR_NAMESPACE_BEGIN

namespace {

// A zero-filled block, or null when no memory is available.
unsigned char* newBlock(unsigned long size) { return new (std::nothrow) unsigned char[size](); }

}  // namespace

Buffer::Buffer() : data(nullptr), size(0) {}

Buffer::Buffer(unsigned long size) : data(nullptr), size(0) { Alloc(size, false); }

Buffer::Buffer(unsigned long size, const unsigned char* bytes) : data(nullptr), size(0) {
  if (bytes == nullptr || size == 0) return;
  if (Alloc(size, false) == nullptr) return;
  std::memcpy(data, bytes, size);
}

Buffer::Buffer(const Buffer& other) : Buffer(other.size, other.data) {}

Buffer::~Buffer() { release(); }

void Buffer::release() {
  delete[] data;
  data = nullptr;
  size = 0;
}

Buffer& Buffer::operator=(const Buffer& other) {
  if (this == &other) return *this;
  if (other.size == 0 || other.data == nullptr) {
    release();
    return *this;
  }
  // Equal sizes reuse the current block; otherwise Alloc replaces it. If that fails, the target
  // ends up empty and its old bytes are gone.
  if (size != other.size && Alloc(other.size, false) == nullptr) return *this;
  std::memcpy(data, other.data, size);
  return *this;
}

bool Buffer::operator==(const Buffer& other) const {
  if (size != other.size) return false;
  if (size == 0) return true;
  return std::memcmp(data, other.data, size) == 0;
}

unsigned char* Buffer::Alloc(unsigned long newSize, bool preserve) {
  if (newSize == 0) {
    release();
    return nullptr;
  }
  // The new block is taken before the old one is freed, because preserve copies from the old.
  // Growing 4 bytes to 6 keeps 4 and leaves 2 zero.
  unsigned char* block = newBlock(newSize);
  if (block == nullptr) {
    release();
    return nullptr;
  }
  if (preserve && data != nullptr) std::memcpy(block, data, size < newSize ? size : newSize);
  delete[] data;
  data = block;
  size = newSize;
  return data;
}

void Buffer::Clear() {
  if (data != nullptr) std::memset(data, 0, size);
}

unsigned char Buffer::getByte(unsigned long index) const { return index < size ? data[index] : 0; }

void Buffer::Print(FILE* stream) const {
  FILE* out = stream != nullptr ? stream : stdout;
  unsigned long offset = 0;
  // The body runs at least once, so an empty buffer still prints one line of dashes.
  do {
    std::fprintf(out, "%04lx: ", offset);
    // Counts down to put the highest byte first: 01 02 03 04 prints as 04030201.
    for (int i = 3; i >= 0; --i) {
      unsigned long at = offset + static_cast<unsigned long>(i);
      if (at < size)
        std::fprintf(out, "%02x", data[at]);
      else
        std::fputs("--", out);
    }
    std::fputs(" : ", out);
    for (int i = 3; i >= 0; --i) {
      unsigned long at = offset + static_cast<unsigned long>(i);
      unsigned char c = at < size ? data[at] : ' ';
      std::fputc(c >= 0x20 && c <= 0x7e ? c : ' ', out);
    }
    std::fputc('\n', out);
    offset += 4;
  } while (offset < size);
}

void Buffer::RawHexPrint(FILE* stream) const {
  FILE* out = stream != nullptr ? stream : stdout;
  for (unsigned long i = 0; i < size; ++i) std::fprintf(out, "%02x ", data[i]);
}

STOR_NAMESPACE_END
