// Interim answers of the other OS's disk-manager questions, until the
// exports that give them join this branch: no such disks here.

#include "rezapi/RezHostDiskQueries.h"

#include <initializer_list>

extern "C" unsigned int RezNTCheckFTDiskOnContainer(void*, const tag_REZ_CONTAINER*, unsigned int* isFtDisk) {
  if (isFtDisk != nullptr) *isFtDisk = 0;
  return 1;
}
extern "C" unsigned int RezNTGetByContainer(void*, const tag_REZ_CONTAINER*, uint32_t, void*) { return 514; }
extern "C" unsigned int RezNTCheckDynamicDiskOnContainer(void*, const tag_REZ_CONTAINER*, uint32_t* a, uint32_t* b,
                                                         uint32_t* c, uint32_t* d) {
  for (uint32_t* out : {a, b, c, d}) {
    if (out != nullptr) *out = 0;
  }
  return 1;
}
