/*
 * Answers questions about an open controller by sending it requests and by keeping the information
 * block in its context up to date. Helpers in the namespace send the requests and derive fields
 * from the replies; the exports at the end reach them through a handle. A full read copies the
 * context's block, refreshes the copy, merges the run-time properties, publishes the result and
 * only then fills the caller's record. The option words must be derived before the optional reads,
 * because their bits decide which of those are sent.
 */
#include "rezapi/exports/adapter/RezGeneralInformation.h"

#include <string.h>

#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/os/driver/FauxOpenSup.h"
#include "rezapi/vocabulary/RezAdapterEnumInfo.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/settings/RezDynamicProperties.h"
#include "rezapi/transport/RezFibTransport.h"
#include "rezapi/exports/frame/RezRelatedHandles.h"
#include "rezapi/os/trace/RezThrow.h"

STOR_NAMESPACE_BEGIN

unsigned int RezSendIdentityFib(REZAPI_CONTEXT* ctx, uint16_t command, _FIB* fib, int bThrow, uint16_t size,
                                uint32_t firstWord) {
  // The same buffer carries the request and the reply, so each call wipes what the previous one
  // returned. When bThrow is 0 the caller has to check the returned status before it uses the
  // data.
  memset(fib->bytes, 0, FIB_SMALL_SIZE);
  setFibCommand(fib, command);
  setFibStructType(fib, FIB_STRUCT_TYPE_FIB);
  setFibSize(fib, size);
  setFibDataU32(fib, 0, firstWord);
  return RezInternalSendReceiveFib(ctx, fib, bThrow, FIB_SMALL_SIZE);
}

void RezFillDefaultGeneralInfo(REZ_GENERAL_INFO2* out) {
  out->clear();
  out->setApiVersion(REZ_API_VERSION);
  out->setApiBuild(REZ_API_BUILD);
  out->setOsType(faos_GetOSType());
  out->setU32(GI_OEM_KIND, faos_GetOEMWithNoContext());
  out->setAdapterTypeText(L"No Information");
}

// Starts from zero, so options withdrawn earlier come back if the supplement still lists them. The
// record's version decides what is taken: version 1 leaves both option words at zero, versions 2
// to 6 supply them but keep the default morph mask, and 7 or later supplies the mask as well.
void RezInitSupportedOptions(REZ_GENERAL_INFO2& gi, const void* supplement) {
  RezApiEntryExit trace("RezInitSupportedOptions");
  gi.setSupportedOptions2(0);
  gi.setEnabledFeatures(0);
  gi.setEnabledFeatures2(0);
  gi.setU32(GI_MORPH_MASK, MORPH_MASK_DEFAULT);
  if (supplement != nullptr) {
    const uint32_t version = recordU32(supplement, SUPPLEMENT_VERSION);
    if (version > 1) {
      gi.setSupportedOptions2(recordU32(supplement, SUPPLEMENT_FEATURES));
      gi.setSupportedOptions3(recordU32(supplement, SUPPLEMENT_OPTIONS3));
    }
    if (version > 6) gi.setU32(GI_MORPH_MASK, recordU32(supplement, SUPPLEMENT_MORPH_MASK));
    gi.setU32(GI_PERFORMANCE_MODES, recordU32(supplement, SUPPLEMENT_PERF_MODES));
  }
  gi.setU8(GI_MAX_SNAPSHOTS, (gi.supportedOptions2() & OPTIONS_SNAPSHOT) != 0 ? 4 : 0);
  // 124 sets bits 2 to 6. deriveContainerKinds in the open tests bits 2, 3 and 4, so this has to
  // run before it.
  if ((gi.supportedOptions2() & OPTIONS2_RAID6) != 0) gi.setEnabledFeatures2(gi.enabledFeatures2() | ENABLED_FEATURES2_RAID6);
  gi.setEnabledFeatures(gi.enabledFeatures() | ENABLED_FEATURES_DEFAULT);
}

// A failed request is thrown, so an answer of 0 comes from the controller itself and not from a
// transport error.
int RezIsAdapterPaused(REZAPI_CONTEXT* ctx) {
  RezApiEntryExit trace("RezIsAdapterPaused");
  _FIB fib;
  RezSendIdentityFib(ctx, FIB_IS_ADAPTER_PAUSED, &fib, 1);
  return fibDataU32(&fib, 0) != 0 ? 1 : 0;
}

// Turns a thrown status into a returned one; on failure *oemId keeps the value the caller put
// there.
unsigned int RezGetAdapterOemId(REZAPI_CONTEXT* ctx, unsigned int* oemId) {
  RezApiEntryExit trace("RezGetAdapterOemId");
  try {
    uint32_t oem = 0;
    CT_GetOemId(ctx, &oem);
    if (oemId != nullptr) *oemId = oem;
  } catch (REZ_STATUS status) {
    return status;
  }
  return REZ_STS_SUCCESS;
}

void RezReadEnvironment(REZAPI_CONTEXT* ctx, REZ_GENERAL_INFO2& gi, _FIB* fib) {
  if ((gi.supportedOptions() & OPTIONS_ENVIRONMENT) == 0) return;
  if (RezSendIdentityFib(ctx, FIB_ADAPTER_ENVIRONMENT_INFO, fib, 0, 4, 1) == REZ_STS_SUCCESS) {
    gi.setU16(GI_HEAT_TEMPERATURE, recordU16(fibData(fib), 36));
    gi.setU16(GI_HEAT_LOW, recordU16(fibData(fib), 40));
    gi.setU16(GI_HEAT_HIGH, recordU16(fibData(fib), 42));
  } else {
    // The refresh does not re-read this option word, so once a copy with the bit cleared is
    // published, later refreshes skip the request.
    gi.setSupportedOptions(gi.supportedOptions() & ~OPTIONS_ENVIRONMENT);
  }
}

void RezReadMfgSerialNumber(REZAPI_CONTEXT* ctx, REZ_GENERAL_INFO2& gi, _FIB* fib) {
  if ((gi.supportedOptions2() & OPTIONS2_MFG_SERIAL) == 0) return;
  unsigned int status = RezSendIdentityFib(ctx, FIB_GET_MFG_PCBA_SN, fib, 0);
  // A first data word of 1 counts as an answer even when the send reports another status; the
  // three serial words follow it.
  if (status == REZ_STS_SUCCESS || fibDataU32(fib, 0) == 1) {
    gi.setSerialNumber(fibDataU32(fib, 4), fibDataU32(fib, 8));
    gi.setU32(GI_SERIAL_NUMBER3, fibDataU32(fib, 12));
  } else {
    gi.setSupportedOptions2(gi.supportedOptions2() & ~OPTIONS2_MFG_SERIAL);
    gi.setU32(GI_SERIAL_NUMBER3, 0);
  }
}

// Order matters: the supplement rebuilds the option word that the serial-number and cache-policy
// reads test. Without the supplement option, the words already in gi are used.
void RezRefreshGeneralInfo(REZAPI_CONTEXT* ctx, REZ_GENERAL_INFO2& gi) {
  _FIB fib;
  if ((gi.supportedOptions() & OPTIONS_SUPPLEMENT) != 0) {
    RezSendIdentityFib(ctx, FIB_REQUEST_SUPPLEMENT_ADAPTER_INFO, &fib, 1);
    unsigned char supplement[SUPPLEMENT_INFO_SIZE];
    memcpy(supplement, fibData(&fib), sizeof supplement);
    RezInitSupportedOptions(gi, supplement);
    RezReadEnvironment(ctx, gi, &fib);
  }
  RezReadMfgSerialNumber(ctx, gi, &fib);
  // Falls back to the serial in the adapter information. The option bit must go too, because
  // RezSerialNumberText would otherwise show the binary serial as characters instead of
  // hexadecimal.
  if (gi.serialNumber(0) == 0) {
    RezSendIdentityFib(ctx, FIB_REQUEST_ADAPTER_INFO, &fib, 1);
    gi.setSupportedOptions2(gi.supportedOptions2() & ~OPTIONS2_MFG_SERIAL);
    gi.setU32(GI_SERIAL_NUMBER3, 0);
    gi.setSerialNumber(fibDataU32(&fib, ADAPTER_INFO_SERIAL), fibDataU32(&fib, ADAPTER_INFO_SERIAL + 4));
  }
  RezReadDeviceCachePolicy(ctx, gi);
}

STOR_NAMESPACE_END

using namespace STORLIB_NS;

extern "C" {

REZ_EXPORT void RezGetGeneralInformation2(void* handle, REZ_GENERAL_INFO2* out, unsigned int useStored) {
  if (out == nullptr) return;
  bool known = false;
  unsigned int status =
      RezRunLookupExport("RezGetGeneralInformation2", handle, [&](REZAPI_CONTEXT* ctx) -> unsigned int {
        // Set only when the lookup has found a context, which later separates an unknown handle
        // from a refresh that failed.
        known = true;
        // The controller's event thread reads the block while this runs.
        REZ_GENERAL_INFO2 staged(ctx->generalInfo);
        // useStored skips only this step; the dynamic properties below are requested and merged
        // either way.
        if (useStored == 0) RezRefreshGeneralInfo(ctx, staged);
        RezRefreshDynamicProperties(ctx, staged);
        RezMergeDynamicProperties(ctx, staged);
        // Nothing is published before this point, so a refresh that throws leaves both the
        // context's block and the caller's record as they were.
        ctx->generalInfo.publishChangedWords(staged);
        memcpy(out->data(), staged.data(), GI_SIZE);
        return REZ_STS_SUCCESS;
      });
  if (!known) {
    RezFillDefaultGeneralInfo(out);
    return;
  }
  // A failed refresh reaches the caller as before, thrown.
  if (status != REZ_STS_SUCCESS) throw static_cast<REZ_STATUS>(status);
}

// An unknown handle still returns success, with the default record. Only the first 2,496 bytes are
// handed out, so later fields such as the heat temperature at offset 2508 are not part of it. A
// null out still causes the refresh.
REZ_EXPORT unsigned int RezGetGeneralInformation(void* handle, REZ_GENERAL_INFO* out) {
  REZ_GENERAL_INFO2 info;
  try {
    RezGetGeneralInformation2(handle, &info, 0);
  } catch (REZ_STATUS status) {
    return status;
  }
  if (out != nullptr) memcpy(out->bytes, info.data(), sizeof out->bytes);
  return REZ_STS_SUCCESS;
}

REZ_EXPORT unsigned int RezGetGeneralInformation2Ex(void* handle, unsigned int index, REZ_GENERAL_INFO2* out,
                                                    unsigned int useStored) {
  return RezRunExport("RezGetGeneralInformation2Ex", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT*) {
                        void* related = nullptr;
                        unsigned int status = RezGetHandleFromIndex(handle, index, &related);
                        // A failed refresh leaves this lambda as an exception, not as the returned
                        // status.
                        if (status == REZ_STS_SUCCESS) RezGetGeneralInformation2(related, out, useStored);
                        return status;
                      });
}

REZ_EXPORT unsigned int RezIsAdapterPaused(void* handle, int* paused) {
  return RezRunExport("RezIsAdapterPaused", handle, RezAccessClass::Query, REZ_FRAME_NO_PAUSED_CHECK,
                      [&](REZAPI_CONTEXT* ctx) {
                        int answer = STORLIB_NS::RezIsAdapterPaused(ctx);
                        if (paused != nullptr) *paused = answer;
                        return static_cast<unsigned int>(REZ_STS_SUCCESS);
                      });
}

REZ_EXPORT unsigned int RezIsAdapterPausedEx(void* handle, unsigned int* paused) {
  return RezRunExport("RezIsAdapterPausedEx", handle, RezAccessClass::Query, REZ_FRAME_NO_PAUSED_CHECK,
                      [&](REZAPI_CONTEXT* ctx) {
                        unsigned int answer = 0;
                        // Stops at the first paused controller. A related handle that fails ends
                        // the call with its status, and *paused is then not written.
                        for (uint32_t i = 0; i < ctx->nRelatedHandles && answer == 0; ++i) {
                          unsigned int status =
                              RezWithHeldContext(ctx->relatedHandles[i].handle, [&](REZAPI_CONTEXT* related) {
                                answer = static_cast<unsigned int>(STORLIB_NS::RezIsAdapterPaused(related));
                                return static_cast<unsigned int>(REZ_STS_SUCCESS);
                              });
                          if (status != REZ_STS_SUCCESS) return status;
                        }
                        if (paused != nullptr) *paused = answer;
                        return static_cast<unsigned int>(REZ_STS_SUCCESS);
                      });
}

REZ_EXPORT unsigned int RezGetAdapterOemId(void* handle, unsigned int* oemId) {
  // The qualified call selects the function that takes a context, not this export of the same
  // name.
  return RezRunExport("RezGetAdapterOemId", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) { return STORLIB_NS::RezGetAdapterOemId(ctx, oemId); });
}

}
