#pragma once
// A utility-mode controller context for the reply fuzz targets: every FIB
// ioctl is answered with the next bytes of the fuzzer's input, the clock is
// a manual one and system paths point nowhere. configure(ctx) sets the
// controller's options before a handle is made; run(ctx, handle) drives the
// code under test. The context's caches are released after each input.
// keepSentCode: see FibReplyDriver.

#include <stddef.h>
#include <stdint.h>

#include "fuzz/FibReplyDriver.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidLib/Util/SystemPaths.h"
#include "rezapi/commands/containers/CtContainerCaches.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/vocabulary/RezApiContext.h"

template <typename Configure, typename Run>
void runOnFuzzedController(const uint8_t* replies, size_t size, Configure configure, Run run,
                           bool keepSentCode = true) {
  using namespace STORLIB_NS;
  setSystemRoot("/nonexistent-rezapi-fuzz-root");
  FibReplyDriver driver(replies, size, keepSentCode);
  setOsDriver(&driver);
  ManualClock clock;
  setSystemClock(&clock);
  {
    REZAPI_CONTEXT ctx;
    ctx.accessMode = 6;  // utility: every request, no API mutex
    configure(ctx);
    void* handle = UtilCreateHandle(&ctx);
    run(&ctx, handle);
    UtilDeleteHandle(handle);
    releaseContainerCaches(&ctx);
  }
  setSystemClock(nullptr);
  setOsDriver(nullptr);
  setSystemRoot("");
}
