#pragma once
// Bits of the adapter's supported-options words that several controller API
// units test (the words themselves are read through REZ_GENERAL_INFO2).

#include <stdint.h>

enum : uint32_t {
  OPTIONS2_SOFTWARE_SECTORS = 1u << 3,
  OPTIONS2_LOGICAL_DEVICES = 1u << 9,
  OPTIONS2_QUALIFIER_FLAG = 1u << 27,
  OPTIONS3_DEVICE_STATE = 1u << 2,
  OPTIONS3_DEVICE_COMMANDS = 1u << 3,
  OPTIONS3_DRIVE_FLAGS = 1u << 6,
  OPTIONS3_LARGE_CONTAINER_COUNT = 1u << 28,
  OPTIONS3_EXTENDED_LIMIT = 1u << 28  // the same bit, read as the larger container limit
};
