#pragma once
// One container command (configuration age) through the export frame, the
// container-command and FIB senders and the simulated controller kes0: the
// unit of work a live build or a playback is made of. The channel is opened
// on a context of its own when the object is made; `cpuMicroseconds`
// measures the calling thread's CPU per round trip.

#include "RaidLib/Util/SystemPaths.h"
#include "bench/Figures.h"
#include "rezapi/commands/containers/CtControllerCommands.h"
#include "rezapi/exports/frame/HandleTable.h"
#include "rezapi/exports/frame/RezApiFrame.h"
#include "rezapi/os/driver/FauxOpenSup.h"
#include "rezapi/os/sync/FaosSync.h"
#include "rezapi/vocabulary/RezApiContext.h"

namespace benchsupport {

class RoundTrip {
 public:
  RoundTrip() {
    ctx_.accessMode = 0;
    ctx_.generalInfo.setFibSizes(true);
    STORLIB_NS::faos_OpenChannelToAdapter(&ctx_, L"kes0");
    ctx_.hApiMutex = STORLIB_NS::faos_CreateMutex("api");
    handle_ = STORLIB_NS::UtilCreateHandle(&ctx_);
  }
  ~RoundTrip() {
    STORLIB_NS::UtilDeleteHandle(handle_);
    STORLIB_NS::faos_CloseChannelToAdapter(&ctx_);
    STORLIB_NS::faos_DestroyMutex(ctx_.hApiMutex);
    ctx_.hApiMutex = nullptr;
  }
  RoundTrip(const RoundTrip&) = delete;
  RoundTrip& operator=(const RoundTrip&) = delete;

  void* handle() const { return handle_; }

  // One round trip; the status of the export.
  unsigned int once() {
    uint32_t age = 0;
    return STORLIB_NS::RezRunExport("BenchGetConfigAge", handle_, STORLIB_NS::RezAccessClass::Query,
                                    STORLIB_NS::REZ_FRAME_FULL, [&age](STORLIB_NS::REZAPI_CONTEXT* ctx) -> unsigned int {
                                      age = STORLIB_NS::CT_GetConfigAge(ctx);
                                      return 1;
                                    });
  }

  // CPU of the calling thread per round trip, over `count` of them.
  double cpuMicroseconds(int count) {
    const double start = threadCpuSeconds();
    for (int i = 0; i < count; ++i) once();
    return (threadCpuSeconds() - start) * 1e6 / count;
  }

 private:
  STORLIB_NS::REZAPI_CONTEXT ctx_;
  void* handle_ = nullptr;
};

}  // namespace benchsupport
