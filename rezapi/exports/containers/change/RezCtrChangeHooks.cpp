/*
 * Wraps the OS layer's container hooks so that each reports a status instead of throwing. Every
 * hook has a form on a context that does the work, and four of the steps around a change or
 * removal come in pairs: the preparing call yields a record, which the caller passes to the
 * matching completion call along with a failed flag. The exports at the end only look up the
 * handle and forward to the context forms. Removal hooks skip the OS layer when there is no host
 * driver, and exposing is skipped when the controller does it itself.
 */
#include "rezapi/exports/containers/change/RezCtrChangeHooks.h"

#include "rezapi/exports/containers/checks/PckChecks.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/vocabulary/RezStatus.h"

STOR_NAMESPACE_BEGIN

namespace {

constexpr uint32_t OPTIONS_CONTROLLER_EXPOSES = 1u << 25;
constexpr unsigned int REZ_STS_VOLUME_IN_USE = 399;

// Runs a hook and turns a thrown status into its result.
template <class Body>
unsigned int hook(Body&& body) {
  // Only a thrown REZ_STATUS is converted; an exception of another type passes through to the
  // caller.
  try {
    return body();
  } catch (REZ_STATUS status) {
    return status;
  }
}

}  // namespace

unsigned int RezCtrIsSystemBootDevice(REZAPI_CONTEXT* ctx, int container, int* answer) {
  return hook([&] {
    const int boot = faos_CtrIsSystemBootDevice(ctx, container);
    // Written only after the OS call has returned, so a thrown status leaves the caller's value as
    // it was.
    if (answer != nullptr) *answer = boot;
    return static_cast<unsigned int>(REZ_STS_SUCCESS);
  });
}

unsigned int RezPrepareCtrForChange(REZAPI_CONTEXT* ctx, int container, FAOS_CTR_CHANGE_BASE** record) {
  // Cleared before the OS call, so the caller finds null and not a stale pointer when the call
  // throws.
  if (record != nullptr) *record = nullptr;
  return hook([&] {
    FAOS_CTR_CHANGE_BASE* made = faos_PrepareCtrForChange(ctx, container);
    if (record != nullptr) *record = made;
    return static_cast<unsigned int>(REZ_STS_SUCCESS);
  });
}

unsigned int RezCtrChangeComplete(REZAPI_CONTEXT* ctx, int container, int failed, FAOS_CTR_CHANGE_BASE* record) {
  return hook([&] {
    faos_CtrChangeComplete(ctx, container, failed, record);
    return static_cast<unsigned int>(REZ_STS_SUCCESS);
  });
}

unsigned int RezExposeCtrToOs(REZAPI_CONTEXT* ctx, int container, int data) {
  return hook([&] {
    // With the option bit set the result is success although the OS layer was not called.
    if ((ctx->generalInfo.supportedOptions() & OPTIONS_CONTROLLER_EXPOSES) == 0) faos_ExposeCtrToOs(ctx, container, data);
    return static_cast<unsigned int>(REZ_STS_SUCCESS);
  });
}

unsigned int RezPrepareCtrForRemoval(REZAPI_CONTEXT* ctx, int container, int permanent, int forced,
                                     FAOS_CTR_REMOVE_BASE** record) {
  // The record is required here, while the change hook above accepts null for it.
  if (record == nullptr) return REZ_STS_BAD_PARAMETER;
  *record = nullptr;
  // Success with a null record is a normal result, so callers must not take success to mean that a
  // record exists.
  if (PCK_HasNoHostDriver(ctx) != 0) return REZ_STS_SUCCESS;
  return hook([&]() -> unsigned int {
    *record = faos_PrepareCtrForRemoval(ctx, container, permanent, forced);
    // The OS layer can refuse by returning null as well as by throwing. Null counts as in use
    // unless the context is marked as having no host driver.
    if (*record != nullptr) return REZ_STS_SUCCESS;
    return ctx->bNoHostDriver == 1 ? REZ_STS_SUCCESS : REZ_STS_VOLUME_IN_USE;
  });
}

unsigned int RezCtrRemovalComplete(REZAPI_CONTEXT* ctx, int container, int failed, FAOS_CTR_REMOVE_BASE* record) {
  // Matches the test in the preparation, which made no record in this case, so there is nothing to
  // complete.
  if (PCK_HasNoHostDriver(ctx) != 0) return REZ_STS_SUCCESS;
  return hook([&] {
    faos_CtrRemovalComplete(ctx, container, failed, record);
    return static_cast<unsigned int>(REZ_STS_SUCCESS);
  });
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" REZ_EXPORT unsigned int RezPrepareCtrForChange(void* handle, int container, FAOS_CTR_CHANGE_BASE** record) {
  // Cleared ahead of the handle lookup, so that an unknown handle also leaves null. The context
  // form clears it again for callers that come to it directly.
  if (record != nullptr) *record = nullptr;
  return RezRunLookupExport("RezPrepareCtrForChange", handle, [&](REZAPI_CONTEXT* ctx) {
    // The qualified name selects the context form; the export has the same name, and its void*
    // handle would accept a context pointer too.
    return STORLIB_NS::RezPrepareCtrForChange(ctx, container, record);
  });
}

extern "C" REZ_EXPORT unsigned int RezCtrChangeComplete(void* handle, int container, int failed,
                                                        FAOS_CTR_CHANGE_BASE* record) {
  return RezRunLookupExport("RezCtrChangeComplete", handle, [&](REZAPI_CONTEXT* ctx) {
    return STORLIB_NS::RezCtrChangeComplete(ctx, container, failed, record);
  });
}

extern "C" REZ_EXPORT unsigned int RezExposeCtrToOs(void* handle, int container, int data) {
  return RezRunLookupExport("RezExposeCtrToOs", handle, [&](REZAPI_CONTEXT* ctx) {
    return STORLIB_NS::RezExposeCtrToOs(ctx, container, data);
  });
}

extern "C" REZ_EXPORT unsigned int RezPrepareCtrForRemoval(void* handle, int container, int permanent, int forced,
                                                           FAOS_CTR_REMOVE_BASE** record) {
  // A null record is let through here and refused by the context form, after the handle has been
  // looked up.
  if (record != nullptr) *record = nullptr;
  return RezRunLookupExport("RezPrepareCtrForRemoval", handle, [&](REZAPI_CONTEXT* ctx) {
    return STORLIB_NS::RezPrepareCtrForRemoval(ctx, container, permanent, forced, record);
  });
}

extern "C" REZ_EXPORT unsigned int RezCtrRemovalComplete(void* handle, int container, int failed,
                                                         FAOS_CTR_REMOVE_BASE* record) {
  return RezRunLookupExport("RezCtrRemovalComplete", handle, [&](REZAPI_CONTEXT* ctx) {
    return STORLIB_NS::RezCtrRemovalComplete(ctx, container, failed, record);
  });
}
