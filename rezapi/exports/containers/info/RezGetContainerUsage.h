#pragma once
// How the host uses a container, asked through a handle.

#include <stdint.h>

#include "rezapi/vocabulary/RezExport.h"

struct tag_REZ_CONTAINER;

extern "C" {
// 1 with the host's usage of the container; when the question fails, usage
// 3 (not available) and the failure's status.
REZ_EXPORT unsigned int RezGetContainerUsage(void* handle, const tag_REZ_CONTAINER* container, uint32_t* usage);
}
