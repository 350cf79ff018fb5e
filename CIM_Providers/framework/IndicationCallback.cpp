#include "CIM_Providers/framework/IndicationCallback.h"

CIM_FWF_NAMESPACE_BEGIN

void IndicationCallback::set(Callback callback) {
  std::lock_guard<std::mutex> lock(m_lock);
  m_callback = callback;
}

void IndicationCallback::clear() {
  std::unique_lock<std::mutex> lock(m_lock);
  m_callback = nullptr;
  m_idle.wait(lock, [this] { return m_inFlight == 0; });
}

bool IndicationCallback::deliver(CIMInstance& indication, bool& called) {
  Callback callback = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_lock);
    callback = m_callback;
    called = callback != nullptr;
    if (!called) return false;
    ++m_inFlight;
  }
  // Counted out on every way out of the callback, exceptions included.
  struct Leave {
    IndicationCallback& slot;
    ~Leave() {
      std::lock_guard<std::mutex> lock(slot.m_lock);
      if (--slot.m_inFlight == 0) slot.m_idle.notify_all();
    }
  } leave{*this};
  return callback(indication);
}

CIM_FWF_NAMESPACE_END
