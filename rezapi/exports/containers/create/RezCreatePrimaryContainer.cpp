// Containers from free space, one CreateContainer command each, and the
// steps that follow every such creation.

#include <string.h>

#include "rezapi/commands/containers/CtContainerCommands.h"
#include "rezapi/commands/containers/CtContainerRecords.h"
#include "rezapi/commands/containers/CtDeletionHelpers.h"
#include "rezapi/transport/RezApiFibDebugger.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/exports/containers/change/RezContainerCacheSettings.h"
#include "rezapi/exports/containers/change/RezContainerOperation.h"
#include "rezapi/exports/containers/create/RezCreation.h"
#include "rezapi/exports/containers/change/RezCtrChangeHooks.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"
#include "rezapi/exports/frame/RezHostOs.h"
#include "rezapi/os/trace/RezThrow.h"

// Builds a container from free drive space with one creation command and then brings it into use.
// createPrimary looks the requested type up in a table that settles the base type, the end from
// which the number is taken and the follow-up, and checks room and space before it sends the
// command. CT_FinishCreatedContainer then names, clears, exposes and identifies the container,
// applies the cache options and starts the scrub or zeroing. Those last steps need the filled
// identifier, so the order matters.
STOR_NAMESPACE_BEGIN

namespace {

constexpr size_t kContainerNameSize = 16;

// The plug-and-play host is given time to settle on the new disk before the
// container is zeroed behind its back.
constexpr unsigned kPlugAndPlaySettleMs = 30000;

// How a REZ_CONTAINER_TYPE is built: the base type of its record, whether the
// record asks the controller to clear the members (build mode 3), whether
// its number is taken from the top, and what follows the creation.
struct PrimaryType {
  // Callers ask for type, while base is what the creation command gets. Several types share a
  // base: 1, 23, 28 and 29 all build base 1 and differ in the other columns.
  uint32_t type, base;
  bool clear, fromTop;
  CreatedFollowUp followUp;
};

constexpr CreatedFollowUp kFollowNone = CreatedFollowUp::None;
constexpr CreatedFollowUp kFollowScrub = CreatedFollowUp::Scrub;
constexpr CreatedFollowUp kFollowZero = CreatedFollowUp::Zero;

// Searched from the front, so the order is free but a type may have only one row. Type 23 builds
// base 1 and is zeroed afterwards; type 29 builds the same base with clear set and needs no
// follow-up. The rows with clear or fromTop set have none.
constexpr PrimaryType kPrimaryTypes[] = {
    {1, 1, false, false, kFollowScrub},   {23, 1, false, false, kFollowZero},   {28, 1, false, true, kFollowNone},
    {29, 1, true, false, kFollowNone},    {2, 2, false, false, kFollowNone},    {54, 2, false, false, kFollowZero},
    {3, 3, false, false, kFollowNone},    {4, 4, false, false, kFollowScrub},   {8, 4, false, false, kFollowZero},
    {7, 4, false, true, kFollowNone},     {30, 4, true, false, kFollowNone},    {34, 34, false, false, kFollowScrub},
    {35, 34, false, false, kFollowZero},  {36, 34, false, true, kFollowNone},   {38, 34, true, false, kFollowNone},
    {13, 13, false, false, kFollowScrub}, {25, 13, false, false, kFollowZero},  {31, 13, true, false, kFollowNone},
    {15, 15, false, false, kFollowScrub}, {24, 15, false, false, kFollowZero},  {33, 15, true, false, kFollowNone},
    {26, 26, false, false, kFollowScrub}, {27, 26, false, false, kFollowZero},  {32, 26, true, false, kFollowNone},
    {40, 40, false, false, kFollowScrub}, {41, 40, false, false, kFollowZero},  {42, 40, false, false, kFollowNone},
    {43, 40, true, false, kFollowNone},   {45, 45, false, false, kFollowScrub}, {46, 45, false, false, kFollowZero},
    {47, 45, false, false, kFollowNone},  {48, 45, true, false, kFollowNone}};

unsigned int followUpCreation(REZAPI_CONTEXT* ctx, uint32_t number, CreatedFollowUp followUp,
                              tag_REZ_CONTAINER* id) {
  switch (followUp) {
    case CreatedFollowUp::None:
      return REZ_STS_SUCCESS;
    case CreatedFollowUp::Scrub:
      return RezContainer(ctx->hAdapter, id, REZ_CO_SCRUB, nullptr);
    case CreatedFollowUp::Zero:
      // Other hosts go through the general container operation. On the plug-and-play host the call
      // blocks for 30 seconds and then zeroes by container number.
      if (ctx->generalInfo.osType() != REZ_OS_PLUG_AND_PLAY_HOST) {
        return RezContainer(ctx->hAdapter, id, REZ_CO_ZERO_NEW, nullptr);
      }
      faos_Sleep(kPlugAndPlaySettleMs);
      CT_Zero(ctx, number);
      return REZ_STS_SUCCESS;
  }
  // Reached only by a value outside the enumeration; the three cases above return by themselves.
  return REZ_STS_SUCCESS;
}

// Gives a pointer into the static table, or null for a type that cannot be created here.
const PrimaryType* primaryType(uint32_t type) {
  for (const PrimaryType& t : kPrimaryTypes) {
    if (t.type == type) return &t;
  }
  return nullptr;
}

unsigned int createPrimary(REZAPI_CONTEXT* ctx, tag_REZ_CONTAINER* out, uint32_t type, const char* name,
                           uint32_t n, const REZ_STORAGE_DEVICE_SPACE* spaces, uint32_t chunkSize,
                           const uint32_t* options, uint32_t blockSize, uint32_t noBuild, uint32_t expose) {
  if (out == nullptr || spaces == nullptr) return REZ_STS_BAD_PARAMETER;
  CT_BlockShift(blockSize);
  // May change chunkSize through the pointer, so it has to run before the creation command uses
  // the value.
  PCK_ValidateUserChunkSize(ctx, &chunkSize);
  REZ_GENERAL_INFO2 refreshed;
  RezGetGeneralInformation2Ex(ctx->hAdapter, 0, &refreshed, 0);
  CT_CheckCreationRoom(ctx, n);
  const PrimaryType* kind = primaryType(type);
  // kind may still be null here, and such a type is numbered from the low end until it is refused
  // below.
  const uint32_t number = CT_GetNextFreeContainer(ctx, kind != nullptr && kind->fromTop ? 1 : 0, 1);
  PCK_ValidateFreeSpace(ctx, spaces, n, 0, blockSize);
  // Refused only after the room and space checks, so a request that fails one of those as well
  // reports that failure.
  if (kind == nullptr) return REZ_STS_NOT_CREATABLE_TYPE;
  // A type with clear set passes 1 where the others pass the caller's noBuild. The last argument
  // is noBuild unchanged in both cases.
  CT_CreateNewContainer(ctx, number, kind->base, spaces, n, chunkSize, kind->clear ? 1 : noBuild, blockSize, noBuild);
  return CT_FinishCreatedContainer(ctx, number, name, noBuild, expose,
                                   ctx->generalInfo.extendedContainerNumberLimit(), options, kind->followUp, out);
}

}  // namespace

unsigned int CT_SetCreatedCache(REZAPI_CONTEXT* ctx, const tag_REZ_CONTAINER* id, const uint32_t* options) {
  // Success here can also mean that nothing was sent, either because the controller lacks the
  // feature or because no options were given.
  if ((ctx->generalInfo.enabledFeatures() & (1u << 18)) == 0 || options == nullptr) return REZ_STS_SUCCESS;
  // Only the first two words decide; options with both at zero cause no call, whatever follows
  // them.
  if (options[0] == 0 && options[1] == 0) return REZ_STS_SUCCESS;
  return RezContainerSetCacheParams(ctx->hAdapter, id, options);
}

unsigned int CT_FinishCreatedContainer(REZAPI_CONTEXT* ctx, uint32_t number, const char* name, uint32_t noBuild,
                                       uint32_t expose, uint32_t exposeLimit, const uint32_t* options,
                                       CreatedFollowUp followUp, tag_REZ_CONTAINER* out) {
  // Comes first, before the new container is addressed by its number in the steps below.
  CT_ReConfig(ctx, 1);
  if (name != nullptr) {
    char padded[kContainerNameSize] = {};
    // The field is padded with zeros, and a name of 16 or more characters fills it without a
    // terminator.
    memcpy(padded, name, strnlen(name, kContainerNameSize));
    const unsigned int named = CT_SetName(ctx, number, padded);
    // Throws, so a container that could not be named is neither cleared nor exposed by this call.
    if (named != REZ_STS_SUCCESS) faos_Throw(named, "CT_FinishCreatedContainer");
  }
  // With noBuild set, the file system clearing and the follow-up further down are both left out.
  if (noBuild == 0) CT_ClearFileSystem(ctx, number, 0);
  // The limit comes from the caller: createPrimary passes the extended one, not the
  // containerNumberLimit that the logical drive path uses.
  if (expose != 0 && number < exposeLimit) {
    const unsigned int exposed = RezExposeCtrToOs(ctx, static_cast<int>(number), noBuild != 0);
    if (exposed != REZ_STS_SUCCESS) faos_Throw(exposed, "CT_FinishCreatedContainer");
  }
  // Must precede the next two steps, which both take the container from out.
  CT_FillCreatedIdentifier(ctx, number, out);
  const unsigned int cached = CT_SetCreatedCache(ctx, out, options);
  // Runs even when the cache options failed, so the scrub or zeroing does not depend on them.
  const unsigned int followed = noBuild != 0 ? REZ_STS_SUCCESS : followUpCreation(ctx, number, followUp, out);
  // If both steps fail, the cache status is returned and that of the follow-up is dropped.
  return cached != REZ_STS_SUCCESS ? cached : followed;
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" REZ_EXPORT unsigned int RezCreatePrimaryContainer(void* handle, tag_REZ_CONTAINER* out, uint32_t type,
                                                             const char* name, uint32_t count,
                                                             const REZ_STORAGE_DEVICE_SPACE* spaces,
                                                             uint32_t chunkSize, const uint32_t* options,
                                                             uint32_t blockSize, uint32_t noBuild, uint32_t expose) {
  // Printed before RezRunExport is entered, so the line also appears for calls that fail in there.
  RezDebugPrintf("typeToCreate:%d  bNoBuild:%d\n", static_cast<int>(type), static_cast<int>(noBuild));
  return RezRunExport("RezCreatePrimaryContainer", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [=](REZAPI_CONTEXT* ctx) {
                        return createPrimary(ctx, out, type, name, count, spaces, chunkSize, options, blockSize,
                                             noBuild, expose);
                      });
}
