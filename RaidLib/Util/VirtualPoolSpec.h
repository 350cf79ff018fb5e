#pragma once
// The parameters of a tiering pool operation, as the command-line tool and the
// tiering provider fill them for the tiering library. Every module that
// exchanges the record includes this one header; its layout is fixed below.

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

// One member of a pool: the logical device's number. The name is not used.
struct LdBuf {
  uint32_t LdIndex;
  char* LdName;
};

struct VirtualPoolSpec {
  VirtualPoolSpec();

  const char* getName() const { return name; }
  const char* getDescription() const { return description; }

  char name[32];
  char description[64];
  uint32_t poolID;
  LdBuf Lds[8];  // left for the caller by the constructor
  uint32_t NumValidLds;
  uint32_t status;
  uint64_t totalCapacity;
  uint64_t availableCapacity;
  uint64_t chunkSize;
  uint32_t tierLevel;
  uint8_t flag;  // non-zero: the internal pool of a cached logical drive
};

static_assert(sizeof(LdBuf) == 16, "LdBuf layout");
static_assert(offsetof(VirtualPoolSpec, poolID) == 96, "VirtualPoolSpec layout");
static_assert(offsetof(VirtualPoolSpec, Lds) == 104, "VirtualPoolSpec layout");
static_assert(offsetof(VirtualPoolSpec, NumValidLds) == 232, "VirtualPoolSpec layout");
static_assert(offsetof(VirtualPoolSpec, status) == 236, "VirtualPoolSpec layout");
static_assert(offsetof(VirtualPoolSpec, totalCapacity) == 240, "VirtualPoolSpec layout");
static_assert(offsetof(VirtualPoolSpec, availableCapacity) == 248, "VirtualPoolSpec layout");
static_assert(offsetof(VirtualPoolSpec, chunkSize) == 256, "VirtualPoolSpec layout");
static_assert(offsetof(VirtualPoolSpec, tierLevel) == 264, "VirtualPoolSpec layout");
static_assert(offsetof(VirtualPoolSpec, flag) == 268, "VirtualPoolSpec layout");
static_assert(sizeof(VirtualPoolSpec) == 272, "VirtualPoolSpec layout");

STOR_NAMESPACE_END
