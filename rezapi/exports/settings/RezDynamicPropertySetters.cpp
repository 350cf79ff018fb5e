// The exported setters of the controller's run-time properties: each sends a
// change request for exactly one property, after the checks its property
// needs; some first refreshGeneralInformation the general information (and with it the
// property block kept in the context) to see what the controller reports.

#include <string.h>

#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/frame/RezCommandStatus.h"
#include "rezapi/exports/settings/RezDynamicProperties.h"
#include "rezapi/exports/adapter/RezGeneralInformation.h"

using namespace STORLIB_NS;

namespace {

// The masks belong to different words: the connector bit is tested in supportedOptions(), the
// VANDRELL bits in supportedOptions3(), and the stay-awake bit in the power management flags. The
// dirty threshold and the write switch share bit 15.
enum : uint32_t {
  OPTIONS_CONNECTOR_MODES = 1u << 25,          // adapter option bits
  OPTIONS3_VANDRELL_DIRTY_THRESHOLD = 1u << 15,  // supported-options second word
  OPTIONS3_VANDRELL_WRITE = 1u << 15,
  OPTIONS3_VANDRELL_TUNABLES = 1u << 17,
  OPTIONS3_VANDRELL_FLUSH_RATE = 1u << 7,
  OPTIONS3_VANDRELL_RW_FACTOR = 1u << 9,
  PM_FLAGS_STAY_AWAKE_DAYS = 1u << 5
};

// Runs a setter in the write frame; the body fills the request (or answers
// on its own with a status other than 0).
template <class Body>
unsigned int runSetter(const char* name, void* handle, uint32_t code, Body&& body) {
  // The request already has its code and valid bit when the body runs, so the body only adds the
  // field. A nonzero return from the body ends the call before anything is sent. The sender adds
  // its own check of the property-block support bit, which is why the bodies do not repeat it.
  return RezRunExport(name, handle, RezAccessClass::Change, REZ_FRAME_FULL, [&](REZAPI_CONTEXT* ctx) -> unsigned int {
    DynPropRequest request(code);
    const unsigned int refused = body(ctx, request);
    if (refused != 0) return refused;
    return SendSetDynamicAdapterPropertiesFib(ctx, request.block());
  });
}

// Re-reads the general information and the property block into the context.
unsigned int refreshGeneralInformation(void* handle) {
  REZ_GENERAL_INFO2 record;
  return RezGetGeneralInformation2Ex(handle, 0, &record, 0);
}

// Looks at the block kept in the context, so the answer is only as recent as the last read of that
// block.
bool reported(const REZAPI_CONTEXT* ctx, unsigned int property) {
  return dynPropValid(ctx->dynamicProperties, property);
}

uint32_t priorityCode(unsigned int priority) {
  // The reverse of the translation done when the block is read: 0 becomes 2, 1 stays 1, and larger
  // values become 0, which reads back as 2.
  if (priority == 0) return 2;
  if (priority == 1) return 1;
  return 0;
}

uint8_t functionalModeCode(unsigned int mode) {
  // The index is not checked here; the caller must have limited mode to 0-5 first. Mode 1 gives 6
  // and mode 5 gives 18.
  static const uint8_t codes[] = {2, 6, 3, 0, 8, 18};
  return codes[mode];
}

}  // namespace

extern "C" {

REZ_EXPORT unsigned int RezSetDefaultLDTaskPriority(void* handle, unsigned int priority, bool applyToRunningTasks) {
  return runSetter("RezSetDefaultLDTaskPriority", handle, 0, [&](REZAPI_CONTEXT*, DynPropRequest& r) {
    // The code is shifted past bit 0, which carries the flag for running tasks. Priority 0 with
    // the flag gives (2 << 1) | 1, or 5.
    r.setU32(DYN_PRIORITY, (priorityCode(priority) << 1) | (applyToRunningTasks ? 1u : 0u));
    return 0u;
  });
}

REZ_EXPORT unsigned int RezSetGlobalPhysicalDevicesWriteCachePolicy(void* handle, unsigned int policy) {
  return runSetter("RezSetGlobalPhysicalDevicesWriteCachePolicy", handle, 3, [&](REZAPI_CONTEXT*, DynPropRequest& r) {
    // The field is one byte wide, so only the low 8 bits of policy are sent.
    r.setU8(DYN_WRITE_CACHE_POLICY, static_cast<uint8_t>(policy));
    return 0u;
  });
}

REZ_EXPORT unsigned int RezSetPerformanceMode(void* handle, unsigned int mode) {
  return runSetter("RezSetPerformanceMode", handle, 10, [&](REZAPI_CONTEXT*, DynPropRequest& r) {
    r.setU32(DYN_PERFORMANCE_MODE, mode);
    return 0u;
  });
}

REZ_EXPORT unsigned int RezSetPMSpinupLimits(void* handle, unsigned int internal, unsigned int external) {
  return runSetter("RezSetPMSpinupLimits", handle, 15, [&](REZAPI_CONTEXT*, DynPropRequest& r) {
    // Both limits belong to property 15 and travel together, so one cannot be changed without also
    // giving the other.
    r.setU32(DYN_SPINUP_INTERNAL, internal);
    r.setU32(DYN_SPINUP_EXTERNAL, external);
    return 0u;
  });
}

REZ_EXPORT unsigned int RezSetPMUTCToLocalTimeDiff(void* handle, int minutes) {
  return runSetter("RezSetPMUTCToLocalTimeDiff", handle, 16, [&](REZAPI_CONTEXT*, DynPropRequest& r) {
    r.setU32(DYN_UTC_DIFFERENCE, static_cast<uint32_t>(minutes));
    return 0u;
  });
}

REZ_EXPORT unsigned int RezSetPMStayAwakePeriod(void* handle, unsigned int start, unsigned int stop, unsigned int enable,
                                                uint8_t days) {
  // Builds its request by hand instead of using runSetter, because the property code, 18 or 14, is
  // known only after the general information has been read.
  return RezRunExport("RezSetPMStayAwakePeriod", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // A failed refreshGeneralInformation is reported rather than taken as success.
                        const unsigned int refreshed = refreshGeneralInformation(handle);
                        if (refreshed != REZ_STS_SUCCESS) return refreshed;
                        const bool newerForm =
                            (ctx->generalInfo.u32(GI_POWER_MANAGEMENT_FLAGS) & PM_FLAGS_STAY_AWAKE_DAYS) != 0;
                        // The older form, property 14, has no place for the enable value or the
                        // days. It is accepted only when the caller passes 0xFFFFFFFF for enable;
                        // days is then ignored.
                        if (!newerForm && enable != 0xFFFFFFFFu) return REZ_STS_INVALID_OPERATION;
                        DynPropRequest r(newerForm ? 18 : 14);
                        if (newerForm) {
                          // Bit 5 switches the period on and bits 6-12 hold the seven day bits. An
                          // empty period, with start equal to stop, is sent as off even when
                          // enable is nonzero. With enable 1, start 480, stop 1020 and days 0x3E
                          // the result is 0x20 | 0xF80, or 0xFA0.
                          const uint16_t flags = static_cast<uint16_t>(((enable != 0 && start != stop) ? 1u << 5 : 0u) |
                                                                       ((days & 0x7Fu) << 6));
                          r.setU16(DYN_PM_FLAGS, flags);
                        }
                        r.setU32(DYN_STAY_AWAKE_START, start);
                        r.setU32(DYN_STAY_AWAKE_STOP, stop);
                        return SendSetDynamicAdapterPropertiesFib(ctx, r.block());
                      });
}

REZ_EXPORT unsigned int RezSetSataNCQ(void* handle, bool enable) {
  return runSetter("RezSetSataNCQ", handle, 19, [&](REZAPI_CONTEXT* ctx, DynPropRequest& r) {
    refreshGeneralInformation(handle);
    // Support for this switch is judged by the valid bit of property 19 in the context's block,
    // not by an option bit.
    if (!reported(ctx, 19)) return static_cast<unsigned int>(REZ_STS_NOT_SUPPORTED);
    r.setBit(DYN_FLAGS48, 5, enable);
    return 0u;
  });
}

REZ_EXPORT unsigned int RezSetVandrellFlushAndFetchRate(void* handle, unsigned int rate) {
  return runSetter("RezSetVandrellFlushAndFetchRate", handle, 21, [&](REZAPI_CONTEXT* ctx, DynPropRequest& r) {
    // Either bit is enough: the general tunables bit 17 or the flush-rate bit 7.
    if ((ctx->generalInfo.supportedOptions3() & (OPTIONS3_VANDRELL_TUNABLES | OPTIONS3_VANDRELL_FLUSH_RATE)) == 0) {
      return static_cast<unsigned int>(REZ_STS_NOT_SUPPORTED);
    }
    // The field holds 16 bits, so a rate of 70000 would be sent as 4464.
    r.setU16(DYN_FLUSH_FETCH_RATE, static_cast<uint16_t>(rate));
    return 0u;
  });
}

REZ_EXPORT unsigned int RezSetVandrellRWFactor(void* handle, unsigned int readFactor, unsigned int writeFactor) {
  return runSetter("RezSetVandrellRWFactor", handle, 22, [&](REZAPI_CONTEXT* ctx, DynPropRequest& r) {
    // Bit 17 admits this property too; without it, bit 9 has to be set.
    if ((ctx->generalInfo.supportedOptions3() & (OPTIONS3_VANDRELL_TUNABLES | OPTIONS3_VANDRELL_RW_FACTOR)) == 0) {
      return static_cast<unsigned int>(REZ_STS_NOT_SUPPORTED);
    }
    // Each factor keeps only its low 8 bits, and both are written under the one valid bit of
    // property 22.
    r.setU8(DYN_READ_FACTOR, static_cast<uint8_t>(readFactor));
    r.setU8(DYN_WRITE_FACTOR, static_cast<uint8_t>(writeFactor));
    return 0u;
  });
}

REZ_EXPORT unsigned int RezSetDirtyPageThresholdValue(void* handle, unsigned int value) {
  return runSetter("RezSetDirtyPageThresholdValue", handle, 23, [&](REZAPI_CONTEXT* ctx, DynPropRequest& r) {
    // Unlike the two setters before it, this one does not accept the tunables bit 17 as a
    // substitute; bit 15 itself is required.
    if ((ctx->generalInfo.supportedOptions3() & OPTIONS3_VANDRELL_DIRTY_THRESHOLD) == 0) {
      return static_cast<unsigned int>(REZ_STS_NOT_SUPPORTED);
    }
    r.setU8(DYN_DIRTY_THRESHOLD, static_cast<uint8_t>(value));
    return 0u;
  });
}

REZ_EXPORT unsigned int RezSetVandrellWrite(void* handle, bool enable) {
  return runSetter("RezSetVandrellWrite", handle, 24, [&](REZAPI_CONTEXT* ctx, DynPropRequest& r) {
    refreshGeneralInformation(handle);
    const uint32_t w = ctx->generalInfo.supportedOptions3();
    // The meaning of bit 15 depends on bit 17. Without bit 17, bit 15 is taken as the current
    // state. With bit 17, it only says that the switch exists, and the state comes from bit 6 of
    // byte 48. So 0x8000 means on, while 0x28000 needs property 24 reported and that byte read.
    bool current = (w & OPTIONS3_VANDRELL_WRITE) != 0;
    if ((w & OPTIONS3_VANDRELL_TUNABLES) != 0) {
      if ((w & OPTIONS3_VANDRELL_WRITE) == 0 || !reported(ctx, 24)) {
        return static_cast<unsigned int>(REZ_STS_NOT_SUPPORTED);
      }
      current = ((ctx->dynamicProperties[DYN_FLAGS48] >> 6) & 1u) != 0;
    }
    // A request for the state already in force gets its own status and sends nothing, so callers
    // must be ready for a nonzero result here.
    if (enable == current) return static_cast<unsigned int>(REZ_STS_VANDRELL_WRITE_UNCHANGED);
    r.setBit(DYN_FLAGS48, 6, enable);
    return 0u;
  });
}

REZ_EXPORT unsigned int RezSetFunctionalMode(void* handle, unsigned int mode) {
  return runSetter("RezSetFunctionalMode", handle, 25, [&](REZAPI_CONTEXT*, DynPropRequest& r) {
    // This check keeps the lookup in functionalModeCode inside its six entries.
    if (mode > 5) return static_cast<unsigned int>(REZ_STS_FUNCTIONAL_MODE_INVALID);
    r.setU8(DYN_FUNCTIONAL_MODE, functionalModeCode(mode));
    return 0u;
  });
}

REZ_EXPORT unsigned int RezSetVandrellBgCheck(void* handle, bool enable) {
  return runSetter("RezSetVandrellBgCheck", handle, 32, [&](REZAPI_CONTEXT* ctx, DynPropRequest& r) {
    refreshGeneralInformation(handle);
    if (!reported(ctx, 32)) return static_cast<unsigned int>(REZ_STS_NOT_SUPPORTED);
    // Bit 7 of byte 48 is both the state read here and the field written below, so the comparison
    // and the request use the same position.
    const bool current = ((ctx->dynamicProperties[DYN_FLAGS48] >> 7) & 1u) != 0;
    if (enable == current) return static_cast<unsigned int>(REZ_STS_VANDRELL_BGCHECK_UNCHANGED);
    r.setBit(DYN_FLAGS48, 7, enable);
    return 0u;
  });
}

REZ_EXPORT unsigned int RezSetDDRCachePreservation(void* handle, bool enable) {
  return runSetter("RezSetDDRCachePreservation", handle, 35, [&](REZAPI_CONTEXT*, DynPropRequest& r) {
    // Only bit 0 of byte 49 is filled in; the other bits of that byte go out as 0, with only
    // property 35 marked valid.
    r.setBit(DYN_FLAGS49, 0, enable);
    return 0u;
  });
}

REZ_EXPORT unsigned int RezSetMonitorLogSeverityLevel(void* handle, unsigned int level) {
  return runSetter("RezSetMonitorLogSeverityLevel", handle, 39, [&](REZAPI_CONTEXT*, DynPropRequest& r) {
    r.setU8(DYN_SEVERITY, static_cast<uint8_t>(level));
    return 0u;
  });
}

REZ_EXPORT unsigned int RezSetGlobalMaxSASPhyLinkRate(void* handle, uint8_t rate) {
  return runSetter("RezSetGlobalMaxSASPhyLinkRate", handle, 40, [&](REZAPI_CONTEXT*, DynPropRequest& r) {
    // Only 6 selects 0x0A; other rates, including 0, are sent as 0x0B without an error.
    r.setU8(DYN_LINK_RATE, rate == 6 ? 0x0A : 0x0B);
    return 0u;
  });
}

REZ_EXPORT unsigned int RezSetConnectorFunctionalMode(void* handle, unsigned int modes) {
  return runSetter("RezSetConnectorFunctionalMode", handle, 46, [&](REZAPI_CONTEXT* ctx, DynPropRequest& r) {
    // Connector modes depend on bit 25 of the first options word, and a controller without it is
    // refused before a request goes out.
    if ((ctx->generalInfo.supportedOptions() & OPTIONS_CONNECTOR_MODES) == 0) {
      return static_cast<unsigned int>(REZ_STS_NOT_SUPPORTED);
    }
    r.setU32(DYN_CONNECTOR_MODES, modes);
    return 0u;
  });
}

REZ_EXPORT unsigned int RezSetFairnessMode(void* handle, uint8_t mode) {
  return runSetter("RezSetFairnessMode", handle, 47, [&](REZAPI_CONTEXT*, DynPropRequest& r) {
    // Property 47 is shared with RezSetFairnessParameters; here the parameter fields stay 0 in the
    // request.
    r.setU8(DYN_FAIRNESS_MODE, mode);
    return 0u;
  });
}

REZ_EXPORT unsigned int RezSetFairnessParameters(void* handle, REZ_FAIRNESS_PARAMS record) {
  return runSetter("RezSetFairnessParameters", handle, 47, [&](REZAPI_CONTEXT*, DynPropRequest& r) {
    // The parameters are sent together with mode 2, so this call also sets the fairness mode.
    r.setU8(DYN_FAIRNESS_MODE, 2);
    // Each parameter is a byte in the caller's record and a 16-bit field in the block: byte 9 goes
    // to offset 214 and byte 11 to offset 218. Bytes 0-7 of the record are not used.
    for (size_t i = 0; i < 4; ++i) r.setU16(DYN_FAIRNESS_PARAMS + 2 * i, record.bytes[8 + i]);
    return 0u;
  });
}

}  // extern "C"
