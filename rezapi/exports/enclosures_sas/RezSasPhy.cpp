// FIB 612 (SasRequestPhyInfo): one controller PHY's information, optionally
// with refreshed error counters, and the reset of its error counters.

#include <string.h>

#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/vocabulary/RezFib.h"
#include "rezapi/transport/RezFibTransport.h"
#include "rezapi/exports/enclosures_sas/RezSas.h"

using namespace STORLIB_NS;

namespace {

// Reads one controller PHY's record or resets its error counters. Both exports send the same small
// request, which differs only in its option word, and the reply overwrites the frame, so each
// export reads its answer from the frame it passed in. A transport failure leaves as an exception,
// so no code after the send runs on a failed exchange.
constexpr uint16_t kPhyRequestSize = 20;
constexpr size_t kOptions = 16;  // word 4
constexpr uint32_t kRefreshCounters = 1u << 0;
constexpr uint32_t kClearCounters = 1u << 1;
constexpr size_t kEntity = 32;

// Sends the PHY request; the reply replaces fib. A transport failure is thrown.
void sendPhyRequest(REZAPI_CONTEXT* ctx, _FIB& fib, unsigned int phy, uint32_t options) {
  memset(fib.bytes, 0, FIB_SMALL_SIZE);
  setFibStateFlags(&fib, FIB_STATE_FLAGS_DIRECT);
  setFibCommand(&fib, FIB_SAS_PHY_INFO);
  setFibStructType(&fib, FIB_STRUCT_TYPE_FIB);
  // The size runs from the PHY number at byte 0 to the end of the option word: 16 + 4 = 20. The
  // words between them go out as zero from the memset.
  setFibSize(&fib, kPhyRequestSize);
  setFibDataU32(&fib, 0, phy);
  setFibDataU32(&fib, kOptions, options);
  RezInternalSendReceiveFib(ctx, &fib, 1, FIB_SMALL_SIZE);
}

}  // namespace

extern "C" {

REZ_EXPORT unsigned int RezGetAdapterSasPhyInfo(void* handle, unsigned int phy, _REZ_SAS_PHY_ENTITY* out,
                                                int errorLog) {
  return RezRunExport("RezGetAdapterSasPhyInfo", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        if (out == nullptr) return REZ_STS_BAD_PARAMETER;
                        // Zeroed before the send, so a failed exchange leaves the caller zeros
                        // rather than old data.
                        memset(out->bytes, 0, sizeof out->bytes);
                        _FIB fib;
                        // Only the exact value 1 asks for refreshed counters; 2 or -1 reads the
                        // PHY just as 0 does.
                        sendPhyRequest(ctx, fib, phy, errorLog == 1 ? kRefreshCounters : 0);
                        memcpy(out->bytes, fibData(&fib) + kEntity, sizeof out->bytes);
                        // The device types arrive in the upper nibble.
                        out->bytes[0] = static_cast<unsigned char>(out->bytes[0] >> 4);
                        // 0x20 becomes 2; the lower nibble is dropped.
                        out->bytes[36] = static_cast<unsigned char>(out->bytes[36] >> 4);
                        return REZ_STS_SUCCESS;
                      });
}

REZ_EXPORT unsigned int RezClearAdapterSasPhyInfo(void* handle, unsigned int phy) {
  return RezRunExport("RezClearAdapterSasPhyInfo", handle, RezAccessClass::Query, REZ_FRAME_FULL,
                      [&](REZAPI_CONTEXT* ctx) -> unsigned int {
                        _FIB fib;
                        sendPhyRequest(ctx, fib, phy, kClearCounters);
                        // Word 0 carried the PHY number on the way out, but here it belongs to the
                        // reply, where nonzero means refusal.
                        if (fibDataU32(&fib, 0) != 0) return REZ_STS_PHY_CLEAR_REFUSED;
                        return REZ_STS_SUCCESS;
                      });
}

}  // extern "C"
