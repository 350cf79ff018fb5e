#pragma once
// The questions another OS's disk manager answers about a container
// (fault-tolerant and dynamic disks, its partitions); this host has no such
// disks.

#include <stdint.h>

#include "rezapi/RezEvent.h"

// The other OS's disk-manager questions (no such disks on this host).
extern "C" {
unsigned int RezNTCheckFTDiskOnContainer(void* handle, const tag_REZ_CONTAINER* container, unsigned int* isFtDisk);
unsigned int RezNTGetByContainer(void* handle, const tag_REZ_CONTAINER* container, uint32_t size, void* buffer);
unsigned int RezNTCheckDynamicDiskOnContainer(void* handle, const tag_REZ_CONTAINER* container, uint32_t* partitions,
                                              uint32_t* isDynamic, uint32_t* spansContainers, uint32_t* hasFileSystem);
}
