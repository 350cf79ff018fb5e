// Containers from free space, one CreateContainer command each, and the
// steps that follow every such creation.

#include <string.h>

#include "rezapi/CtContainerCommands.h"
#include "rezapi/CtContainerRecords.h"
#include "rezapi/CtDeletionHelpers.h"
#include "rezapi/RezApiFibDebugger.h"
#include "rezapi/RezApiFrame.h"
#include "rezapi/RezContainerCacheSettings.h"
#include "rezapi/RezCreation.h"
#include "rezapi/RezCtrChangeHooks.h"
#include "rezapi/RezGeneralInformation.h"
#include "rezapi/RezThrow.h"

STOR_NAMESPACE_BEGIN

namespace {

// Names travel as exactly 16 bytes, padded with zeros.
constexpr size_t kNameSize = 16;

// How a REZ_CONTAINER_TYPE is built: the base type of its record, whether the
// record asks the controller to clear the members (build mode 3), and
// whether its number is taken from the top.
struct PrimaryType {
  uint32_t type, base;
  bool clear, fromTop;
};

// Several requested types share one base: 4, 8, 7 and 30 all build base 4, where 7 takes its
// number from the top and 30 asks for clearing. A type without a row here cannot be created by
// this export.
constexpr PrimaryType kPrimaryTypes[] = {
    {1, 1, false, false},   {23, 1, false, false},  {28, 1, false, true},   {29, 1, true, false},
    {2, 2, false, false},   {54, 2, false, false},  {3, 3, false, false},   {4, 4, false, false},
    {8, 4, false, false},   {7, 4, false, true},    {30, 4, true, false},   {34, 34, false, false},
    {35, 34, false, false}, {36, 34, false, true},  {38, 34, true, false},  {13, 13, false, false},
    {25, 13, false, false}, {31, 13, true, false},  {15, 15, false, false}, {24, 15, false, false},
    {33, 15, true, false},  {26, 26, false, false}, {27, 26, false, false}, {32, 26, true, false},
    {40, 40, false, false}, {41, 40, false, false}, {42, 40, false, false}, {43, 40, true, false},
    {45, 45, false, false}, {46, 45, false, false}, {47, 45, false, false}, {48, 45, true, false}};

// Null for a type that is not in the table; the caller must check before using the base.
const PrimaryType* primaryType(uint32_t type) {
  for (const PrimaryType& t : kPrimaryTypes) {
    if (t.type == type) return &t;
  }
  return nullptr;
}

// Validates, picks a number, creates, then hands over to the common finishing steps. The order
// decides which error a caller sees: an unknown type is reported only after the room, number and
// free-space checks have passed.
unsigned int createPrimary(REZAPI_CONTEXT* ctx, tag_REZ_CONTAINER* out, uint32_t type, const char* name,
                           uint32_t n, const REZ_STORAGE_DEVICE_SPACE* spaces, uint32_t chunkSize,
                           const uint32_t* options, uint32_t blockSize, uint32_t noBuild, uint32_t expose) {
  if (out == nullptr || spaces == nullptr) return REZ_STS_BAD_PARAMETER;
  CT_BlockShift(blockSize);
  // Passed by address, so the value used for the creation below is whatever this check leaves in
  // chunkSize.
  PCK_ValidateUserChunkSize(ctx, &chunkSize);
  REZ_GENERAL_INFO2 refreshed;
  RezGetGeneralInformation2Ex(ctx->hAdapter, 0, &refreshed, 0);
  CT_CheckCreationRoom(ctx, n);
  const PrimaryType* kind = primaryType(type);
  // An unknown type still gets this far and is numbered like one that does not count from the top.
  const uint32_t number = CT_GetNextFreeContainer(ctx, kind != nullptr && kind->fromTop ? 1 : 0, 1);
  PCK_ValidateFreeSpace(ctx, spaces, n, 0, blockSize);
  if (kind == nullptr) return REZ_STS_NOT_CREATABLE_TYPE;
  // A clearing type passes 1 in the build argument whatever the caller asked, while the last
  // argument stays the caller's noBuild. Type 30 with noBuild 0 therefore passes 1 and then 0.
  CT_CreateNewContainer(ctx, number, kind->base, spaces, n, chunkSize, kind->clear ? 1 : noBuild, blockSize, noBuild);
  return CT_FinishCreatedContainer(ctx, number, name, noBuild, expose,
                                   ctx->generalInfo.extendedContainerNumberLimit(), options, out);
}

}  // namespace

// Null options, or two zero words, mean the cache is left as it is and count as success, as does a
// controller without feature bit 18. A single nonzero word is enough to send both. The call goes
// through the exported function and so enters the frame a second time on this thread.
unsigned int CT_SetCreatedCache(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER* id, const uint32_t* options) {
  if ((ctx->generalInfo.enabledFeatures() & (1u << 18)) == 0 || options == nullptr) return REZ_STS_SUCCESS;
  if (options[0] == 0 && options[1] == 0) return REZ_STS_SUCCESS;
  return RezContainerSetCacheParams(ctx->hAdapter, id, options);
}

// Shared end of a creation: naming, clearing, exposing, then the identifier and the cache. A
// failure to name or expose is thrown, which skips the later steps and leaves out unfilled.
unsigned int CT_FinishCreatedContainer(REZAPI_CONTEXT* ctx, uint32_t number, const char* name, uint32_t noBuild,
                                       uint32_t expose, uint32_t exposeLimit, const uint32_t* options,
                                       tag_REZ_CONTAINER* out) {
  CT_ReConfig(ctx, 1);
  if (name != nullptr) {
    char padded[kNameSize] = {};
    // A name of 16 or more characters fills the field without a terminating zero: of 20 characters
    // the first 16 are kept, while "abc" is followed by 13 zeros.
    memcpy(padded, name, strnlen(name, kNameSize));
    const unsigned int named = CT_SetName(ctx, number, padded);
    if (named != REZ_STS_SUCCESS) faos_Throw(named, "CT_FinishCreatedContainer");
  }
  if (noBuild == 0) CT_ClearFileSystem(ctx, number, 0);
  // A number at or above the limit is skipped silently, so the creation still succeeds without the
  // container being exposed.
  if (expose != 0 && number < exposeLimit) {
    const unsigned int exposed = RezExposeCtrToOs(ctx, static_cast<int>(number), noBuild != 0);
    if (exposed != REZ_STS_SUCCESS) faos_Throw(exposed, "CT_FinishCreatedContainer");
  }
  // Must come before the cache step, which uses out to name the container. A cache failure is
  // returned with out already filled, so the caller can still identify the new container.
  CT_FillCreatedIdentifier(ctx, number, out);
  return CT_SetCreatedCache(ctx, out, options);
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" REZ_EXPORT unsigned int RezCreatePrimaryContainer(void* handle, tag_REZ_CONTAINER* out, uint32_t type,
                                                             const char* name, uint32_t count,
                                                             const REZ_STORAGE_DEVICE_SPACE* spaces,
                                                             uint32_t chunkSize, const uint32_t* options,
                                                             uint32_t blockSize, uint32_t noBuild, uint32_t expose) {
  // Printed before the frame runs, so the line appears even when the handle or the access mode is
  // refused.
  RezDebugPrintf("typeToCreate:%d  bNoBuild:%d\n", static_cast<int>(type), static_cast<int>(noBuild));
  return RezRunExport("RezCreatePrimaryContainer", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [=](REZAPI_CONTEXT* ctx) {
                        return createPrimary(ctx, out, type, name, count, spaces, chunkSize, options, blockSize,
                                             noBuild, expose);
                      });
}
