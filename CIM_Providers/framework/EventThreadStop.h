#pragma once
// The join of the provider's own threads at its stop, with a bound.
//
// A thread told to end does so at its next look at its stop flag, unless
// the object manager holds it inside an indication delivery (an object
// manager that shuts down may never answer that up-call) or a controller
// operation keeps it (a re-read or a firmware flash on a slow controller).
// A thread held in a delivery is waited for kHeldDeliveryWaitMs at most; a
// working thread until the stop's deadline (kStopWaitMs for the whole stop
// of the storage side, and never past the provider stop's bound). Either is
// then left to end on its own (a held one at the deadline too), and
// everything it can still reach stays until the process ends: the thread
// counts as left (ownThreadsLeft), the module is never unloaded after it,
// and the module's static releases keep their objects (TeardownGate).
#include <cstdint>

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/framework/os/KyvOs.h"

CIM_FWF_NAMESPACE_BEGIN

constexpr uint64_t kHeldDeliveryWaitMs = 1000;
// The bound of one stop of the storage side: its joins and its wait for the
// storage library's lock share it.
constexpr uint64_t kStopWaitMs = 10000;
// The bound of a whole stop of the provider, from the moment its teardown
// begins (raiseProviderStop) to the cleanup's return: the delivery drain
// (2 s), the request gate (10 s) and the storage side (kStopWaitMs), one
// after the other. Each step keeps its own bound, and none waits past this
// one: a step that ran over (its thread woken late on a busy machine) leaves
// less to the steps after it instead of adding to the total.
constexpr uint64_t kProviderStopWaitMs = 22000;

// The deadline of one stop, started when it is made. It has passed once
// kStopWaitMs have gone by since then, or kProviderStopWaitMs since the
// provider's stop under way began, on the provider's clock and in real
// time: a test clock that lets sleeps pass at once must not cut a working
// thread short, and on the real clock the two are the same.
class StopDeadline {
 public:
  StopDeadline();
  bool passed() const;
  // Milliseconds on the provider's clock since the provider's stop under
  // way began, or since this deadline's start outside a stop: what the log
  // lines of a step that gives up report.
  uint64_t elapsedMs() const;

  // The provider's teardown begins (from raiseProviderStop): every deadline
  // also ends with the whole stop's bound from this moment on, until
  // stopBoundEnds (a start).
  static void stopBoundBegins();
  static void stopBoundEnds();

 private:
  uint64_t m_startMs;
  uint64_t m_startRealMs;
};

// Waits for the thread, already told to end, and joins it: true, the
// handle released. False when it was left running (logged with `name`,
// what it is inside and since when): the handle and what the thread uses
// stay until the process ends. A null handle is true.
bool joinEventThread(KyvThreadHandle thread, const char* name, const StopDeadline& deadline);
bool joinEventThread(KyvThreadHandle thread, const char* name);

// Starts a thread of the provider (`name` for the log), unless the
// process's end has reached the module: a thread started then would run
// into objects the end has freed. Null when refused or when it could not
// start.
KyvThreadHandle startOwnThread(KyvThreadStart entry, void* argument, const char* name);

// Records that a stop left a thread of the provider running (a held
// delivery, an operation that did not end in its bound): from then on the
// module stays loaded, and its static releases keep what they would free.
// `what` names it in the log.
void noteOwnThreadLeft(const char* what);
// Whether a stop of this process left a thread of the provider running.
bool ownThreadsLeft();
// Keeps the module mapped until the process ends, whatever the object
// manager unloads: a thread that a stop left inside the module's code (one
// of ours, or a request of the object manager held in an up-call) returns
// into it. Once per process; later calls do nothing.
void keepModuleLoaded();

CIM_FWF_NAMESPACE_END
