#pragma once
// Fixed-width names that the storage library's records are declared with
// (LP64: ULONG is 64 bits wide).

#include <cstdint>

typedef unsigned int UINT;
typedef unsigned long ULONG;
typedef std::uint64_t UINT64;

static_assert(sizeof(UINT) == 4, "UINT is 32 bits");
static_assert(sizeof(ULONG) == 8, "ULONG is 64 bits");
