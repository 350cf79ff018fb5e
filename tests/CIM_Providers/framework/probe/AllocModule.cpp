// A small module with the module allocation operators, standing in for a
// provider: the host loads two of them and moves blocks, strings and
// containers between them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "CIM_Providers/framework/ModuleAllocation.h"

#define MODULE_API extern "C" __attribute__((visibility("default")))

namespace {
using Strings = std::vector<std::string>;
}

// The scheme itself, called directly (a sanitizer runtime may stand in for
// the operators, but never for these).
MODULE_API void* modAllocRaw(size_t size) { return CIM_NS::moduleAllocate(size); }
MODULE_API void* modAllocAligned(size_t size, size_t alignment) {
  return CIM_NS::moduleAllocateAligned(size, alignment);
}
MODULE_API void modReleaseRaw(void* object) { CIM_NS::moduleRelease(object); }

// 1 when the object carries this scheme's header: the C library's free and
// the block start (the header itself for an ordinary block).
MODULE_API int modHasHeader(void* object, int aligned) {
  void* header[2];
  std::memcpy(header, static_cast<char*>(object) - CIM_NS::kModuleBlockHeaderBytes, sizeof header);
  void (*release)(void*) = &free;
  if (header[0] != reinterpret_cast<void*>(release)) return 0;
  if (aligned) return header[1] != nullptr;
  return header[1] == static_cast<char*>(object) - CIM_NS::kModuleBlockHeaderBytes;
}

// Whether this module's plain new hands out blocks of the scheme (true unless
// a sanitizer runtime's operators take precedence in the process).
MODULE_API int modOperatorsUseScheme(void) {
  char* p = new char[24];
  int result = modHasHeader(p, 0);
  delete[] p;
  return result;
}

// The throwing form throws on exhaustion, the nothrow form returns null.
MODULE_API int modExhaustionFollowsTheContract(void) {
  volatile size_t huge = SIZE_MAX - 8;
  bool threw = false;
  try {
    void* p = ::operator new(huge);
    ::operator delete(p);
  } catch (const std::bad_alloc&) {
    threw = true;
  }
  void* q = ::operator new(huge, std::nothrow);
  return threw && q == nullptr;
}

MODULE_API void* modNewString(const char* text) { return new std::string(text); }
MODULE_API void modAppendString(void* s, const char* text) { *static_cast<std::string*>(s) += text; }
MODULE_API size_t modStringLength(void* s) { return static_cast<std::string*>(s)->size(); }
MODULE_API const char* modStringText(void* s) { return static_cast<std::string*>(s)->c_str(); }
MODULE_API void modDeleteString(void* s) { delete static_cast<std::string*>(s); }

MODULE_API void* modNewStrings(int count) {
  auto* list = new Strings;
  for (int i = 0; i < count; ++i) list->push_back("entry number " + std::to_string(i) + " with some length");
  return list;
}
MODULE_API void modPushString(void* list, const char* text) { static_cast<Strings*>(list)->emplace_back(text); }
MODULE_API size_t modStringsCount(void* list) { return static_cast<Strings*>(list)->size(); }
MODULE_API const char* modStringsAt(void* list, size_t i) { return (*static_cast<Strings*>(list))[i].c_str(); }
// Takes over the other module's list by moving its strings into a new one.
MODULE_API void* modMoveStrings(void* list) { return new Strings(std::move(*static_cast<Strings*>(list))); }
MODULE_API void modDeleteStrings(void* list) { delete static_cast<Strings*>(list); }
