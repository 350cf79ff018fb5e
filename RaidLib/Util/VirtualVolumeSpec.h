#pragma once
// The parameters of a tiering volume operation, as the command-line tool and
// the tiering provider fill them for the tiering library. Every module that
// exchanges the record includes this one header; its layout (with the
// reserved word after the pool count) is fixed below.

#include <stddef.h>
#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

enum EnumVirtualDeviceType : int {
  VD_TYPE_UNKNOWN = -1,
  VD_TYPE_CACHE = 0,
  VD_TYPE_TIER = 1,
  VD_TYPE_WBCACHE = 2,
  VD_TYPE_WTCACHE = 3,
  VD_TYPE_THINP = 4,
  VD_TYPE_DEDUP = 5,
  VD_TYPE_COMPRESS = 6,
  VD_TYPE_AUTOCACHE = 7,
};

// Fetch/flush modes of a volume (knobSetting).
enum EnumFetchFlushMode : uint32_t {
  FFMODE_AGGRESSIVE = 1,
  FFMODE_NORMAL = 2,
  FFMODE_PASSIVE = 3,
};

// One pool a volume draws from.
struct vd_dev_src {
  uint32_t tierID;
  uint64_t maxAllowedChunks;
  uint64_t usedSize;
  uint32_t reserved0;
};

struct VirtualVolumeSpec {
  VirtualVolumeSpec();

  const char* getName() const { return name; }

  char name[32];
  char description[64];
  uint64_t capacity;
  uint32_t id;
  vd_dev_src vdSources[2];
  uint32_t numValidPools;
  uint32_t reserved;
  EnumVirtualDeviceType featureType1;
  EnumVirtualDeviceType featureType2;
  uint32_t maxMoveChunks;
  uint32_t moveThreshold;
  uint32_t statsSetting;
  uint32_t numberofTiersSupported;
  uint32_t deviceNumber;
  uint32_t state;
  uint32_t knobSetting;
};

static_assert(sizeof(vd_dev_src) == 32, "vd_dev_src layout");
static_assert(offsetof(vd_dev_src, maxAllowedChunks) == 8, "vd_dev_src layout");
static_assert(offsetof(vd_dev_src, usedSize) == 16, "vd_dev_src layout");
static_assert(offsetof(vd_dev_src, reserved0) == 24, "vd_dev_src layout");
static_assert(offsetof(VirtualVolumeSpec, capacity) == 96, "VirtualVolumeSpec layout");
static_assert(offsetof(VirtualVolumeSpec, id) == 104, "VirtualVolumeSpec layout");
static_assert(offsetof(VirtualVolumeSpec, vdSources) == 112, "VirtualVolumeSpec layout");
static_assert(offsetof(VirtualVolumeSpec, numValidPools) == 176, "VirtualVolumeSpec layout");
static_assert(offsetof(VirtualVolumeSpec, reserved) == 180, "VirtualVolumeSpec layout");
static_assert(offsetof(VirtualVolumeSpec, featureType1) == 184, "VirtualVolumeSpec layout");
static_assert(offsetof(VirtualVolumeSpec, featureType2) == 188, "VirtualVolumeSpec layout");
static_assert(offsetof(VirtualVolumeSpec, maxMoveChunks) == 192, "VirtualVolumeSpec layout");
static_assert(offsetof(VirtualVolumeSpec, knobSetting) == 216, "VirtualVolumeSpec layout");
static_assert(sizeof(VirtualVolumeSpec) == 224, "VirtualVolumeSpec layout");

STOR_NAMESPACE_END
