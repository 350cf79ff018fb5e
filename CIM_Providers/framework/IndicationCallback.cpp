#include "CIM_Providers/framework/IndicationCallback.h"

#include <algorithm>
#include <type_traits>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/SystemClock.h"

CIM_FWF_NAMESPACE_BEGIN

static_assert(std::is_trivially_destructible<IndicationCallback>::value,
              "the slot must outlive static destruction: the process may end while it is in use");

namespace {
// How often a teardown looks whether the deliveries have left.
constexpr uint64_t kIdlePollMs = 10;
}  // namespace

void IndicationCallback::set(Callback callback) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_callback = callback;
}

bool IndicationCallback::idle() {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_inFlight == 0;
}

// Polls on the clock seam rather than waiting on a condition variable: a
// test clock then runs the limit out at once, and nothing here needs a
// destructor (see the header).
bool IndicationCallback::clear(uint64_t limitMs) {
  {
    std::lock_guard<std::mutex> lock(m_lock);
    m_callback = nullptr;
    if (m_inFlight == 0) return true;
  }
  const uint64_t start = clockMonotonicMs();
  for (;;) {
    if (idle()) return true;
    if (clockMonotonicMs() - start >= limitMs) return false;
    clockSleepMs(kIdlePollMs);
  }
}

bool IndicationCallback::deliver(CIMInstance& indication, bool& called) {
  Callback callback = nullptr;
  uint64_t thread = 0;
  KyvGetCurrentThreadId(&thread);
  const uint64_t since = std::max<uint64_t>(clockMonotonicMs(), 1);
  size_t entry = kTrackedDeliveries;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    callback = m_callback;
    called = callback != nullptr;
    if (!called) return false;
    ++m_inFlight;
    for (size_t i = 0; i < kTrackedDeliveries && entry == kTrackedDeliveries; ++i) {
      if (m_delivering[i].sinceMs != 0) continue;
      m_delivering[i] = Delivering{thread, since};
      entry = i;
    }
  }
  // Counted out on every way out of the callback, exceptions included.
  struct Leave {
    IndicationCallback& slot;
    size_t entry;
    ~Leave() {
      std::lock_guard<std::mutex> lock(slot.m_lock);
      --slot.m_inFlight;
      if (entry < kTrackedDeliveries) slot.m_delivering[entry] = Delivering{};
    }
  } leave{*this, entry};
  return callback(indication);
}

uint64_t IndicationCallback::deliveringSinceMs(uint64_t thread) {
  std::lock_guard<std::mutex> lock(m_lock);
  for (const Delivering& delivering : m_delivering) {
    if (delivering.sinceMs != 0 && delivering.thread == thread) return delivering.sinceMs;
  }
  return 0;
}

CIM_FWF_NAMESPACE_END
