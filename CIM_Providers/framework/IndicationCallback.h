#pragma once
// The slot that holds the entry layer's indication callback, shared by the
// event threads that deliver and the teardown that removes it. Clearing the
// slot waits, for a bounded time, until no delivery is inside the callback
// any more, so whatever the callback reaches may be destroyed once clear()
// reports the slot idle.
//
// The slot has a trivial destructor: an object manager may end the process
// (running static destructors) while a teardown still waits here or a
// delivery is held inside the object manager, and neither may find the slot
// destroyed under it.

#include <cstddef>
#include <cstdint>
#include <mutex>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

class CIMInstance;

class IndicationCallback {
 public:
  using Callback = bool (*)(CIMInstance&);

  void set(Callback callback);
  // Removes the callback, then waits up to `limitMs` on the clock seam for
  // the deliveries already inside it. True when none is inside any more;
  // false when the limit ran out first. Must not be called from inside the
  // callback.
  bool clear(uint64_t limitMs);
  // Runs the callback outside the lock. False without calling anything when
  // no callback is set (`called` tells the two cases apart).
  bool deliver(CIMInstance& indication, bool& called);
  // When the thread (KyvGetCurrentThreadId's identifier) entered the
  // delivery it is inside (clock seam, never 0); 0 when it is inside none.
  uint64_t deliveringSinceMs(uint64_t thread);

  // Deliveries tracked by thread; more are only counted.
  static constexpr size_t kTrackedDeliveries = 16;

 private:
  struct Delivering {
    uint64_t thread = 0;
    uint64_t sinceMs = 0;  // 0: the entry is free
  };
  bool idle();

  std::mutex m_lock;
  Callback m_callback = nullptr;  // guarded by m_lock
  int m_inFlight = 0;             // guarded by m_lock
  Delivering m_delivering[kTrackedDeliveries] = {};  // guarded by m_lock
};

CIM_FWF_NAMESPACE_END
