#pragma once
// NRMEventCollection: the monitor's bounded event queue, oldest first. The
// monitor thread adds records; the provider's event listener takes them out.
//
// A record handed to a full queue waits for the consumer to make room, so
// nothing is lost while a consumer drains. Only when no consumer has asked
// the queue for 30 s (or after stop) does the overload rule apply: the
// oldest tenth is dropped and the next oldest becomes the overload record
// (code 200), so memory stays bounded and record 200 marks a real loss.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/monitor/NRMEvent.h"

CIM_NAMESPACE_BEGIN

class NRMEventCollection {
 public:
  static constexpr int kMinimumSize = 200;
  static constexpr int kOverloadCode = 200;
  // How long a consumer may stay silent before a full queue drops records.
  static constexpr uint64_t kConsumerSilenceMs = 30000;

  NRMEventCollection(std::string logPath, int maximum, EnumEventType level);
  ~NRMEventCollection();
  NRMEventCollection(const NRMEventCollection&) = delete;
  NRMEventCollection& operator=(const NRMEventCollection&) = delete;

  // Logs the record and queues a copy when its type passes the level.
  void addEvent(NRMEvent& event);
  // A default record with that description: it only reaches the events log.
  void addEvent(const char* text);

  int getNumberOfEvents();
  // Up to n of the oldest records, removed from the queue; nothing for n < 1.
  std::vector<NRMEvent> getEvents(int n);
  std::vector<NRMEvent> getAllEvents();
  // Removes the n oldest records; 0 or more than queued removes all, n < 0 none.
  void flushEvents(int n);

  void setMaxSize(int n);
  bool setEventTypeLevel(EnumEventType level);
  EnumEventType getEventTypeLevel() const { return static_cast<EnumEventType>(eventTypeLevel.load()); }
  int getMaxSize();
  void printEvent(NRMEvent event);

  // Ends every wait for room, now and later: a full queue then drops records.
  void stop();

 private:
  bool isConsumerListening() const;
  void noteConsumer();
  void dropForOverload();
  bool takeOldest(NRMEvent& out);

  std::deque<NRMEvent> queue;
  int maxSize;
  std::atomic<int32_t> eventTypeLevel;
  std::string logPath;
  FILE* logFile = nullptr;

  std::mutex queueMutex;  // guards queue, maxSize and stopping
  std::condition_variable roomMade;
  bool stopping = false;
  std::atomic<uint64_t> consumerSeenMs;
  std::mutex logMutex;  // one events-log line at a time
};

CIM_NAMESPACE_END
