#pragma once
// Migrating a logical drive while it stays online: a new level, chunk size,
// size or member set (RezMorphContainer, carried out by the controller as a
// background task), a volume set grown by one free extent
// (RezGrowPrimaryVolumeSet) and a level added above a container
// (CT_AddLevel).

#include <stdint.h>

#include "RaidLib/Util/StorFlavour.h"
#include "rezapi/exports/events_tasks/RezEvent.h"
#include "rezapi/vocabulary/RezExport.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/vocabulary/RezStorageDevice.h"

extern "C" {
// Sizes in bytes; chunkSize 0 keeps the chunk size, newSize 0 keeps the
// size. With addToMembers the listed devices join the members, else they
// are the new member set. A mirror made a volume is unmirrored (fewer than
// two devices) or split; a volume made a mirror is mirrored onto the listed
// device, and when the caller lists the volume's own drive first the second
// record is copied over the first in the caller's array.
REZ_EXPORT unsigned int RezMorphContainer(void* handle, const tag_REZ_CONTAINER* container, unsigned int newType,
                                          unsigned int deviceCount, REZ_STORAGE_DEVICE* devices,
                                          unsigned int chunkSize, uint64_t newSize, int addToMembers,
                                          unsigned int blockSize);
// Grows a volume set by one free extent of at least 32 MiB; `reserved` is
// not read.
REZ_EXPORT unsigned int RezGrowPrimaryVolumeSet(void* handle, const tag_REZ_CONTAINER* container,
                                                const STORLIB_NS::REZ_STORAGE_DEVICE_SPACE* extent, unsigned int reserved,
                                                unsigned int blockSize);
}

STOR_NAMESPACE_BEGIN

class REZAPI_CONTEXT;

enum : unsigned int {
  REZ_STS_BAD_CONTAINER_TYPE = 22,
  REZ_STS_MORPH_TOO_MANY_ELEMENTS = 24,
  REZ_STS_SLICE_OUT_OF_RANGE = 12,
  REZ_STS_CONTAINER_NOT_VALID = 41,
  REZ_STS_VOLUME_ADD_FAILED = 46,
  REZ_STS_ADD_LEVEL_FAILED = 127,
  REZ_STS_EXTENSION_TOO_SMALL = 310,
  REZ_STS_MORPH_FAILED = 323,
  REZ_STS_MORPH_BAD_CHUNK = 324,
  REZ_STS_MORPH_TOO_SMALL = 325,
  REZ_STS_MORPH_TYPE_UNSUPPORTED = 326,
  REZ_STS_MORPH_RESOURCE_CONFLICT = 327,
  REZ_STS_DEVICE_SPACE_SHORT = 496,
  REZ_STS_CONFIGURATION_INVALID = 497,
  REZ_STS_CHUNK_NOT_FOR_TYPE = 577
};

// The member mode a morph request carries.
enum : uint32_t { MORPH_KEEP_MEMBERS = 1, MORPH_ADD_MEMBERS = 2, MORPH_NEW_MEMBERS = 4 };

constexpr unsigned int MORPH64_REQUEST_SIZE = 156;
constexpr unsigned int MORPH32_REQUEST_SIZE = 152;
constexpr uint32_t MORPH_MAX_SLICES = 128;

// The controller's morph type for a container type; 0 when it has none.
uint32_t CT_MorphTypeOf(unsigned int type);
// The REZ status of a morph reply (253 is 1).
unsigned int CT_MorphReplyStatus(uint32_t reply);

// Checks and sends a morph; throws the status on failure.
void CT_MorphContainer(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER* container, unsigned int newType,
                       uint32_t deviceCount, const REZ_STORAGE_DEVICE* devices, uint32_t chunkSize, uint64_t newSize,
                       int addToMembers, uint32_t blockSize);
// One request form each: CT 252 (64-bit size) and CT 109 (32-bit size).
void CT_GenerateMorphContainerNew64(REZAPI_CONTEXT* ctx, uint32_t number, unsigned int newType, uint32_t deviceCount,
                                    const REZ_STORAGE_DEVICE* devices, uint32_t chunkSize, uint64_t newSize,
                                    int addToMembers, uint32_t blockSize);
void CT_GenerateMorphContainer(REZAPI_CONTEXT* ctx, uint32_t number, unsigned int newType, uint32_t deviceCount,
                               const REZ_STORAGE_DEVICE* devices, uint32_t chunkSize, uint64_t newSize,
                               int addToMembers, uint32_t blockSize);

// CT 44: adds `blocks` 512-byte blocks of the slice to a volume set.
void CT_VolumeAdd(REZAPI_CONTEXT* ctx, uint32_t number, uint32_t slice, uint32_t blocks);
// CT 98: a level above the container.
void CT_AddLevel(REZAPI_CONTEXT* ctx, uint32_t number);

STOR_NAMESPACE_END
