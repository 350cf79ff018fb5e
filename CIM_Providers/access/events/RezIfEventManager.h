#pragma once
// RezIfEventManager: the provider's event manager. It takes the refresh
// requests of methods, modifications and the event listener (invokeCallBack)
// and runs the processor thread that rebuilds the instance cache for them;
// one request waits at most, and a request arriving meanwhile is merged into
// it. Its cache change comparison (CacheChangeComparison.cpp,
// OldCacheUpdate.cpp) has the operations that compare the two sides of the
// instance cache one object type at a time, hand every object that appeared
// (0), disappeared (1) or changed (2) to the observers of the registry, and
// bring the building side up to date. The new side is getInstance(true), the
// old side getInstance(false). On the cache's updating thread both are the
// same side; the operations refuse to run there, as with a missing side.

#include <atomic>
#include <ctime>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "CIM_Providers/access/AccessNamespace.h"
#include "CIM_Providers/access/events/MonitorEventSource.h"
#include "CIM_Providers/access/events/uPollEvent.h"
#include "CIM_Providers/framework/AbstractProviderPlugin.h"
#include "CIM_Providers/framework/EventManagerService.h"
#include "CIM_Providers/framework/EventThreadStop.h"
#include "CIM_Providers/framework/EventObserver.h"
#include "CIM_Providers/framework/values/CIMInstance.h"
#include "CIM_Providers/framework/os/KyvOs.h"
#include "CIM_Providers/framework/values/CIMProperty.h"

ACCESS_NAMESPACE_BEGIN

using EventCallback = void (*)(const uPollEvent& request);

// Logs the request's adapter id and flags at information level.
void defaultEventListenerCbk(const uPollEvent& request);
// The processor thread's entry (its argument is the manager, the process's
// one when null): waits for posts, takes the waiting request and rebuilds the
// cache for it, until the processor is stopped.
void* rezEventProcessThread(void* unused);
// The listener thread's entry (its argument is the manager): one pass a
// second over the monitor's events while the monitor runs.
void* rezEventListenerThread(void* manager);
// The smart-properties thread's entry (its argument is the manager): every
// smart refresh period the gateway reloads the drives' SMART properties.
void* rezSmartPropertiesProcessThread(void* manager);
// The completed-job remover's entry (its argument is the manager): every 20
// seconds finished jobs older than five minutes leave the completed jobs.
void* rezCompletedJobRemoverThread(void* manager);

// The refresh flags after one controller event of this kind (a single bit):
// task progress asks for the jobs, the kinds that change no configuration ask
// for nothing, every other kind for the whole cache.
uint32_t refreshFlagsAfterEventKind(uint32_t flags, uint32_t kind);

// Seconds a finished job stays among the completed jobs.
constexpr time_t kCompletedJobLifetime = 301;
// One pass of the completed-job remover at `now`: every finished job of the
// completed-job plug-in whose last change is at least kCompletedJobLifetime
// old is popped, and its deletion told to the concrete-job view (when there
// is one).
void removeCompletedJobs(fwf::AbstractProviderPlugin& completedJobs, fwf::EventObserver* concreteJobs,
                         time_t now);

// The newest undelivered indications kept while buffering is on (49, not 50).
constexpr size_t kAccumulatedIndications = 49;

class RezIfEventManager : public EventManagerService {
 public:
  using SourceFactory = std::function<std::unique_ptr<MonitorEventSource>()>;
  // The running monitor's smart refresh period in seconds; nullopt while no
  // monitor object exists.
  using SmartPeriodSource = std::function<std::optional<int>()>;
  // The plug-in of a class, null when there is none.
  using PluginLookup = std::function<fwf::AbstractProviderPlugin*(const std::string& className)>;

  RezIfEventManager();
  // Stops the processor thread when it runs.
  virtual ~RezIfEventManager();
  RezIfEventManager(const RezIfEventManager&) = delete;
  RezIfEventManager& operator=(const RezIfEventManager&) = delete;

  // The process's manager, made on first use; null when it cannot be made.
  static RezIfEventManager* getInstance();

  // Taken, before storlibGuard, around queuing a refresh request; null when
  // it could not be created.
  KyvMutexHandle eventProcessorMutex() const { return m_eventProcessorMutex; }

  // Runs the callback (when set), queues the request and wakes the
  // processor. Whether a callback was set.
  bool invokeCallBack(uPollEvent& request);
  // Queues the request; one that arrives while another waits has its flags
  // merged into the waiting one, so no part of a refresh is lost.
  void pushEvent(const uPollEvent& request);
  // 0 and the waiting request moved to `out`, or all bits set when none waits.
  unsigned popEvent(uPollEvent& out);
  // 0 and a copy of the waiting request in `out`, which stays queued; `out`
  // is left alone when none waits.
  unsigned peekEvent(uPollEvent& out);
  // Records the adapter's handle; false, keeping the first, when it has one.
  bool insertAdapterHandle(const unsigned int& adapter, void* const& handle);
  // One post to the processor.
  void setEventObject();
  // Stores the callback (null removes it). 1.
  unsigned setCallBack(EventCallback callback);
  bool isCallBackValid();
  // Puts the logging callback back.
  void resetCallBack();

  // Starts the processor thread unless it runs; whether it runs.
  bool initEventProcessThread() override;
  // Starts the listener on the running RAID monitor unless it runs; whether
  // it runs.
  bool initEventListener() override;
  // The listener over another source of events.
  bool startEventListener(SourceFactory sources);
  // Ends the listener's loop, removes the callback and waits for the
  // listener's pass to end; only then stops the RAID monitor, whose events
  // and library the pass uses. 1.
  unsigned terminateEventListener();
  // The two halves of terminateEventListener: the listener's loop ended, its
  // callback removed and its pass waited for; then the RAID monitor stopped,
  // which frees the library the gateway shares. A listener the CIM server
  // holds inside a delivery is waited for a bounded time only and then left
  // running (joinEventThread): see listenerLeftRunning. The stop's forms
  // wait within its deadline, and keep monitor and library when asked (a
  // thread left running may reach them) or when they cannot be freed in
  // time.
  void endEventListener(const fwf::StopDeadline& deadline);
  static void stopRaidMonitor();
  static void stopRaidMonitor(const fwf::StopDeadline& deadline, bool keepObjects);
  // Tells the RAID monitor to end after its pass under way, without waiting.
  static void askRaidMonitorToStop();
  bool listenerRunning() const { return m_listenerThread != nullptr; }
  // True when a stop left the listener inside a held delivery: the manager
  // must then stay until the process ends, since the thread returns into it.
  bool listenerLeftRunning() const { return m_listenerLeft; }

  // One listener pass: the kept indications delivered once buffering has
  // ended, then the source's events taken, an indication made and delivered
  // for each that is no task progress, and one refresh request queued (1 for
  // task progress, 16 for any other event, and 16 when the monitor asks for
  // a rebuild of the cache). Events taken before the first load that found
  // a controller are dropped.
  void listenerPass(MonitorEventSource& source);

  // The buffer of the indications no subscriber took, kept while buffering
  // is on.
  void setQelEventBuffer(bool enabled) override;
  static bool isQelEventBufferEnabled() { return enableQelEventBuffer.load(); }
  void accumulateEvent(CIMInstance indication);
  bool isAccumulatedEventsReadyForDelivery();
  // Hands every kept indication to the facade again, oldest first, and
  // empties the buffer whatever the deliveries answer.
  void deliverAccumulatedEvents();
  size_t accumulatedCount();
  // Stops the processor after its current rebuild and waits for it (within
  // the deadline: a rebuild on a slow controller is left to end on its own,
  // see joinEventThread). 1.
  unsigned terminateEventProcessThread();
  unsigned terminateEventProcessThread(const fwf::StopDeadline& deadline);
  bool processorRunning() const { return m_processThread != nullptr; }

  // Starts the smart-properties thread over the running monitor's period
  // unless it runs; whether it runs.
  bool initSmartPropertiesProcessThread();
  bool startSmartPropertiesThread(SmartPeriodSource period);
  // Stops it after its current reload and waits for it. 1.
  unsigned terminateSmartPropertiesProcessThread();
  unsigned terminateSmartPropertiesProcessThread(const fwf::StopDeadline& deadline);
  bool smartPropertiesRunning() const { return m_smartThread != nullptr; }
  // Starts the completed-job remover over the registered plug-ins unless it
  // runs; whether it runs.
  bool initCompletedJobRemoverThread();
  bool startCompletedJobRemover(PluginLookup plugins);
  // Stops the remover after its current pass and waits for it. 1.
  unsigned terminateJobRemoverThread();
  unsigned terminateJobRemoverThread(const fwf::StopDeadline& deadline);
  bool jobRemoverRunning() const { return m_jobRemoverThread != nullptr; }

  // Polls the controllers for configuration changes once a second (every
  // refresh interval at most) and queues a refresh when one is seen, until
  // the callback is removed or a stop is asked for. 0.
  unsigned pollForEvent();
  // Folds the controllers' pending events into the request's flags when
  // `interval` seconds have passed since the last rebuild began; whether the
  // flags ask for a refresh. Throws REZIF_NO_LIBRARY without a library.
  bool forceCacheUpdate(uPollEvent& request, int interval);
  // Expanded controller events need no work of their own. 1.
  bool rezExpandedContainerEvent(uPollEvent& request);
  bool rezExpandedScsiEvent(uPollEvent& request);
  bool rezExpandedFirmwareEvent(uPollEvent& request);

  // One request: a whole rebuild for flag 16, then a jobs rebuild for flag 1.
  void rezProcessEvent(uPollEvent& request);
  // One rebuild as the updating thread of the cache, then the settings
  // carried to the reading side. 1 done; 0 when the load failed or threw.
  bool eventUpdateCache(bool jobsOnly);
  // Replaces the reading side's settings (types 15, 16, 17) by those of the
  // building side. 1, 0 without a cache side.
  bool updateSMISsettingsInCache();
  // When the last rebuild request was taken up (0 before the first).
  time_t lastProcessingTime() const { return m_lastProcessingTime.load(); }
  // Whether the processor has been told to stop.
  bool terminating() const { return flagTermThread.load(); }

  // Compares the jobs only; the flag is not read. 1.
  int compareWholeCache(bool wholeCache);
  // 1 after a run, 0 when a cache side or the registry is missing.
  int compareAdapters();
  int compareVdisks();
  int comparePdisks();
  int compareEnclosureObjects();
  int compareSESObjects();

  // Replaces the old side by the new side's controllers, logical drives and
  // physical devices. 1, 0 when a cache side is missing.
  int updateWholeOldCache();
  // One device or logical drive on the old side: added set copies it from
  // the new side; removed set (added clear) deletes it; both clear replace it.
  // 1 done, 0 failed (what was deleted stays deleted).
  int updatePDOldCache(const unsigned int& adapter, const unsigned int& channel, const unsigned int& device,
                       bool removed, bool added);
  int updateContainerOldCache(const unsigned int& adapter, const unsigned int& logicalDrive, bool removed,
                              bool added);

 private:
  friend void* rezEventProcessThread(void* unused);
  friend void* rezEventListenerThread(void* manager);
  friend void* rezSmartPropertiesProcessThread(void* manager);
  friend void* rezCompletedJobRemoverThread(void* manager);
  // Waits for the next post.
  void waitForPost();
  // Starts the entry with this manager as its argument; logs the failure.
  bool startThread(KyvThreadHandle& handle, KyvThreadStart entry, const char* failure);
  // Clears the stop flag and starts the entry: for the threads that end on it.
  bool startStoppableThread(KyvThreadHandle& handle, KyvThreadStart entry, const char* failure);
  // The manager a thread entry was started with, the process's one when null.
  static RezIfEventManager* ofThreadArgument(void* argument);
  // Sets the stop flag, wakes the processor and waits for the thread
  // within the deadline; one not ended by then is left (its handle kept by
  // joinEventThread).
  void stopThread(KyvThreadHandle& handle, const char* name, const fwf::StopDeadline& deadline);
  static bool expandedEventTrace(const char* name);

  // The one waiting request, under its lock.
  std::mutex m_queueLock;
  std::optional<uPollEvent> m_waiting;

  KyvMutexHandle m_eventProcessorMutex = nullptr;
  std::mutex m_callbackLock;
  EventCallback m_callback = defaultEventListenerCbk;
  KyvEventHandle m_eventObject = nullptr;
  KyvThreadHandle m_processThread = nullptr;
  KyvThreadHandle m_listenerThread = nullptr;
  bool m_listenerLeft = false;  // written by the stopping thread
  // Set by the listener's stop: a pass back from a held delivery then
  // touches nothing more of the monitor or the queue.
  std::atomic<bool> m_listenerEnding{false};
  SourceFactory m_sources;
  KyvThreadHandle m_smartThread = nullptr;
  SmartPeriodSource m_smartPeriod;
  KyvThreadHandle m_jobRemoverThread = nullptr;
  PluginLookup m_plugins;
  std::map<unsigned int, void*> m_adapterHandles;

  std::mutex m_bufferLock;
  std::deque<CIMInstance> m_accumulated;
  std::atomic<time_t> m_lastProcessingTime{0};

  // Set by the stop of the processor, the smart-properties thread or the
  // job remover; each of them ends when it sees it.
  std::atomic<bool> flagTermThread{false};
  static std::atomic<bool> enableQelEventBuffer;
};

// The job comparison: a job that appeared or disappeared with all its
// properties, and a change of "PercentComplete" only.
void compareLrcObjects();

// The changed properties of one device or logical drive: all properties of
// an object found only on the new side, the differing ones of an object on
// both; `changed` is left alone otherwise.
void findPDChangedProps(unsigned int adapter, unsigned int channel, unsigned int device,
                        std::vector<CIMProperty>& changed);
void findContainerChangedProps(unsigned int adapter, unsigned int logicalDrive, std::vector<CIMProperty>& changed);

ACCESS_NAMESPACE_END
