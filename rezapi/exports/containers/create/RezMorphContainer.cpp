// The entry of every migration: checks the request, hands mirror <-> volume
// changes to the mirror operations and every other change to the
// controller's morph command.

#include "rezapi/exports/containers/create/RezMorphContainer.h"

#include <stdlib.h>
#include <string.h>

#include <memory>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerInfoRecord.h"
#include "rezapi/commands/containers/CtCreateRecord.h"
#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/containers/info/RezContainerInfo.h"
#include "rezapi/exports/containers/change/RezMirror.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/os/trace/RezThrow.h"

using namespace STORLIB_NS;

namespace {

constexpr unsigned int kMirror = 1;
constexpr unsigned int kVolume = 3;
// Byte offsets of the first member's bus and target in the information record: the REZ_DEVICE_
// values are word indexes, hence the factor of 4.
constexpr size_t kMemberBus = CI_OLD_MEMBERS + 4 * REZ_DEVICE_BUS;
constexpr size_t kMemberTarget = CI_OLD_MEMBERS + 4 * REZ_DEVICE_TARGET;

// Reads the container's present type and chooses the path from the pair of present and new type.
// Mirror to volume and volume to mirror go to the mirror operations, which are given no newSize,
// addToMembers or blockSize; those count only on the morph path.
unsigned int morph(void* handle, REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER& container, unsigned int newType,
                   unsigned int deviceCount, REZ_STORAGE_DEVICE* devices, unsigned int chunkSize, uint64_t newSize,
                   int addToMembers, unsigned int blockSize) {
  // Volumes and mirrors accept only chunk size 0. This is tested against the new type, before
  // anything is read from the controller.
  if (chunkSize != 0 && (newType == kVolume || newType == kMirror)) return REZ_STS_CHUNK_NOT_FOR_TYPE;
  PCK_ValidateUserChunkSize(ctx, &chunkSize);
  // Sized for the controller's largest member count rather than this container's, so the
  // information call needs no first pass to learn the length.
  const size_t size = static_cast<size_t>(ctx->generalInfo.maxContainerLimit()) * CI_MEMBER_SIZE + CI_OLD_MIN_SIZE;
  std::unique_ptr<unsigned char, FreeDeleter> buffer(static_cast<unsigned char*>(calloc(1, size)));
  if (!buffer) return REZ_STS_ALLOCATION_FAILED;
  unsigned char* info = buffer.get();
  const unsigned int status = RezGetContainerInfo(handle, 0, &container, reinterpret_cast<REZ_CONTAINER_INFO*>(info),
                                                  static_cast<unsigned int>(size));
  if (status != REZ_STS_SUCCESS) return status;
  // The type comes from the record just read and not from the caller, so the choice below follows
  // the container's actual state.
  const uint32_t presentType = recordU32(info, CI_TYPE);
  // The mirror operations get this local copy, so the caller's identifier cannot be altered
  // through them.
  tag_REZ_CONTAINER id = container;
  if (presentType == kMirror && newType == kVolume) {
    // With 0 or 1 devices the mirror is dissolved, and with 2 or more it is split. Only the number
    // matters here: the device list itself is not looked at.
    if (deviceCount < 2) {
      CT_UnMirror(ctx, container.container);
      return REZ_STS_SUCCESS;
    }
    // Gives RezMirror a place for the second container. It is local, so the caller of the
    // migration does not receive its identifier.
    tag_REZ_CONTAINER second{};
    return RezMirror(handle, REZ_MO_SPLIT, &id, &second);
  }
  if (presentType == kVolume && newType == kMirror) {
    if (devices == nullptr || deviceCount == 0) return REZ_STS_BAD_PARAMETER;
    // The caller may list the volume's own drive first: the mirror goes onto
    // the other one.
    if (deviceCount >= 2 && devices[0].word[REZ_DEVICE_BUS] == recordU32(info, kMemberBus) &&
        devices[0].word[REZ_DEVICE_TARGET] == recordU32(info, kMemberTarget)) {
      devices[0] = devices[1];
    }
    return RezCreateMirrorFromVolume(handle, &id, deviceCount, devices);
  }
  // Takes every other pair, including an unchanged type, such as a mirror that only gets a new
  // size. It returns nothing and throws on failure, so reaching the next line means the request
  // was accepted.
  CT_MorphContainer(ctx, &container, newType, deviceCount, devices, chunkSize, newSize, addToMembers, blockSize);
  return REZ_STS_SUCCESS;
}

}  // namespace

extern "C" {

// The devices array is not const because the volume-to-mirror path may overwrite its first entry.
// The container pointer is tested inside the lambda, before morph receives it as a reference.
REZ_EXPORT unsigned int RezMorphContainer(void* handle, const tag_REZ_CONTAINER* container, unsigned int newType,
                                          unsigned int deviceCount, REZ_STORAGE_DEVICE* devices,
                                          unsigned int chunkSize, uint64_t newSize, int addToMembers,
                                          unsigned int blockSize) {
  return RezRunExport("RezMorphContainer", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (container == nullptr) return REZ_STS_BAD_PARAMETER;
                        return morph(handle, ctx, *container, newType, deviceCount, devices, chunkSize, newSize,
                                     addToMembers, blockSize);
                      });
}

}
