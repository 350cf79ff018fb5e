#include "CIM_Providers/framework/TeardownGate.h"

#include <stdio.h>

#include <algorithm>
#include <atomic>
#include <type_traits>

#include "CIM_Providers/framework/EventThreadStop.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/SystemClock.h"

CIM_FWF_NAMESPACE_BEGIN

static_assert(std::is_trivially_destructible<TeardownGate>::value,
              "the gate must outlive static destruction: teardowns may still pass it while the process ends");

namespace {

// How often closing looks whether the teardowns have left.
constexpr uint64_t kInsidePollMs = 10;
// The room of a log line's list of holders, and what is kept of it for the
// count of those not named.
constexpr size_t kDescriptionBytes = 384;
constexpr size_t kCountRoom = 24;

// Constant-initialised: no constructor runs for it, no destructor ever.
TeardownGate moduleGate;

// Set, never cleared, when the process's end reaches this module.
std::atomic<bool> ending{false};

// Made when the module is loaded, before any start. Its destructor marks
// the end also when no start armed the exit's teardown (a start still
// under way, held in an up-call): what the module's statics and the
// libraries' statics held is going, and no thread of the provider may
// start into it.
struct StaticsGoing {
  ~StaticsGoing() { ending.store(true); }
};
StaticsGoing staticsGoing;

// Made at the provider's start, after every other static of the module, so
// its destructor runs before theirs.
struct ExitCloser {
  TeardownGate::ExitTeardown teardown;
  ~ExitCloser() {
    ending.store(true);
    if (teardown != nullptr) teardown();
    moduleGate.close();
  }
};

}  // namespace

TeardownGate& TeardownGate::ofModule() { return moduleGate; }

void TeardownGate::armForExit(ExitTeardown teardown) { static ExitCloser closer{teardown}; }

bool TeardownGate::processEnding() { return ending.load(); }

TeardownGate::Pass::Pass(TeardownGate& gate, const char* what) : m_gate(gate), m_what(what != nullptr ? what : "?") {
  KyvGetCurrentThreadId(&m_thread);
  m_admitted = gate.enter(*this);
}

TeardownGate::Pass::~Pass() {
  if (m_admitted) m_gate.leave(*this);
}

bool TeardownGate::enter(Pass& pass) {
  const uint64_t now = clockMonotonicMs();
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_closed && !threadInside(pass.m_thread)) return false;
  ++m_inside;
  pass.m_sinceMs = now;
  pass.m_next = m_first;
  if (m_first != nullptr) m_first->m_previous = &pass;
  m_first = &pass;
  return true;
}

bool TeardownGate::threadInside(uint64_t thread) const {
  for (const Pass* pass = m_first; pass != nullptr; pass = pass->m_next) {
    if (pass->m_thread == thread) return true;
  }
  return false;
}

void TeardownGate::leave(Pass& pass) {
  HeldRelease held[kMaxHeldReleases];
  size_t count = 0;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (pass.m_previous != nullptr) pass.m_previous->m_next = pass.m_next;
    if (pass.m_next != nullptr) pass.m_next->m_previous = pass.m_previous;
    if (m_first == &pass) m_first = pass.m_next;
    if (--m_inside != 0) return;
    // Kept where they are (and so reachable) while a thread of the
    // provider that a stop left running may still use them.
    if (this == &moduleGate && ownThreadsLeft()) return;
    for (; count < m_heldCount; ++count) held[count] = m_held[count];
    m_heldCount = 0;
  }
  // Outside the lock: a release may take locks of its own.
  for (size_t i = 0; i < count; ++i) held[i].release(held[i].object);
}

bool TeardownGate::isClosed() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_closed;
}

bool TeardownGate::leftInside() {
  std::lock_guard<std::mutex> lock(m_lock);
  for (const Pass* pass = m_first; pass != nullptr; pass = pass->m_next) {
    if (pass->m_left) return true;
  }
  return false;
}

void TeardownGate::describeInside(char* out, size_t size) {
  const uint64_t now = clockMonotonicMs();
  size_t used = 0;
  out[0] = '\0';
  // Appends while the text fits whole and leaves room for the count of those
  // not named; false once it does not.
  const auto append = [&](const char* format, auto... values) {
    const size_t room = size > used + kCountRoom ? size - used - kCountRoom : 0;
    if (room == 0) return false;
    const int n = snprintf(out + used, room, format, values...);
    if (n < 0 || static_cast<size_t>(n) >= room) {
      out[used] = '\0';
      return false;
    }
    used += static_cast<size_t>(n);
    return true;
  };
  std::lock_guard<std::mutex> lock(m_lock);
  int named = 0;
  for (const Pass* pass = m_first; pass != nullptr; pass = pass->m_next) {
    const size_t before = used;
    bool whole = append("%s%s on thread %8X for %llu ms", named == 0 ? "" : ", ", pass->m_what,
                        static_cast<unsigned>(pass->m_thread & 0xFFFFFFFFu),
                        static_cast<unsigned long long>(msElapsed(pass->m_sinceMs, now)));
    if (whole && pass->m_upCall != nullptr) {
      whole = append(" (in the CIM server's %s for %llu ms)", pass->m_upCall,
                     static_cast<unsigned long long>(msElapsed(pass->m_upCallSinceMs, now)));
    }
    if (!whole) {
      used = before;
      out[used] = '\0';
      break;
    }
    ++named;
  }
  if (m_inside > named) snprintf(out + used, size - used, "%s%d more", named == 0 ? "" : ", ", m_inside - named);
}

void TeardownGate::logWaiting() {
  char inside[kDescriptionBytes];
  describeInside(inside, sizeof inside);
  switch (m_holders) {
    case Holders::ProviderTeardowns:
      KyvLogMsg(KYV_LOG_INFO, "The process ends while a provider teardown runs: waiting up to %u ms for %s",
                static_cast<unsigned>(kExitWaitMs), inside);
      return;
    case Holders::Requests:
      KyvLogMsg(KYV_LOG_INFO, "The provider's teardown waits up to %u ms for the requests inside: %s",
                static_cast<unsigned>(kExitWaitMs), inside);
      return;
  }
}

void TeardownGate::logGivenUp() {
  char inside[kDescriptionBytes];
  describeInside(inside, sizeof inside);
  switch (m_holders) {
    case Holders::ProviderTeardowns:
      KyvLogMsg(KYV_LOG_ERROR, "A provider teardown still runs after %u ms of the process's end; it releases the "
                "provider's objects when it ends (inside: %s)",
                static_cast<unsigned>(kExitWaitMs), inside);
      return;
    case Holders::Requests:
      KyvLogMsg(KYV_LOG_ERROR, "Requests still inside after %u ms of the provider's teardown: %s; the last one out "
                "releases the provider's objects",
                static_cast<unsigned>(kExitWaitMs), inside);
      return;
  }
}

void TeardownGate::logLeftHeldUpCalls() {
  char inside[kDescriptionBytes];
  describeInside(inside, sizeof inside);
  KyvLogMsg(KYV_LOG_ERROR, "%s held inside the CIM server's up-calls for %u ms: the teardown goes on and leaves them to "
            "the process's end (inside: %s); the last one out releases the provider's objects",
            m_holders == Holders::Requests ? "Requests" : "Provider teardowns", static_cast<unsigned>(kHeldUpCallWaitMs),
            inside);
}

TeardownGate::Inside TeardownGate::lookInside(uint64_t closedMs) {
  const uint64_t now = clockMonotonicMs();
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_first == nullptr) return Inside::Nobody;
  for (const Pass* pass = m_first; pass != nullptr; pass = pass->m_next) {
    if (pass->m_upCall == nullptr) return Inside::Working;
    if (msElapsed(std::max(pass->m_upCallSinceMs, closedMs), now) < kHeldUpCallWaitMs) return Inside::Working;
  }
  return Inside::HeldLongEnough;
}

void TeardownGate::leaveInsideToProcessEnd() {
  std::lock_guard<std::mutex> lock(m_lock);
  for (Pass* pass = m_first; pass != nullptr; pass = pass->m_next) pass->m_left = true;
}

// Polls on the clock seam rather than waiting on a condition variable, so
// nothing here needs a destructor.
void TeardownGate::close() {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_closed = true;
    if (m_waited) return;
    m_waited = true;
    if (m_inside == 0) return;
  }
  logWaiting();
  const uint64_t start = clockMonotonicMs();
  for (;;) {
    switch (lookInside(start)) {
      case Inside::Nobody:
        return;
      case Inside::HeldLongEnough:
        logLeftHeldUpCalls();
        leaveInsideToProcessEnd();
        return;
      case Inside::Working:
        break;
    }
    if (msElapsed(start, clockMonotonicMs()) >= kExitWaitMs) {
      logGivenUp();
      leaveInsideToProcessEnd();
      return;
    }
    clockSleepMs(kInsidePollMs);
  }
}

void TeardownGate::markUpCall(uint64_t thread, const char* what) {
  const uint64_t now = clockMonotonicMs();
  std::lock_guard<std::mutex> lock(m_lock);
  for (Pass* pass = m_first; pass != nullptr; pass = pass->m_next) {
    if (pass->m_thread != thread) continue;
    pass->m_upCall = what;
    pass->m_upCallSinceMs = now;
  }
}

void TeardownGate::unmarkUpCall(uint64_t thread) {
  std::lock_guard<std::mutex> lock(m_lock);
  for (Pass* pass = m_first; pass != nullptr; pass = pass->m_next) {
    if (pass->m_thread == thread) pass->m_upCall = nullptr;
  }
}

bool TeardownGate::threadPassLeft(uint64_t thread) {
  std::lock_guard<std::mutex> lock(m_lock);
  for (const Pass* pass = m_first; pass != nullptr; pass = pass->m_next) {
    if (pass->m_thread == thread && pass->m_left) return true;
  }
  return false;
}

TeardownGate::UpCall::UpCall(TeardownGate& gate, const char* what) : m_gate(gate) {
  KyvGetCurrentThreadId(&m_thread);
  m_gate.markUpCall(m_thread, what != nullptr ? what : "?");
}

TeardownGate::UpCall::~UpCall() { m_gate.unmarkUpCall(m_thread); }

bool TeardownGate::UpCall::passLeft() { return m_gate.threadPassLeft(m_thread); }

void TeardownGate::releaseWhenIdle(Release release, void* object) {
  close();
  {
    std::lock_guard<std::mutex> lock(m_lock);
    // A thread of the provider that a stop left running (held in a
    // delivery, or in a controller operation) may still reach the object:
    // it is kept, in the list, for the process's end.
    if (m_inside != 0 || (this == &moduleGate && ownThreadsLeft())) {
      if (m_heldCount < kMaxHeldReleases) {
        m_held[m_heldCount++] = HeldRelease{release, object};
      }
      // Without room the object stays: the process is ending, and freeing it
      // under a running teardown would be worse than keeping it.
      return;
    }
  }
  release(object);
}

CIM_FWF_NAMESPACE_END
