#pragma once
// The process-wide table that maps adapter handles (4096, 4097, ... in each
// process) to their contexts. Handles are never reused while the table lives.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/RezExport.h"

extern "C" {
// Frees the table; numbering restarts at 4096. Returns 1.
REZ_EXPORT unsigned int UtilFreeHandleResources();
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

struct REZ_HANDLE_TABLE_ENTRY {
  uint64_t handle;
  REZAPI_CONTEXT* context;
};

constexpr uint32_t kFirstAdapterHandle = 4096;
constexpr uint32_t kHandleTableGrowth = 10;

// Registers a context: its new handle, or null when the table cannot grow.
void* UtilCreateHandle(REZAPI_CONTEXT* context);
// The context of a handle, or null.
REZAPI_CONTEXT* UtilGetContextFromHandle(void* handle);
// Removes a handle; the last entry moves into its place.
void UtilDeleteHandle(void* handle);

// Entries allocated and in use, for diagnosis and tests.
uint32_t UtilHandleTableSize();
uint32_t UtilHandleTableCount();

STOR_NAMESPACE_END
