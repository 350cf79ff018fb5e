#pragma once
// A revision as the controller, its driver and this library give it: four
// bytes (dash, type, minor, major) followed by the build number.

#include <stdint.h>

struct REZ_REVISION {
  unsigned char dash;
  unsigned char type;
  unsigned char minor;
  unsigned char major;
  uint32_t buildNumber;
};
static_assert(sizeof(REZ_REVISION) == 8, "revision and build are 8 bytes");
