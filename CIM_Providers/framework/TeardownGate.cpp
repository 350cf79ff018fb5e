#include "CIM_Providers/framework/TeardownGate.h"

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

TeardownGate::Pass::Pass(TeardownGate& gate) : m_gate(gate), m_admitted(gate.enter()) {}

TeardownGate::Pass::~Pass() {
  if (m_admitted) m_gate.leave();
}

bool TeardownGate::enter() {
  std::lock_guard<std::mutex> lock(m_lock);
  if (m_closed) return false;
  ++m_inside;
  return true;
}

void TeardownGate::leave() {
  HeldRelease held[kMaxHeldReleases];
  size_t count = 0;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    if (--m_inside != 0) return;
    for (; count < m_heldCount; ++count) held[count] = m_held[count];
    m_heldCount = 0;
  }
  // Outside the lock: a release may take locks of its own.
  for (size_t i = 0; i < count; ++i) held[i].release(held[i].object);
}

bool TeardownGate::anyInside() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_inside != 0;
}

bool TeardownGate::isClosed() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_closed;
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
  const uint64_t start = clockMonotonicMs();
  while (anyInside()) {
    if (clockMonotonicMs() - start >= kExitWaitMs) {
      KyvLogMsg(KYV_LOG_ERROR, "A provider teardown still runs after %u ms of the process's end; it releases the "
                "provider's objects when it ends",
                static_cast<unsigned>(kExitWaitMs));
      return;
    }
    clockSleepMs(kInsidePollMs);
  }
}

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
