/*
 * Reads, switches and clears the controller's statistics counters. Reading and clearing send the
 * same container command and differ in its first parameter word and in whether a reply buffer goes
 * along, while switching goes through a dynamic adapter property. Each export tests a capability
 * bit of the context before it sends anything and returns the status of its exchange. Nothing is
 * kept here between calls.
 */
#include "rezapi/exports/logs_stats/RezControllerStats.h"

#include "rezapi/commands/containers/CtSendReceiveFib.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/exports/settings/RezDynamicProperties.h"

using namespace STORLIB_NS;

namespace {

bool keepsStatistics(const REZAPI_CONTEXT* ctx) {
  return (ctx->generalInfo.supportedOptions() & ADAPTER_OPTION_STATISTICS) != 0;
}

}  // namespace

extern "C" {

REZ_EXPORT unsigned int RezGetControllerStats(void* handle, unsigned int request, void* buffer,
                                              unsigned int* bufferSize) {
  return RezRunExport("RezGetControllerStats", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // Support is tested before the arguments, so a controller without
                        // statistics answers REZ_STS_NOT_SUPPORTED even when bufferSize is null.
                        if (!keepsStatistics(ctx)) return REZ_STS_NOT_SUPPORTED;
                        if (bufferSize == nullptr) return REZ_STS_BAD_PARAMETER;
                        unsigned int word0 = request;
                        // The capacity counts only together with a buffer: a null buffer with
                        // *bufferSize at 4096 is sent as capacity 0.
                        const unsigned int capacity = buffer != nullptr ? *bufferSize : 0;
                        return CT_SendReceiveFIB(ctx, CT_GET_STATISTIC_DATA, &word0, nullptr, nullptr, nullptr, 0,
                                                 buffer, capacity, 1);
                      });
}

REZ_EXPORT unsigned int RezSetControllerStats(void* handle, unsigned int mode) {
  return RezRunExport("RezSetControllerStats", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (!keepsStatistics(ctx)) return REZ_STS_NOT_SUPPORTED;
                        // The property's valid bit goes with every mode: a block
                        // without it asks for nothing, and 0 must switch
                        // collection off.
                        DynPropRequest request(DYN_PROP_STATISTICS);
                        // Only bit 0 of mode is looked at, so 1 and 3 start collection while 0 and
                        // 2 stop it.
                        request.setBit(DYN_FLAGS48, 4, (mode & 1u) != 0);
                        return SendSetDynamicAdapterPropertiesFib(ctx, request.block());
                      });
}

REZ_EXPORT unsigned int RezResetControllerStatsCounters(void* handle) {
  return RezRunExport("RezResetControllerStatsCounters", handle, RezAccessClass::Change, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        // Clearing has its own bit in another option word than keepsStatistics
                        // reads, so a controller that can report its counters may still refuse to
                        // clear them.
                        if ((ctx->generalInfo.supportedOptions3() & SUPPORTED_OPTIONS3_CLEAR_STATISTICS) == 0) {
                          return REZ_STS_NOT_SUPPORTED;
                        }
                        unsigned int word0 = STATS_REQUEST_CLEAR;
                        return CT_SendReceiveFIB(ctx, CT_GET_STATISTIC_DATA, &word0, nullptr, nullptr, nullptr, 0,
                                                 nullptr, 0, 1);
                      });
}

}  // extern "C"
