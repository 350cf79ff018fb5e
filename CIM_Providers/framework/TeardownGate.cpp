#include "CIM_Providers/framework/TeardownGate.h"

#include <stdio.h>

#include <atomic>
#include <type_traits>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/SystemClock.h"

CIM_FWF_NAMESPACE_BEGIN

static_assert(std::is_trivially_destructible<TeardownGate>::value,
              "the gate must outlive static destruction: teardowns may still pass it while the process ends");

namespace {

// How often closing looks whether the teardowns have left.
constexpr uint64_t kInsidePollMs = 10;
// The room of a log line's list of holders.
constexpr size_t kDescriptionBytes = 384;

// Constant-initialised: no constructor runs for it, no destructor ever.
TeardownGate moduleGate;

// Set, never cleared, when the process's end reaches this module.
std::atomic<bool> ending{false};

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

TeardownGate::Pass::Pass(TeardownGate& gate, const char* what)
    : m_gate(gate), m_admitted(gate.enter(what, m_entry)) {}

TeardownGate::Pass::~Pass() {
  if (m_admitted) m_gate.leave(m_entry);
}

bool TeardownGate::enter(const char* what, size_t& entry) {
  entry = kNamedEntries;
  uint64_t thread = 0;
  KyvGetCurrentThreadId(&thread);
  const uint64_t now = clockMonotonicMs();
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_closed) return false;
  ++m_inside;
  for (size_t i = 0; i < kNamedEntries; ++i) {
    if (m_entries[i].what != nullptr) continue;
    m_entries[i] = Entry{what != nullptr ? what : "?", thread, now};
    entry = i;
    break;
  }
  return true;
}

void TeardownGate::leave(size_t entry) {
  HeldRelease held[kMaxHeldReleases];
  size_t count = 0;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (entry < kNamedEntries) m_entries[entry] = Entry{};
    if (--m_inside != 0) return;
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

void TeardownGate::describeInside(char* out, size_t size) {
  const uint64_t now = clockMonotonicMs();
  size_t used = 0;
  out[0] = '\0';
  std::lock_guard<std::mutex> lock(m_lock);
  int named = 0;
  for (const Entry& entry : m_entries) {
    if (entry.what == nullptr || used >= size) continue;
    int n = snprintf(out + used, size - used, "%s%s on thread %8X for %llu ms", named == 0 ? "" : ", ", entry.what,
                     static_cast<unsigned>(entry.thread & 0xFFFFFFFFu),
                     static_cast<unsigned long long>(now - entry.sinceMs));
    if (n < 0) break;
    used += static_cast<size_t>(n);
    ++named;
    if (entry.upCall == nullptr || used >= size) continue;
    n = snprintf(out + used, size - used, " (in the CIM server's %s for %llu ms)", entry.upCall,
                 static_cast<unsigned long long>(now - entry.upCallSinceMs));
    if (n < 0) break;
    used += static_cast<size_t>(n);
  }
  if (m_inside > named && used < size) {
    snprintf(out + used, size - used, "%s%d more", named == 0 ? "" : ", ", m_inside - named);
  }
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
  if (m_inside == 0) return Inside::Nobody;
  int held = 0;
  for (const Entry& entry : m_entries) {
    if (entry.what == nullptr) continue;
    if (entry.upCall == nullptr) return Inside::Working;
    const uint64_t heldFrom = entry.upCallSinceMs > closedMs ? entry.upCallSinceMs : closedMs;
    if (now - heldFrom < kHeldUpCallWaitMs) return Inside::Working;
    ++held;
  }
  // A pass without a record may be anywhere: it is waited for.
  return held == m_inside ? Inside::HeldLongEnough : Inside::Working;
}

void TeardownGate::leaveInsideToProcessEnd() {
  std::lock_guard<std::mutex> lock(m_lock);
  for (Entry& entry : m_entries) {
    if (entry.what != nullptr) entry.left = true;
  }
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
    if (clockMonotonicMs() - start >= kExitWaitMs) {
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
  for (Entry& entry : m_entries) {
    if (entry.what == nullptr || entry.thread != thread) continue;
    entry.upCall = what;
    entry.upCallSinceMs = now;
  }
}

void TeardownGate::unmarkUpCall(uint64_t thread) {
  std::lock_guard<std::mutex> lock(m_lock);
  for (Entry& entry : m_entries) {
    if (entry.what != nullptr && entry.thread == thread) entry.upCall = nullptr;
  }
}

bool TeardownGate::threadPassLeft(uint64_t thread) {
  std::lock_guard<std::mutex> lock(m_lock);
  for (const Entry& entry : m_entries) {
    if (entry.what != nullptr && entry.thread == thread && entry.left) return true;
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
    if (m_inside != 0) {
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
