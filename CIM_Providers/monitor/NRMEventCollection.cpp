#include "CIM_Providers/monitor/NRMEventCollection.h"

#include <chrono>

#include "RaidLib/Util/SystemClock.h"

CIM_NAMESPACE_BEGIN

namespace {

// How often a waiting producer looks at the clock again: the clock may be a
// test clock that advances without waking anyone, or one that holds time
// until a waiting producer reads it (SystemClock.h).
constexpr auto kWaitSlice = std::chrono::milliseconds(5);

}  // namespace

NRMEventCollection::NRMEventCollection(std::string path, int maximum, EnumEventType level)
    : maxSize(maximum >= kMinimumSize ? maximum : kMinimumSize),
      eventTypeLevel(level >= 5 && level <= 7 ? level : 5),
      logPath(std::move(path)),
      consumerSeenMs(clockMonotonicMs()) {
  if (!logPath.empty()) logFile = fopen(logPath.c_str(), "a+");
}

NRMEventCollection::~NRMEventCollection() {
  if (logFile != nullptr) {
    fflush(logFile);
    fclose(logFile);
  }
}

// Read by the producer's retry: the consumer it waits for may sleep on the
// clock. The consumer's time is taken first: one that the consumer notes
// after the clock was read would otherwise lie ahead of it, and the
// difference would wrap round to a silence of ages.
bool NRMEventCollection::isConsumerListening() const {
  const uint64_t seen = consumerSeenMs.load();
  const uint64_t now = clockMonotonicMsWhileWaiting();
  return now < seen || now - seen < kConsumerSilenceMs;
}

void NRMEventCollection::noteConsumer() { consumerSeenMs.store(clockMonotonicMs()); }

void NRMEventCollection::addEvent(NRMEvent& event) {
  if (event.type > eventTypeLevel.load()) {
    printEvent(event);
    return;
  }
  std::unique_lock<std::mutex> lock(queueMutex);
  while (static_cast<int>(queue.size()) >= maxSize && !stopping && isConsumerListening())
    roomMade.wait_for(lock, kWaitSlice);
  if (static_cast<int>(queue.size()) >= maxSize) dropForOverload();
  printEvent(event);
  queue.push_back(event);
}

void NRMEventCollection::addEvent(const char* text) {
  NRMEvent event;
  if (text != nullptr) event.description = text;
  addEvent(event);
}

// Called with the queue locked and at least maxSize records queued.
void NRMEventCollection::dropForOverload() {
  int dropped = static_cast<int>(static_cast<double>(maxSize) / 10.0) - 1;
  if (dropped <= 1) dropped = 1;
  for (int i = 0; i < dropped && !queue.empty(); ++i) queue.pop_front();
  if (queue.empty()) return;
  NRMEvent& overload = queue.front();
  overload.reset();
  overload.code = kOverloadCode;
  overload.type = EVENT_TYPE_WARNING;
  overload.description = "NRM Event queue overload. Discarding events.";
  printEvent(overload);
}

int NRMEventCollection::getNumberOfEvents() {
  noteConsumer();
  std::lock_guard<std::mutex> lock(queueMutex);
  return static_cast<int>(queue.size());
}

bool NRMEventCollection::takeOldest(NRMEvent& out) {
  {
    std::lock_guard<std::mutex> lock(queueMutex);
    if (queue.empty()) return false;
    out = queue.front();
    queue.pop_front();
  }
  roomMade.notify_all();
  return true;
}

std::vector<NRMEvent> NRMEventCollection::getEvents(int n) {
  noteConsumer();
  std::vector<NRMEvent> taken;
  if (n < 1) return taken;
  if (n > getNumberOfEvents()) return getAllEvents();
  NRMEvent event;
  for (int i = 0; i < n && takeOldest(event); ++i) taken.push_back(event);
  return taken;
}

std::vector<NRMEvent> NRMEventCollection::getAllEvents() {
  const int queued = getNumberOfEvents();
  std::vector<NRMEvent> taken;
  NRMEvent event;
  for (int i = 0; i < queued && takeOldest(event); ++i) taken.push_back(event);
  return taken;
}

void NRMEventCollection::flushEvents(int n) {
  if (n < 0) return;
  {
    std::lock_guard<std::mutex> lock(queueMutex);
    const size_t count = n == 0 || static_cast<size_t>(n) > queue.size() ? queue.size() : static_cast<size_t>(n);
    queue.erase(queue.begin(), queue.begin() + static_cast<std::ptrdiff_t>(count));
  }
  roomMade.notify_all();
}

void NRMEventCollection::setMaxSize(int n) {
  std::lock_guard<std::mutex> lock(queueMutex);
  if (n <= kMinimumSize || n == maxSize) return;
  maxSize = n;
}

int NRMEventCollection::getMaxSize() {
  std::lock_guard<std::mutex> lock(queueMutex);
  return maxSize;
}

bool NRMEventCollection::setEventTypeLevel(EnumEventType level) {
  if (level < 1 || level > 7) return false;
  eventTypeLevel.store(level);
  return true;
}

void NRMEventCollection::printEvent(NRMEvent event) {
  if (!isDebugEnabled(kDebugEventLines) || logFile == nullptr) return;
  const std::string line = event.toString();
  std::lock_guard<std::mutex> lock(logMutex);
  fprintf(logFile, "%s\n\n", line.c_str());
  fflush(logFile);
}

void NRMEventCollection::stop() {
  {
    std::lock_guard<std::mutex> lock(queueMutex);
    stopping = true;
  }
  roomMade.notify_all();
}

CIM_NAMESPACE_END
