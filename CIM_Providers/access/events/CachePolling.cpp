// Polling the controllers for configuration changes: a refresh is asked for
// when a controller reports an event that changes what the cache holds.
#include <optional>

#include "CIM_Providers/access/events/RezIfEventManager.h"
#include "CIM_Providers/access/gateway/MutexLock.h"
#include "CIM_Providers/access/gateway/QelREZInterface.h"
#include "CIM_Providers/access/gateway/StorlibGuardLock.h"
#include "CIM_Providers/access/results/RezifReturn.h"
#include "RaidLib/Util/StorEventCollection.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Interface/Adapter/Adapter.h"

// Decides when the cached controller data must be rebuilt and asks for the rebuild through the
// manager's callback. The polling loop wakes about once a second, and once the refresh interval
// has passed since the last processed request it reads the events of each controller. Every event
// kind is folded into the flags of one request, so many events lead to one callback. The callback
// runs under the event processor mutex when there is one.
ACCESS_NAMESPACE_BEGIN

namespace {

constexpr uint32_t kDefaultRefreshInterval = 5;
// The kind of a task's progress.
constexpr uint32_t kTaskProgressKind = 1u << 15;
// Kinds that change nothing the cache holds.
constexpr uint32_t kQuietKinds = (1u << 0) | (1u << 1) | (1u << 4) | (1u << 6) | (1u << 7) | (1u << 9) |
                                 (1u << 10) | (1u << 11) | (1u << 16) | (1u << 19) | (1u << 20) | (1u << 22) |
                                 (1u << 23) | (1u << 24) | (1u << 25) | (1u << 27) | (1u << 31);

bool asksForRefresh(const uPollEvent& request) {
  return (request.flags & kRefreshJobs) != 0 || (request.flags & kRefreshWholeCache) != 0;
}

// Clearing the lowest set bit leaves zero only for a single bit: 0x10 & 0x0F is 0, while 0x3 & 0x2
// is 2.
bool isSingleBit(uint32_t kind) { return kind != 0 && (kind & (kind - 1)) == 0; }

}  // namespace

// Flags are only added, so a later quiet event cannot cancel an earlier request. Kind 0x8000 adds
// the jobs flag, 0x10 adds nothing and 0x4 adds the whole-cache flag. A zero or combined kind such
// as 0x3 also asks for the whole cache, even if each of its bits is quiet.
uint32_t refreshFlagsAfterEventKind(uint32_t flags, uint32_t kind) {
  if (kind == kTaskProgressKind) return flags | kRefreshJobs;
  if (isSingleBit(kind) && (kind & kQuietKinds) != 0) return flags;
  return flags | kRefreshWholeCache;
}

bool RezIfEventManager::forceCacheUpdate(uPollEvent& request, int interval) {
  // With an interval of 5 and processing last stamped at 100, a call at 104 returns without
  // touching the library and one at 105 reads the controllers.
  if (time(nullptr) - m_lastProcessingTime.load() < interval) return asksForRefresh(request);
  QelREZInterface* gateway = QelREZInterface::getInstance();
  // Held until the return, so the library pointer and the controllers taken from it are used under
  // one lock.
  StorlibGuardLock guard;
  STORLIB_NS::StorLibPlugin* library = gateway != nullptr ? gateway->library() : nullptr;
  if (library == nullptr) throw REZIF_NO_LIBRARY;
  for (unsigned long index = 0; index < gateway->controllerCount(); ++index) {
    STORLIB_NS::Adapter* controller = library->getAdapter(index);
    if (controller == nullptr) continue;
    STORLIB_NS::StorEventCollection events(0, 8, 0);
    controller->getEvents(events);
    for (unsigned long i = 0; i < events.events.NumEntries(); ++i)
      request.flags = refreshFlagsAfterEventKind(request.flags, events.events[static_cast<long>(i)].eventCode);
  }
  return asksForRefresh(request);
}

unsigned RezIfEventManager::pollForEvent() {
  uint32_t interval = kDefaultRefreshInterval;
  if (KyvGetRefreshInterval(&interval) != KYV_SUCCESS) {
    KyvLogMsg(KYV_LOG_ERROR, "Cache Refresh Config File Not found or in Wrong Format");
    // Set again because the failed call was handed the variable's address.
    interval = kDefaultRefreshInterval;
  }
  uPollEvent request;
  while (isCallBackValid()) {
    if (flagTermThread.load()) break;
    // Cleared each round, so a request already handed to the callback is not raised again by its
    // old flags.
    request.flags = 0;
    KyvSleep(1);
    if (!forceCacheUpdate(request, static_cast<int>(interval))) continue;
    std::optional<MutexLock> processing;
    if (m_eventProcessorMutex != nullptr) processing.emplace(m_eventProcessorMutex);
    if (!invokeCallBack(request)) break;
  }
  return 0;
}

ACCESS_NAMESPACE_END
