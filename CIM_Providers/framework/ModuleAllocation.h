#pragma once
// Module allocation scheme. A provider replaces the global allocation
// operators so that every block carries, in a 16-byte header in front of the
// object, the function that releases it:
//
//   bytes 0-7   the releasing function, void (*)(void*)
//   bytes 8-15  the address to pass to it (the block start)
//
// Any module's operator delete calls that function, so a block allocated in
// one module may be deleted by code of another. The releasing function is the
// C library's free, which stays valid when the allocating module is unloaded;
// for ordinary blocks the block start is the header itself. The header keeps
// the 16-byte alignment that operator new promises.

#include <cstddef>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_NAMESPACE_BEGIN

constexpr size_t kModuleBlockHeaderBytes = 16;
using ModuleReleaseFunction = void (*)(void*);

// The operators' own work, reachable without going through symbol lookup
// (for tests and for code that must use this module's scheme explicitly).
// moduleAllocate returns null when memory is exhausted.
void* moduleAllocate(size_t size);
void* moduleAllocateAligned(size_t size, size_t alignment);
void moduleRelease(void* object);

CIM_NAMESPACE_END
