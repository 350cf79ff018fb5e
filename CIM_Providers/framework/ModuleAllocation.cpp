/*
 * Replaces the global allocation operators with ones built on malloc and posix_memalign. The new
 * forms all go through allocateOrThrow, which picks the plain or the aligned route, and
 * placeHeader then writes the release function and block start just before the object. The delete
 * forms all end in moduleRelease, which needs nothing but that header, so the size and alignment
 * they receive are ignored. A pointer given to moduleRelease must be null or come from this
 * scheme, because the bytes in front of it are read as a header.
 */
#include "CIM_Providers/framework/ModuleAllocation.h"

#include <stdint.h>
#include <stdlib.h>

#include <new>

#if !defined(CIM_MODULE_RELEASE_FUNCTION)
#define CIM_MODULE_RELEASE_FUNCTION dllSafeDeleteRAIDMON
#endif

// The module's named releasing function: frees a block by its start address.
void CIM_MODULE_RELEASE_FUNCTION(void* blockStart) { free(blockStart); }

CIM_NAMESPACE_BEGIN

namespace {

void* placeHeader(void* blockStart, char* object) {
  ModuleReleaseFunction release = &free;
  // moduleRelease reads the two slots in this same order: the function first, then its argument.
  void* header[2] = {reinterpret_cast<void*>(release), blockStart};
  __builtin_memcpy(object - kModuleBlockHeaderBytes, header, sizeof header);
  return object;
}

// Retries for as long as a new-handler is installed, since the handler may have freed memory. It
// is fetched again on each round because a handler may install another one or remove itself. A
// size of 0 still yields a distinct non-null pointer, as the block always holds the header.
void* allocateOrThrow(size_t size, size_t alignment) {
  for (;;) {
    // The plain operators pass alignment 0 and so take the malloc route.
    void* p = alignment <= kModuleBlockHeaderBytes ? moduleAllocate(size) : moduleAllocateAligned(size, alignment);
    if (p != nullptr) return p;
    std::new_handler handler = std::get_new_handler();
    if (handler == nullptr) throw std::bad_alloc();
    handler();
  }
}

void* allocateOrNull(size_t size, size_t alignment) noexcept {
  // A new-handler may throw something other than bad_alloc, and any exception leaving a noexcept
  // function would end the process.
  try {
    return allocateOrThrow(size, alignment);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

void* moduleAllocate(size_t size) {
  // Without this check the sum could wrap: SIZE_MAX - 15 plus 16 gives 0, and malloc would return
  // a block far too small.
  if (size > SIZE_MAX - kModuleBlockHeaderBytes) return nullptr;
  char* block = static_cast<char*>(malloc(size + kModuleBlockHeaderBytes));
  if (block == nullptr) return nullptr;
  return placeHeader(block, block + kModuleBlockHeaderBytes);
}

void* moduleAllocateAligned(size_t size, size_t alignment) {
  if (alignment <= kModuleBlockHeaderBytes) return moduleAllocate(size);
  // The object starts one alignment into the block, the header just before it.
  if (size > SIZE_MAX - alignment) return nullptr;
  void* block = nullptr;
  if (posix_memalign(&block, alignment, size + alignment) != 0) return nullptr;
  // With alignment 64 and size 100, 164 bytes are requested at block B. The object starts at B +
  // 64 and the header fills B + 48 to B + 63. The header records B, because free accepts only the
  // block's start, not the object's address.
  return placeHeader(block, static_cast<char*>(block) + alignment);
}

void moduleRelease(void* object) {
  if (object == nullptr) return;
  void* header[2];
  __builtin_memcpy(header, static_cast<char*>(object) - kModuleBlockHeaderBytes, sizeof header);
  reinterpret_cast<ModuleReleaseFunction>(header[0])(header[1]);
}

CIM_NAMESPACE_END

// Every form of the global operators is replaced, so no block of this scheme
// ever reaches a foreign deallocator. Default visibility: one definition
// serves each lookup scope, the C++ runtime's own allocations included.
#define CIM_OPERATOR __attribute__((visibility("default")))

using CIM_NS::moduleRelease;

CIM_OPERATOR void* operator new(size_t size) { return CIM_NS::allocateOrThrow(size, 0); }
CIM_OPERATOR void* operator new[](size_t size) { return CIM_NS::allocateOrThrow(size, 0); }
CIM_OPERATOR void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return CIM_NS::allocateOrNull(size, 0);
}
CIM_OPERATOR void* operator new[](size_t size, const std::nothrow_t&) noexcept {
  return CIM_NS::allocateOrNull(size, 0);
}
CIM_OPERATOR void* operator new(size_t size, std::align_val_t alignment) {
  return CIM_NS::allocateOrThrow(size, static_cast<size_t>(alignment));
}
CIM_OPERATOR void* operator new[](size_t size, std::align_val_t alignment) {
  return CIM_NS::allocateOrThrow(size, static_cast<size_t>(alignment));
}
CIM_OPERATOR void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return CIM_NS::allocateOrNull(size, static_cast<size_t>(alignment));
}
CIM_OPERATOR void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
  return CIM_NS::allocateOrNull(size, static_cast<size_t>(alignment));
}

CIM_OPERATOR void operator delete(void* p) noexcept { moduleRelease(p); }
CIM_OPERATOR void operator delete[](void* p) noexcept { moduleRelease(p); }
CIM_OPERATOR void operator delete(void* p, size_t) noexcept { moduleRelease(p); }
CIM_OPERATOR void operator delete[](void* p, size_t) noexcept { moduleRelease(p); }
CIM_OPERATOR void operator delete(void* p, const std::nothrow_t&) noexcept { moduleRelease(p); }
CIM_OPERATOR void operator delete[](void* p, const std::nothrow_t&) noexcept { moduleRelease(p); }
CIM_OPERATOR void operator delete(void* p, std::align_val_t) noexcept { moduleRelease(p); }
CIM_OPERATOR void operator delete[](void* p, std::align_val_t) noexcept { moduleRelease(p); }
CIM_OPERATOR void operator delete(void* p, size_t, std::align_val_t) noexcept { moduleRelease(p); }
CIM_OPERATOR void operator delete[](void* p, size_t, std::align_val_t) noexcept { moduleRelease(p); }
CIM_OPERATOR void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { moduleRelease(p); }
CIM_OPERATOR void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { moduleRelease(p); }
