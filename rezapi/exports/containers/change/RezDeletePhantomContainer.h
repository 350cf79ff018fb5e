#pragma once
// Clears the partitions a missing container left behind when its number is
// beyond what the host sees; 1, or 11 when no partition names it.

#include "rezapi/vocabulary/RezExport.h"

extern "C" {
REZ_EXPORT unsigned int deletePhantomContainerPartitions(void* handle, unsigned int container);
}
