#pragma once
// RezRaidMonitor: the monitor of the controller family. It keeps the previous
// and the current live configuration, polls every controller's event list,
// re-reads the configuration when an event, a timer or a controller-count
// change calls for it, and compares controllers, drives and logical drives
// across the two reads (or, at start, with the snapshot file). It pairs
// logical drives by their unique identifier and names them by their own name,
// and translates the controller events that no other check handles
// (intake/ControllerEventTranslation.cpp).
//
// Everything after construction runs on the monitor thread, except stop(),
// getSmartStats() and the copy of the last configuration text.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "CIM_Providers/monitor/BaseRaidMonitor.h"
#include "CIM_Providers/monitor/intake/PassThroughEvents.h"
#include "CIM_Providers/monitor/intake/RezEventCollection.h"
#include "CIM_Providers/monitor/tasks/RunningTaskTables.h"
#include "RaidLib/Util/Addr.h"
#include "RaidLib/Util/RefSystem.h"

namespace STORLIB_NS {
class QelAdapter;
}

CIM_NAMESPACE_BEGIN

// The text of the last configuration read. Written under the storage
// library's guard; read it with copyXmlBuffer(). Never destroyed: the
// monitor's thread may still write it while the process ends.
extern std::string& xmlBuffer;
std::string copyXmlBuffer();

class RezRaidMonitor : public BaseRaidMonitor, public RunningTaskTables {
 public:
  // The poll modes; any mode other than COMPARE_CONFIG checks against the
  // snapshot.
  static constexpr int CHECK_CONFIG = 0;
  static constexpr int COMPARE_CONFIG = 1;
  // The library's answer when the controllers are busy.
  static constexpr int kBusy = -6;

  // Reads the configuration and the snapshot file, and pauses a second.
  explicit RezRaidMonitor(STORLIB_NS::StorLibPlugin* lib);
  // Not virtual (see BaseRaidMonitor): the holder deletes it by this type.
  ~RezRaidMonitor();

  bool compareRelativeChanges(Adapter* previous, Adapter* live) override;
  bool compareRelativeChanges(HardDrive* previous, HardDrive* live) override;
  LogicalDrive* findLD(LogicalDrive* drive, Adapter* adapter) override;
  bool compareRelativeChanges(LogicalDrive* previous, LogicalDrive* live) override;
  void setProgress() override;
  void poll(int mode, NRMEventCollection& events) override;
  // The start pass, then run() until stop().
  void start() override;
  void run() override;
  // Asks the loop to end; the monitor thread sets stopped when it has.
  void stop() override;
  std::string getLogicalName(LogicalDrive* drive) override;

  // The base's comparison, then the snapshot fill-level events.
  void compareLogicalDrives(NRMEventCollection& events, Adapter* newAdapter, Adapter* oldAdapter,
                            STORLIB_NS::AddrCollection& addresses, NRM_EVENT_REFRESH_TYPE refreshType);

  // Turns the controller events no other check handles (temperature, bad
  // blocks, SSD-cache coherency, firmware update, write-cache and protection
  // changes, rescan, statistics reset, unsupported pool) into monitor
  // events, at most one each, queued in the list's order.
  void checkTranslateEvents(NRMEventCollection& ecIN, Adapter* adapter, std::vector<RezEventNRM>& events);
  // The base's comparison, then the copy-back events; the base's answer.
  int compareAdapter(NRMEventCollection& events, Adapter* live, Adapter* previous);

  // True argument: read the snapshot file back; false: write it.
  bool refreshConfig(bool readStored);
  bool configNeedsRefresh(std::vector<RezEventCollection> collections);
  Adapter* findStoredAdapter(NRMEventCollection& events, STORLIB_NS::QelAdapter* live);
  STORLIB_NS::QelAdapter* findOldAdapter(STORLIB_NS::QelAdapter* live);

  bool isTimeToGetContrCount();
  bool isTimeToRefreshConfig();
  int getControllerCount();
  // Every controller's SMART statistics text, one after the other (called
  // by the provider's event listener).
  std::string getSmartStats();
  // The next comparing pass re-reads the configuration.
  void forceCacheUpdate();
  // Whether a read of the configuration found that another caller (a
  // method's read-back) had read it since this monitor's last read: the
  // provider's cache may then show a tree this monitor never compared
  // against, so a change back to what the monitor saw last raises no event
  // and no rebuild of the cache. True once per such read (the event
  // listener then rebuilds the cache from the tree now current).
  bool takeCacheRebuildRequest() { return cacheRebuildWanted.exchange(false); }

  // Task events of one controller: from its job-progress events against
  // the running-task tables (logical drives, then drives), and from the
  // library's running tasks, with or without the progress the last run
  // stored. Both keep the tables.
  void compareProgress(NRMEventCollection& ecIN, Adapter* adapter, std::vector<RezEventNRM>& events);
  void compareProgress_logical(NRMEventCollection& ecIN, Adapter* adapter, std::vector<RezEventNRM>& events);
  void compareProgress_physical(NRMEventCollection& ecIN, Adapter* adapter, std::vector<RezEventNRM>& events);
  void checkProgress(NRMEventCollection& ecIN, Adapter* adapter, bool useStoredProgress);
  void checkProgress_logical(NRMEventCollection& ecIN, Adapter* adapter, bool useStoredProgress);
  void checkProgress_physical(NRMEventCollection& ecIN, Adapter* adapter, bool useStoredProgress);

  // The controller's event list of this pass (empty when none was fetched).
  // Lists belong to controller objects, not to serial texts, which may
  // repeat or be empty.
  std::vector<RezEventNRM>& eventsOf(Adapter* adapter);

  // RunningTaskTables.
  STORLIB_NS::RaidObject* liveSystem() override;
  std::vector<Adapter*> liveAdapters() override;

  STORLIB_NS::RefSystem oldSystem;
  STORLIB_NS::RefSystem newSystem;
  std::vector<STORLIB_NS::QelAdapter*> oldAdapterList;
  std::vector<STORLIB_NS::QelAdapter*> newAdapterList;
  std::vector<Adapter*> storedAdapterList;
  std::vector<RezEventCollection> eventCollections;
  STORLIB_NS::AddrCollection adapterRefreshList;
  STORLIB_NS::AddrCollection ldRefreshList;
  STORLIB_NS::AddrCollection pdRefreshList;
  // One found-flag per controller of the list being matched.
  std::vector<int32_t> adapterMatched;
  int64_t refreshInterval = 600;
  int64_t lastRefreshTime = 0;

 private:
  void checkStoredConfig(NRMEventCollection& events);
  void compareConfig(NRMEventCollection& events);
  // One fetch of each controller's event list; the first starts the pass's
  // lists, a later one joins each controller's new events to its list.
  void fetchEvents(const std::vector<STORLIB_NS::QelAdapter*>& controllers, bool joinToFirst, bool& refreshRequested,
                   NRMEventCollection& events);
  RezEventCollection readEventList(STORLIB_NS::QelAdapter* adapter);
  // The collection of this pass that belongs to the controller; or null.
  RezEventCollection* collectionOf(const Adapter* adapter);
  // A previous controller's events go to its live counterpart.
  void handOverEvents(const Adapter* previous, const Adapter* live);
  // The comparison of a refreshed configuration with the previous one.
  void compareWithPrevious(NRMEventCollection& events);
  // What a pass without a refresh does with each controller's events.
  void handleEventsWithoutRefresh(NRMEventCollection& events);
  // The checks of a controller seen for the first time, or the comparison
  // with its predecessor, by compareAdapter's answer.
  void checkOrCompare(NRMEventCollection& events, STORLIB_NS::QelAdapter* live, Adapter* previous, bool fromSnapshot);
  // Runs one controller's step under the storage library's guard; its
  // events reach the queue after the guard is released.
  void underGuard(NRMEventCollection& events, const std::function<void(NRMEventCollection&)>& step);
  void writeSnapshot();
  // A task row for its subject: a running row (type 5) gives the percentage
  // first, then the subject's id.
  void raiseTaskRow(NRMEventCollection& ecIN, const EventRow& row, EventSubject& subject, const std::string& id,
                    int32_t percent);
  // One task event (none for a null row); running rows carry the percentage.
  void raiseLogicalTask(NRMEventCollection& ecIN, const EventRow* row, Adapter* adapter, LogicalDrive* drive,
                        int32_t percent);
  void raiseDriveTask(NRMEventCollection& ecIN, const EventRow* row, Adapter* adapter, HardDrive* drive,
                      int32_t percent);
  // Forgets every task filed under the drive key.
  void forgetDriveTasks(const std::string& key);
  void rebuildAdapterLists();
  void raiseAdapterEvent(NRMEventCollection& events, const EventRow& row, Adapter* adapter);
  // Sleeps the poll interval in steps of a second while running.
  void sleepBetweenPolls();
  void pollGuarded(int mode);

  std::atomic<bool> stopRequested{false};
  std::atomic<bool> cacheRebuildWanted{false};
  // Whether any configuration read has succeeded.
  bool liveConfigRead = false;
  PassThroughEventRaiser passThrough;
  std::vector<RezEventNRM> noEvents;
};

CIM_NAMESPACE_END
