#include "CIM_Providers/adapter/RepeatedStop.h"

#include <pthread.h>
#include <unistd.h>

#include <mutex>

#include "CIM_Providers/framework/TeardownGate.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/SystemClock.h"

CIM_ADAPTER_NAMESPACE_BEGIN

namespace {

constexpr uint64_t kLookAgainMs = 10;

// Constant-initialised, nothing to destroy: stops come while the process
// ends.
std::mutex stopLock;
bool stopBegun = false;     // guarded by stopLock
pthread_t stopThread{};     // guarded by stopLock
bool stopInside = false;    // guarded by stopLock
uint64_t stopLeftMs = 0;    // guarded by stopLock

// Returning would hand the thread back to an exit() of its own.
[[noreturn]] void waitForTheProcessEnd() {
  for (;;) pause();
}

// Written once by each stop that waits.
void tellTheWait(bool& told) {
  if (told) return;
  told = true;
  KyvLogMsg(KYV_LOG_INFO, "Provider stop asked again while a stop is under way: waiting for it and for the "
            "process's end");
}

}  // namespace

RepeatedStop::RepeatedStop() {
  bool told = false;
  for (;;) {
    {
      std::lock_guard<std::mutex> lock(stopLock);
      // The thread that began the stop, or the exiting thread when no stop
      // came before, goes on (it may clean up from the exit itself).
      if (!stopBegun || pthread_equal(stopThread, pthread_self())) {
        stopBegun = true;
        stopThread = pthread_self();
        stopInside = true;
        m_beganTheStop = true;
        return;
      }
      if (!fwf::TeardownGate::processEnding() && !stopInside && clockMonotonicMs() - stopLeftMs >= kEndGraceMs)
        return;
    }
    tellTheWait(told);
    // Outside the lock: the stop under way still takes it on its way out.
    if (fwf::TeardownGate::processEnding()) waitForTheProcessEnd();
    clockSleepMs(kLookAgainMs);
  }
}

RepeatedStop::~RepeatedStop() {
  if (!m_beganTheStop) return;
  std::lock_guard<std::mutex> lock(stopLock);
  stopInside = false;
  stopLeftMs = clockMonotonicMs();
}

CIM_ADAPTER_NAMESPACE_END
