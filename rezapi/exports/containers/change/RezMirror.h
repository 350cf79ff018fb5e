#pragma once
// Mirror sets: RezMirror takes a mirror apart (unmirror), splits it into two
// containers, or scrubs it with or without repair; RezCreateMirrorFromVolume
// adds a mirror copy to every partition of a volume.

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/vocabulary/RezExport.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

enum REZ_MIRROR_OPERATION : int {
  REZ_MO_UNMIRROR = 0,
  REZ_MO_SPLIT = 1,
  REZ_MO_SCRUB = 4,       // with repair
  REZ_MO_SCRUB_CHECK = 5  // without repair
};

extern "C" {
// newContainer receives the second container of a split (7 when null). The
// container's identifier is rewritten (uid and serial word) on return, except
// after 122, 7 and 95. 30 for an unknown operation.
REZ_EXPORT unsigned int RezMirror(void* handle, int operation, tag_REZ_CONTAINER* container,
                                  tag_REZ_CONTAINER* newContainer);
// Mirrors partition i of the volume onto device i (a single-level volume
// takes one device). At most 32 devices.
REZ_EXPORT unsigned int RezCreateMirrorFromVolume(void* handle, tag_REZ_CONTAINER* container, unsigned int deviceCount,
                                                  const REZ_STORAGE_DEVICE* devices);
}

STOR_NAMESPACE_BEGIN

enum : unsigned int {
  REZ_STS_MIRROR_FUNCTION_INVALID = 30,
  REZ_STS_TOO_MANY_ELEMENTS = 24,
  REZ_STS_TOO_MANY_DEVICES = 27,
  REZ_STS_UNMIRROR_WRONG_STATE = 95,
  REZ_STS_TOO_FEW_MIRROR_DEVICES = 154,
  REZ_STS_TOO_MANY_DRIVE_PARTITIONS = 581
};

STOR_NAMESPACE_END
