// Requests the simulated driver keeps waiting, as a tiering driver busy with
// a long operation keeps its caller inside jov_ioctl. The hold is a control
// of the loading process only: other processes over the same directory see
// the driver answer as before.
#include "sim/jov/JovSimHold.h"

#include <condition_variable>
#include <mutex>

#include "sim/jov/JovSimControl.h"

namespace jovsim {

namespace {

// Never destroyed: a held request may still wait on it while the process
// ends.
struct Hold {
  std::mutex lock;
  std::condition_variable changed;
  bool holding = false;  // guarded by lock
  long waiting = 0;      // guarded by lock
};

Hold& hold() {
  static Hold* const the = new Hold();
  return *the;
}

}  // namespace

void waitWhileHeld() {
  Hold& h = hold();
  std::unique_lock<std::mutex> lock(h.lock);
  if (!h.holding) return;
  ++h.waiting;
  h.changed.wait(lock, [&] { return !h.holding; });
  --h.waiting;
}

}  // namespace jovsim

extern "C" {

__attribute__((visibility("default"))) int jovsim_hold_requests(int holding) {
  jovsim::Hold& h = jovsim::hold();
  std::lock_guard<std::mutex> lock(h.lock);
  h.holding = holding != 0;
  h.changed.notify_all();
  return 0;
}

__attribute__((visibility("default"))) long jovsim_held_requests(void) {
  jovsim::Hold& h = jovsim::hold();
  std::lock_guard<std::mutex> lock(h.lock);
  return h.waiting;
}

}  // extern "C"
