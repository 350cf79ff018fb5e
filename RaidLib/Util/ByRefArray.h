#pragma once
// ByRefArray_TC<T>: a growable array that keeps its elements by value in one
// block and moves them with byte copies. The block grows by a fixed step in
// bytes (a multiple of the element size).
//
// Element types with their own destructor (an event record owning its
// attribute list) are destroyed when the array drops them (RemoveAll, clear,
// destruction), so each element's resources are released exactly once; for
// plain records this changes nothing.
//
// The block may be larger than bufferSize: growth by single elements reserves
// room ahead (doubling), so a run of appends costs amortized constant time
// while bufferSize still moves by the growth step as before.
//
// Every operation that can change the elements counts a change (Changes()),
// so that a class keeping something derived from them (a name index) sees
// when it no longer holds.

#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>

#include "RaidLib/Util/DynamicBufferException.h"
#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

template <typename T>
class ByRefArray_TC {
 public:
  ByRefArray_TC(unsigned long initBytes, unsigned long growBytes)
      : bufferSize(0), growStep(0), numEntries(0), pData(nullptr), blockSize(0), changes(0) {
    SetGrowBy(growBytes);
    AllocTo(initBytes);
  }

  // Copies hold their own block (only for plain element types).
  ByRefArray_TC(const ByRefArray_TC& other)
      : bufferSize(0), growStep(other.growStep), numEntries(0), pData(nullptr), blockSize(0), changes(0) {
    static_assert(std::is_trivially_copyable<T>::value, "only plain records are copied by bytes");
    AllocTo(other.bufferSize);
    copyBytes(pData, other.pData, other.BytesUsed());
    numEntries = other.numEntries;
  }

  ByRefArray_TC& operator=(const ByRefArray_TC& other) {
    static_assert(std::is_trivially_copyable<T>::value, "only plain records are copied by bytes");
    if (this == &other) return *this;
    RemoveAll();
    growStep = other.growStep;
    AllocTo(other.BytesUsed());
    copyBytes(pData, other.pData, other.BytesUsed());
    numEntries = other.numEntries;
    ++changes;
    return *this;
  }

  ~ByRefArray_TC() {
    destroyElements();
    delete[] reinterpret_cast<char*>(pData);
  }

  unsigned long SetGrowBy(unsigned long bytes) {
    if (bytes == 0) bytes = sizeof(T);
    growStep = roundUp(bytes, sizeof(T));
    return growStep;
  }

  unsigned long AllocTo(unsigned long bytes) { return allocTo(bytes, false); }

  unsigned long GrowBy(unsigned long bytes) { return AllocTo(BufferSize() + bytes); }

  bool Insert(long position, const T& element) {
    if (BytesAvailable() < sizeof(T)) allocTo(bufferSize + sizeof(T), true);
    if (BytesAvailable() < sizeof(T)) return false;
    T* slot = pData + numEntries;
    if (position >= 0 && static_cast<uint64_t>(position) < numEntries) {
      slot = pData + position;
      std::memmove(static_cast<void*>(slot + 1), static_cast<const void*>(slot),
                   (numEntries - position) * sizeof(T));
    }
    new (static_cast<void*>(slot)) T(element);
    ++numEntries;
    ++changes;
    return true;
  }

  bool InsertBack(const T& element) { return Insert(static_cast<long>(NumEntries()), element); }

  // Appends an element made in place from its members, as InsertBack would
  // store it, without first building it elsewhere.
  template <typename... Members>
  bool EmplaceBack(Members... members) {
    if (BytesAvailable() < sizeof(T)) allocTo(bufferSize + sizeof(T), true);
    if (BytesAvailable() < sizeof(T)) return false;
    new (static_cast<void*>(pData + numEntries)) T{members...};
    ++numEntries;
    ++changes;
    return true;
  }

  // Appends count plain elements with one copy. The block grows once, to the
  // bufferSize that count InsertBack calls would leave.
  bool InsertBackRange(const T* elements, unsigned long count) {
    static_assert(std::is_trivially_copyable<T>::value, "only plain records are copied by bytes");
    if (count == 0) return true;
    const uint64_t needed = BytesUsed() + count * sizeof(T);
    uint64_t size = bufferSize;
    while (size < needed) size = roundUp(size + sizeof(T), growStep);
    if (size != bufferSize) allocTo(size, false);
    if (BytesAvailable() < count * sizeof(T)) return false;
    copyBytes(pData + numEntries, elements, count * sizeof(T));
    numEntries += count;
    ++changes;
    return true;
  }

  unsigned long NumEntries() const { return numEntries; }
  unsigned long BufferSize() const { return bufferSize; }
  unsigned long BytesUsed() const { return numEntries * sizeof(T); }
  unsigned long BytesAvailable() const { return bufferSize - BytesUsed(); }
  bool IsValid(long i) const { return i >= 0 && static_cast<uint64_t>(i) < numEntries; }
  // A writable element may be changed through the reference.
  T& operator[](long i) {
    ++changes;
    return pData[i];
  }
  const T& operator[](long i) const { return pData[i]; }

  void RemoveAll() {
    destroyElements();
    numEntries = 0;
    ++changes;
  }

  // How many times the elements may have changed, counted by every operation
  // that can change them (the public fields written directly excepted).
  uint64_t Changes() const { return changes; }
  void clear() { RemoveAll(); }

  uint64_t bufferSize;
  uint64_t growStep;
  uint64_t numEntries;
  T* pData;

 private:
  // The bytes of the block held, at least bufferSize.
  uint64_t blockSize;
  uint64_t changes;

  // Sets bufferSize to the bytes asked for (at least the elements, rounded up
  // to the growth step). Growing ahead, a new block gets twice the old room.
  unsigned long allocTo(unsigned long bytes, bool ahead) {
    uint64_t wanted = bytes > BytesUsed() ? bytes : BytesUsed();
    if (wanted > (UINT64_MAX >> 2)) throw DynamicBufferException(1);
    wanted = roundUp(wanted, growStep);
    if (wanted == bufferSize) return bufferSize;
    if (wanted > bufferSize && wanted <= blockSize) {
      bufferSize = wanted;
      return bufferSize;
    }
    if (pData != nullptr && numEntries == 0) {
      delete[] reinterpret_cast<char*>(pData);
      pData = nullptr;
      bufferSize = 0;
      blockSize = 0;
      if (wanted == 0) return bufferSize;
    }
    uint64_t room = wanted;
    if (ahead && blockSize * 2 > room) room = roundUp(blockSize * 2, growStep);
    char* block = new (std::nothrow) char[room];
    if (block == nullptr) throw DynamicBufferException(1);
    copyBytes(block, pData, BytesUsed());
    delete[] reinterpret_cast<char*>(pData);
    pData = reinterpret_cast<T*>(block);
    bufferSize = wanted;
    blockSize = room;
    ++changes;
    return bufferSize;
  }

  static uint64_t roundUp(uint64_t bytes, uint64_t step) { return (bytes + step - 1) / step * step; }

  static void copyBytes(void* to, const void* from, uint64_t bytes) {
    if (bytes != 0) std::memcpy(to, from, bytes);
  }

  void destroyElements() {
    if constexpr (!std::is_trivially_destructible<T>::value) {
      for (uint64_t i = 0; i < numEntries; ++i) pData[i].~T();
    }
  }
};

STOR_NAMESPACE_END
