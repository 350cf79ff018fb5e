#pragma once
// Scoped holders of the heap buffers that controller API calls need. Each
// owns its array and frees it when destroyed; none is copied. A holder that
// cannot allocate writes its error-log line and throws ReturnCode -3 (the
// space holder only logs and leaves its array null).

#include <cstdint>

#include "RaidLib/Util/Ret.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

STOR_NAMESPACE_BEGIN

// One container information record of the largest size a controller gives,
// zero-filled.
class RezContainerInfoGrabber {
 public:
  RezContainerInfoGrabber();
  ~RezContainerInfoGrabber();
  RezContainerInfoGrabber(const RezContainerInfoGrabber&) = delete;
  RezContainerInfoGrabber& operator=(const RezContainerInfoGrabber&) = delete;

  static constexpr unsigned int kSize = CI_FULL_SIZE;  // REZ_MAX_CONTAINER_INFO_EXTND_SIZE
  REZ_CONTAINER_INFO_EXTND* pContainerInfoExtnd = nullptr;
};

// count device records.
class RezStorageDeviceArrayGrabber {
 public:
  explicit RezStorageDeviceArrayGrabber(unsigned long countIN);
  ~RezStorageDeviceArrayGrabber();
  RezStorageDeviceArrayGrabber(const RezStorageDeviceArrayGrabber&) = delete;
  RezStorageDeviceArrayGrabber& operator=(const RezStorageDeviceArrayGrabber&) = delete;

  uint64_t count = 0;
  REZ_STORAGE_DEVICE* pStorageDevice = nullptr;
};

// One member's space for a logical-drive creation is the controller API's
// REZ_STORAGE_DEVICE_SPACE: its device, then the start and size in bytes.

// numItems device-space entries, not cleared; null when they could not be
// allocated (the count keeps the number asked for).
class RezStorageDeviceSpaceGrabber {
 public:
  explicit RezStorageDeviceSpaceGrabber(unsigned long numItemsIN);
  ~RezStorageDeviceSpaceGrabber();
  RezStorageDeviceSpaceGrabber(const RezStorageDeviceSpaceGrabber&) = delete;
  RezStorageDeviceSpaceGrabber& operator=(const RezStorageDeviceSpaceGrabber&) = delete;

  uint64_t count = 0;
  REZ_STORAGE_DEVICE_SPACE* pStorageDeviceSpace = nullptr;
};

// 24 bytes, cleared.
struct RezMorphRelationship {
  uint8_t bytes[24] = {};
};

STOR_NAMESPACE_END
