#pragma once
// TeardownGate: how a provider's teardown and the module's static cleanups
// agree when the process ends while a teardown runs. An object manager may
// stop the provider on a worker thread while its main thread calls exit();
// exit() then runs the module's static destructors beside the teardown, and
// these free the gateway, the event manager and the cache that the teardown
// is still using.
//
// A teardown holds a Pass for as long as it reaches the module's
// process-wide objects. Closing the gate (the first thing the process's exit
// does in this module, see armForExit) admits no pass after it, but for
// another one of a thread inside, and waits a bounded time for the passes
// inside. A static cleanup hands its release to
// releaseWhenIdle: it runs at once when no pass is inside, else it is left
// to the last pass on its way out. So each object is released once, by
// whoever comes last, and never while a teardown uses it; a teardown that
// starts after the gate closed does nothing.
//
// The gate has a trivial destructor and a constant initialiser: it is there
// before any static constructor runs and after every static destructor.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>

#include "CIM_Providers/framework/CimNamespace.h"

CIM_FWF_NAMESPACE_BEGIN

class TeardownGate {
 public:
  using Release = void (*)(void* object);

  // How long closing waits for the teardowns inside (clock seam). A teardown
  // is bounded itself (deliveries are drained for kDeliveryDrainSeconds,
  // then event threads end within a pass); an object manager that ends
  // the process does not wait for ever either.
  static constexpr uint64_t kExitWaitMs = 10000;
  // How long closing waits for a pass whose holder is inside an up-call
  // into the object manager (UpCall). An object manager that stops may
  // never answer the up-call: once every pass inside has been held so long,
  // closing leaves them to the process's end, as the teardown leaves an
  // event thread held inside an indication delivery.
  static constexpr uint64_t kHeldUpCallWaitMs = 1000;
  // Releases a gate can hold back: one per static cleanup of a module.
  static constexpr size_t kMaxHeldReleases = 16;

  // The gate of this module.
  static TeardownGate& ofModule();
  // Tears the provider down unless a teardown has begun; called on the
  // exiting thread before the gate closes.
  using ExitTeardown = void (*)();
  // Called at the provider's start: from then on the process's exit (or the
  // module's unload) first runs `teardown`, then closes this module's gate,
  // before any object of the module made earlier is destroyed (destructors
  // run in the reverse order of their making, and the closing object is made
  // last). So a provider whose cleanup the object manager never called, or
  // whose cleanup the exit overtakes, stops its threads before their objects
  // go. Only the first call counts.
  static void armForExit(ExitTeardown teardown);
  // True from the moment the process's exit (or the module's unload) reaches
  // this module, for good.
  static bool processEnding();

  // What a gate admits, for its log lines.
  enum class Holders { ProviderTeardowns, Requests };

  class Pass {
   public:
    // `what` names the holder in the gate's log lines (a static text: the
    // operation of a request, the teardown's step).
    explicit Pass(TeardownGate& gate = ofModule(), const char* what = "a provider teardown");
    ~Pass();
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
    // False once the gate is closed (unless the thread holds a pass inside
    // already): the teardown must not touch anything.
    bool admitted() const { return m_admitted; }

   private:
    friend class TeardownGate;
    TeardownGate& m_gate;
    // Who is inside: what, on which thread, since when (clock seam), and the
    // up-call it is in, since when. Every admitted pass is linked into its
    // gate's list, so each one's up-call counts however many are inside.
    // Guarded by the gate's lock while admitted.
    const char* m_what;
    uint64_t m_thread = 0;
    uint64_t m_sinceMs = 0;
    const char* m_upCall = nullptr;  // null: not inside an up-call
    uint64_t m_upCallSinceMs = 0;
    bool m_left = false;  // closing gave up on it
    Pass* m_previous = nullptr;
    Pass* m_next = nullptr;
    bool m_admitted = false;
  };

  // Marks the calling thread's pass as inside an up-call into the object
  // manager (`what` a static text: "newInstance", "returnInstance") for the
  // life of the object. A thread without a pass marks nothing.
  class UpCall {
   public:
    UpCall(TeardownGate& gate, const char* what);
    ~UpCall();
    UpCall(const UpCall&) = delete;
    UpCall& operator=(const UpCall&) = delete;
    // True once closing has left the thread's pass to the process's end:
    // the teardown went on without it, and the holder must touch nothing of
    // the provider any more and leave.
    bool passLeft();

   private:
    TeardownGate& m_gate;
    uint64_t m_thread = 0;
  };

  constexpr TeardownGate() = default;
  constexpr explicit TeardownGate(Holders holders) : m_holders(holders) {}

  // Admits no pass from now on and waits up to kExitWaitMs for the passes
  // inside, or kHeldUpCallWaitMs when all of them are held inside up-calls
  // (only the first close waits). The log says what it waits for, and what
  // was still inside when it gave up. The passes still inside then are left.
  void close();
  // Closes the gate, then runs release(object) now when no pass is inside,
  // or leaves it to the last pass, in the order handed over. Once a stop has
  // left a thread of the provider running (ownThreadsLeft), no release of
  // the module's gate runs: the objects stay, listed here, until the
  // process ends.
  void releaseWhenIdle(Release release, void* object);
  bool isClosed();
  // Whether closing left passes inside to the process's end that have not
  // come out yet.
  bool leftInside();
  // releaseWhenIdle for a singleton's slot: the object it holds is taken
  // out of the slot and deleted. The slot must have static storage.
  template <typename T>
  void deleteWhenIdle(std::atomic<T*>& slot) {
    releaseWhenIdle([](void* held) { delete static_cast<std::atomic<T*>*>(held)->exchange(nullptr); }, &slot);
  }

 private:
  struct HeldRelease {
    Release release = nullptr;
    void* object = nullptr;
  };
  // What closing found inside at one look.
  enum class Inside { Nobody, Working, HeldLongEnough };
  // Links the pass in unless the gate is closed; false then. A thread
  // inside already is admitted again: closing waits for its outer pass
  // anyway (a teardown that releases what it holds on its own way out).
  bool enter(Pass& pass);
  // Whether a pass of the thread is inside; call it holding m_lock.
  bool threadInside(uint64_t thread) const;
  void leave(Pass& pass);
  // Inside::HeldLongEnough when every pass inside is held in an up-call for
  // kHeldUpCallWaitMs since `closedMs` or its up-call's start, whichever is
  // later. An up-call stamped after this look's clock read has just begun.
  Inside lookInside(uint64_t closedMs);
  // Marks every pass inside as left.
  void leaveInsideToProcessEnd();
  void markUpCall(uint64_t thread, const char* what);
  void unmarkUpCall(uint64_t thread);
  bool threadPassLeft(uint64_t thread);
  // "EnumInstances on thread 1A2B3C4D for 812 ms, ..." of the holders
  // inside, for a log line.
  void describeInside(char* out, size_t size);
  void logWaiting();
  void logGivenUp();
  void logLeftHeldUpCalls();

  Holders m_holders = Holders::ProviderTeardowns;
  std::mutex m_lock;
  int m_inside = 0;             // guarded by m_lock
  bool m_closed = false;        // guarded by m_lock
  bool m_waited = false;        // guarded by m_lock
  size_t m_heldCount = 0;       // guarded by m_lock
  HeldRelease m_held[kMaxHeldReleases] = {};  // guarded by m_lock
  Pass* m_first = nullptr;      // the passes inside; guarded by m_lock
};

CIM_FWF_NAMESPACE_END
