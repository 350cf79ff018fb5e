#pragma once
// A call inside the recording library while another thread gives the
// gateway's library up: the call runs on a thread of its own, and once it is
// inside the library (its first recorded operation) a second thread
// terminates the gateway; the call is then let go, and its later operations
// pass. Answers whether terminate had finished while the call was still
// inside (it must not: terminate waits for storlibGuard).

#include <atomic>
#include <future>
#include <thread>

#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "tests/CIM_Providers/access/wrappers/RecordingLibrary.h"

namespace accesstest {

template <typename Call>
bool terminatedDuringCall(RecordingLibrary& library, CIM_NS::access::QelREZInterface& gateway, Call call) {
  std::promise<void> inside, release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> terminated{false};
  bool terminatedWhileInside = true;
  bool entered = false;
  library.duringCall = [&] {
    if (entered) return;
    entered = true;
    inside.set_value();
    released.wait();
    terminatedWhileInside = terminated.load();
  };
  std::thread caller(call);
  inside.get_future().wait();
  std::thread stopper([&] {
    gateway.terminate();
    terminated.store(true);
  });
  release.set_value();
  caller.join();
  stopper.join();
  library.duringCall = nullptr;
  return terminatedWhileInside || !terminated.load();
}

}  // namespace accesstest
