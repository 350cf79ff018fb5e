#pragma once
// REZ_STORAGE_DEVICE: the 52-byte address of a physical device behind the
// controller. Word 0 location kind, word 1 location flag (0: words 2-4 bus,
// target and lun address the drive; otherwise words 5-7 for host-side
// access), byte 44 a flag byte, word 12 the controller's serial word.

#include <stdint.h>

struct REZ_STORAGE_DEVICE {
  uint32_t word[13];
};
static_assert(sizeof(REZ_STORAGE_DEVICE) == 52, "thirteen 32-bit words");

enum : int {
  REZ_DEVICE_LOCATION_KIND = 0,
  REZ_DEVICE_LOCATION_FLAG = 1,
  REZ_DEVICE_BUS = 2,
  REZ_DEVICE_TARGET = 3,
  REZ_DEVICE_LUN = 4,
  REZ_DEVICE_HOST_CHANNEL = 5,
  REZ_DEVICE_HOST_TARGET = 6,
  REZ_DEVICE_HOST_LUN = 7,
  REZ_DEVICE_SERIAL = 12
};

// Whether two devices sit at the same bus, target and lun.
inline bool sameDeviceAddress(const REZ_STORAGE_DEVICE& a, const REZ_STORAGE_DEVICE& b) {
  return a.word[REZ_DEVICE_BUS] == b.word[REZ_DEVICE_BUS] && a.word[REZ_DEVICE_TARGET] == b.word[REZ_DEVICE_TARGET] &&
         a.word[REZ_DEVICE_LUN] == b.word[REZ_DEVICE_LUN];
}
