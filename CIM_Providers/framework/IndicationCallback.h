#pragma once
// The slot that holds the entry layer's indication callback, shared by the
// event threads that deliver and the teardown that removes it. Clearing the
// slot waits until no delivery is inside the callback any more, so whatever
// the callback reaches may be destroyed once clear() returns.

#include <condition_variable>
#include <mutex>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

class CIMInstance;

class IndicationCallback {
 public:
  using Callback = bool (*)(CIMInstance&);

  void set(Callback callback);
  // Removes the callback, then waits for the deliveries already inside it.
  // Must not be called from inside the callback.
  void clear();
  // Runs the callback outside the lock. False without calling anything when
  // no callback is set (`called` tells the two cases apart).
  bool deliver(CIMInstance& indication, bool& called);

 private:
  std::mutex m_lock;
  std::condition_variable m_idle;
  Callback m_callback = nullptr;  // guarded by m_lock
  int m_inFlight = 0;             // guarded by m_lock
};

CIM_FWF_NAMESPACE_END
