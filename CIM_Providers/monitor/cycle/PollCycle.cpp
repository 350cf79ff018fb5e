// One pass of the monitor: at start against the snapshot file, then every
// cycle against the previous configuration read.
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "CIM_Providers/monitor/RezRaidMonitor.h"
#include "CIM_Providers/monitor/cycle/ControllerEventRows.h"
#include "CIM_Providers/monitor/cycle/StorlibGuardLock.h"
#include "CIM_Providers/monitor/snapshot/NRMSystem.h"
#include "RaidLib/Util/XmlReading/SimpleXmlException.h"
#include "RaidLib/Util/StorLibPlugin.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Interface/Tree/System.h"

CIM_NAMESPACE_BEGIN

namespace {

// The reduced events collection of one guarded step: unbounded, unlogged;
// its records are logged when they reach the monitor's queue.
constexpr int kStepCollectionSize = 1 << 30;
// Events of one fetched list passed through under one hold of the guard.
constexpr size_t kPassThroughSlice = 256;
constexpr EnumEventType kEveryEventType = static_cast<EnumEventType>(7);


}  // namespace

void RezRaidMonitor::poll(int mode, NRMEventCollection& events) {
  if (mode == COMPARE_CONFIG) {
    compareConfig(events);
  } else {
    checkStoredConfig(events);
  }
}

void RezRaidMonitor::underGuard(NRMEventCollection& events, const std::function<void(NRMEventCollection&)>& step) {
  NRMEventCollection found("", kStepCollectionSize, kEveryEventType);
  // Waiting for room in the queue never holds the guard, and the events a
  // step raised before it failed are queued all the same.
  const auto queueFound = [&] {
    for (NRMEvent& event : found.getAllEvents()) events.addEvent(event);
  };
  try {
    StorlibGuardLock guard;
    step(found);
  } catch (...) {
    queueFound();
    throw;
  }
  queueFound();
}

void RezRaidMonitor::checkOrCompare(NRMEventCollection& events, STORLIB_NS::QelAdapter* live, Adapter* previous,
                                    bool fromSnapshot) {
  underGuard(events, [&](NRMEventCollection& found) {
    const int answer = compareAdapter(found, live, previous);
    if (answer == 10) {
      checkAdapter(found, live);
      checkPhysicalDrives(found, live);
      checkLogicalDrives(found, live);
      checkProgress(found, live, false);
      checkSafte(found, live);
      return;
    }
    if (answer == 11) checkAdapter(found, live);
    comparePhysicalDrives(found, live, previous, pdRefreshList, NRM_EVENT_REFRESH_FULL);
    compareLogicalDrives(found, live, previous, ldRefreshList, NRM_EVENT_REFRESH_FULL);
    if (fromSnapshot) {
      checkProgress(found, live, true);
      compareSafte(found, live, previous);
      return;
    }
    compareProgress(found, live, eventsOf(live));
    compareSafte(found, live, previous);
    checkTranslateEvents(found, live, eventsOf(live));
  });
}

void RezRaidMonitor::checkStoredConfig(NRMEventCollection& events) {
  if (isDebugEnabled(kDebugMonitorSteps)) logDebugMsg("In poll with CHECK_CONFIG...\n");
  // Without any configuration read there is nothing to compare, and writing
  // the snapshot would replace the last run's controllers with none.
  if (!liveConfigRead && !refreshConfig(true)) {
    if (isDebugEnabled(kDebugErrorLines))
      logDebugMsg("ERROR: RezRaidMonitor::poll() no configuration read in CHECK_CONFIG; the snapshot is kept\n");
    return;
  }
  NRMSystem* stored = configBuilder->nrmSystem.get();
  if (stored == nullptr) {
    if (isDebugEnabled(kDebugErrorLines))
      logDebugMsg("ERROR: RezRaidMonitor::poll() stored system config NULL in CHECK_CONFIG\n");
  } else {
    for (STORLIB_NS::RaidObject* child : stored->getChildren()) {
      if (child != nullptr && child->isInstanceOf("ProgressCollection")) continue;
      if (child == nullptr || !child->isInstanceOf("Adapter")) {
        if (isDebugEnabled(kDebugErrorLines))
          logDebugMsg("ERROR: RezRaidMonitor::poll() object is NULL or not an Adapter in CHECK_CONFIG\n");
        continue;
      }
      storedAdapterList.push_back(static_cast<Adapter*>(child));
    }
    adapterMatched.assign(storedAdapterList.size(), 0);
    for (STORLIB_NS::QelAdapter* live : newAdapterList) {
      if (live == nullptr) {
        if (isDebugEnabled(kDebugErrorLines))
          logDebugMsg(
              "ERROR: RezRaidMonitor::poll() newAdapterList adapter NULL while comparing adapters in CHECK_CONFIG\n");
        continue;
      }
      // A controller whose part fails costs only its own events: the
      // others are still compared, a gone one reported, the snapshot written.
      try {
        checkOrCompare(events, live, findStoredAdapter(events, live), true);
      } catch (...) {
        if (isDebugEnabled(kDebugErrorLines))
          logDebugMsg("ERROR: RezRaidMonitor::poll() adapter %u Exception handle in CHECK_CONFIG\n",
                      static_cast<unsigned>(live->getAddr2().adapterID));
      }
    }
    for (size_t i = 0; i < storedAdapterList.size(); ++i) {
      if (adapterMatched[i] != 0) continue;
      raiseAdapterEvent(events, kStoredControllerRemoved, storedAdapterList[i]);
    }
    storedAdapterList.clear();
    storedAdapterList.shrink_to_fit();
    adapterMatched.clear();
  }
  setProgress();
  writeSnapshot();
  if (isDebugEnabled(kDebugMonitorSteps)) logDebugMsg("Cleaning up after CHECK_CONFIG.\n");
}

RezEventCollection RezRaidMonitor::readEventList(STORLIB_NS::QelAdapter* adapter) {
  const uint32_t number = adapter->getAddr2().adapterID;
  if (isDebugEnabled(kDebugPollDetails)) logDebugMsg("Calling RezLib::getEvents(xml) for adapter %u.\n", number);
  char* text = nullptr;
  RezEventCollection collection;
  {
    // The library finds the controller in its current tree, which a method
    // routine's reload on another thread replaces under the same guard; the
    // collection reads the controller's serial number, which a routine's
    // read-back rewrites under it.
    StorlibGuardLock guard;
    storLibPlugin->getEvents(STORLIB_NS::Addr(number), 0, &text);
    try {
      collection = RezEventCollection(text, adapter);
    } catch (const STORLIB_NS::SimpleXmlException& error) {
      // A malformed list costs this controller its events of this fetch only.
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg("ERROR: RezRaidMonitor::poll() event list of adapter %u unreadable at byte %llu\n", number,
                    static_cast<unsigned long long>(error.offset));
      collection = RezEventCollection(nullptr, adapter);
    }
  }
  if (text != nullptr) storLibPlugin->freeBuffer(text);
  return collection;
}

void RezRaidMonitor::fetchEvents(const std::vector<STORLIB_NS::QelAdapter*>& controllers, bool joinToFirst,
                                 bool& refreshRequested, NRMEventCollection& events) {
  for (STORLIB_NS::QelAdapter* adapter : controllers) {
    if (adapter == nullptr) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg(joinToFirst ? "ERROR: RezRaidMonitor::poll() newAdapterList adapter NULL while getting events\n"
                                : "ERROR: RezRaidMonitor::poll() oldAdapterList adapter NULL while getting events\n");
      continue;
    }
    RezEventCollection fetched = readEventList(adapter);
    if (isDebugEnabled(kDebugPollDetails))
      logDebugMsg(joinToFirst ? " Number of events: %u\n" : "\tNumber of events: %u\n",
                  static_cast<unsigned>(fetched.getNumberOfEvents()));
    if (!joinToFirst) {
      eventCollections.push_back(fetched);
      std::vector<RezEventNRM> firstFetch = fetched.getAllEvents();
      // The pass-through reads the live controller (its slot, its
      // containers), which a method routine on another thread rewrites
      // under the guard (a firmware flash reads its general information
      // back). A long list goes through in slices, each under the guard on
      // its own: the consumer gets the first events while the rest are
      // passed, and a client's request waits for one slice at most.
      bool wanted = false;
      size_t first = 0;
      do {
        const size_t end = std::min(firstFetch.size(), first + kPassThroughSlice);
        std::vector<RezEventNRM> slice(firstFetch.begin() + static_cast<std::ptrdiff_t>(first),
                                       firstFetch.begin() + static_cast<std::ptrdiff_t>(end));
        underGuard(events, [&](NRMEventCollection& found) {
          if (passThrough.PassThroughEvents(found, adapter, slice)) wanted = true;
        });
        first = end;
      } while (first < firstFetch.size());
      if (wanted) refreshRequested = true;
      continue;
    }
    RezEventCollection* first = collectionOf(adapter);
    if (first == nullptr) {
      eventCollections.push_back(fetched);
    } else {
      first->events.insert(first->events.end(), fetched.events.begin(), fetched.events.end());
    }
  }
}

RezEventCollection* RezRaidMonitor::collectionOf(const Adapter* adapter) {
  if (adapter == nullptr) return nullptr;
  for (RezEventCollection& collection : eventCollections) {
    if (collection.controller == adapter) return &collection;
  }
  return nullptr;
}

std::vector<RezEventNRM>& RezRaidMonitor::eventsOf(Adapter* adapter) {
  noEvents.clear();
  RezEventCollection* collection = collectionOf(adapter);
  return collection != nullptr ? collection->getAllEvents() : noEvents;
}

void RezRaidMonitor::handOverEvents(const Adapter* previous, const Adapter* live) {
  RezEventCollection* collection = collectionOf(previous);
  if (collection != nullptr && live != nullptr) collection->controller = live;
}

void RezRaidMonitor::compareConfig(NRMEventCollection& events) {
  if (isDebugEnabled(kDebugMonitorSteps)) logDebugMsg("In poll with COMPARE_CONFIG...\n");
  eventCollections.clear();
  adapterRefreshList.clear();
  pdRefreshList.clear();
  ldRefreshList.clear();

  bool passThroughRefresh = false;
  fetchEvents(oldAdapterList, false, passThroughRefresh, events);
  const bool reportDriveMap = isTimeToReportSASDriveMap();

  bool countChanged = false;
  if (isTimeToGetContrCount() && newSystem) {
    STORLIB_NS::Ret ignored;
    const unsigned long count = newSystem->getControllerCount(storLibPlugin, ignored);
    if (count != oldAdapterList.size()) {
      countChanged = true;
      if (isDebugEnabled(kDebugMonitorSteps)) logDebugMsg("Change in adapterCount detected!!!\n\n");
    }
  }
  const bool dirty = configDirty.load();
  if (dirty && isDebugEnabled(kDebugMonitorSteps)) logDebugMsg("Config is dirty.!!!\n");
  const bool needed = configNeedsRefresh(eventCollections);
  if (needed && isDebugEnabled(kDebugMonitorSteps)) logDebugMsg("Config refresh needed after analyzing events.\n");
  const bool due = isTimeToRefreshConfig();
  if (due && isDebugEnabled(kDebugMonitorSteps)) logDebugMsg("It is time to force a refresh config!!!\n");

  // A pass under way when the monitor is stopped starts no refresh: the stop
  // marks the configuration dirty for a later start, and re-reading every
  // controller then would only hold up the provider's teardown.
  const bool refreshWanted = !stopRequested && (countChanged || dirty || needed || due || passThroughRefresh);
  if (!refreshWanted) {
    handleEventsWithoutRefresh(events);
  } else if (refreshConfig(false)) {
    compareWithPrevious(events);
  }

  if (reportDriveMap) {
    for (STORLIB_NS::QelAdapter* adapter : oldAdapterList) {
      if (adapter == nullptr) {
        if (isDebugEnabled(kDebugErrorLines))
          logDebugMsg("ERROR: RezRaidMonitor::poll() oldAdapterList adapter NULL in reportDriveMap\n");
        continue;
      }
      underGuard(events, [&](NRMEventCollection& found) { logSASDriveMap(found, adapter); });
    }
  }
  setProgress();
  if (refreshWanted) {
    // After a failed refresh the unchanged tree is written again.
    writeSnapshot();
    if (isDebugEnabled(kDebugMonitorSteps)) logDebugMsg("Cleaning up after COMPARE_CONFIG.\n");
  }
}

void RezRaidMonitor::handleEventsWithoutRefresh(NRMEventCollection& events) {
  for (STORLIB_NS::QelAdapter* adapter : oldAdapterList) {
    if (adapter == nullptr) {
      if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: RezRaidMonitor::poll() oldAdapterList adapter NULL\n");
      continue;
    }
    underGuard(events, [&](NRMEventCollection& found) {
      compareProgress(found, adapter, eventsOf(adapter));
      checkTranslateEvents(found, adapter, eventsOf(adapter));
    });
  }
}

void RezRaidMonitor::compareWithPrevious(NRMEventCollection& events) {
  // Pairs first: the previous controllers' lists become their live
  // counterparts', and the fetch after the re-read, which the library
  // answers by the live numbering, joins each live controller's new events
  // to its own list.
  adapterMatched.assign(oldAdapterList.size(), 0);
  std::vector<STORLIB_NS::QelAdapter*> previousOf(newAdapterList.size(), nullptr);
  // Pairing reads the controllers' slots, which a routine's read-back
  // rewrites under the guard.
  underGuard(events, [&](NRMEventCollection&) {
    for (size_t i = 0; i < newAdapterList.size(); ++i) {
      if (newAdapterList[i] == nullptr) continue;
      previousOf[i] = findOldAdapter(newAdapterList[i]);
      handOverEvents(previousOf[i], newAdapterList[i]);
    }
  });
  bool ignored = false;
  fetchEvents(newAdapterList, true, ignored, events);
  // Each live controller's list, then what a gone one sent before it went.
  underGuard(events, [&](NRMEventCollection& found) {
    for (STORLIB_NS::QelAdapter* live : newAdapterList) {
      if (live != nullptr) passThrough.PassThroughEventsNeedRefresh(found, live, eventsOf(live));
    }
    for (size_t i = 0; i < oldAdapterList.size(); ++i) {
      if (oldAdapterList[i] != nullptr && adapterMatched[i] == 0)
        passThrough.PassThroughEventsNeedRefresh(found, oldAdapterList[i], eventsOf(oldAdapterList[i]));
    }
  });
  for (size_t i = 0; i < newAdapterList.size(); ++i) {
    STORLIB_NS::QelAdapter* live = newAdapterList[i];
    if (live == nullptr) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg("ERROR: RezRaidMonitor::poll() newAdapterList adapter NULL while comparing adapters\n");
      continue;
    }
    STORLIB_NS::QelAdapter* previous = previousOf[i];
    try {
      checkOrCompare(events, live, previous, false);
    } catch (...) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg(previous == nullptr ? "ERROR: RezRaidMonitor::poll() NEW ADAPTER Exception handle\n"
                                        : "ERROR: RezRaidMonitor::poll() OLD ADAPTER Exception handle\n");
    }
  }
  for (size_t i = 0; i < oldAdapterList.size(); ++i) {
    if (adapterMatched[i] != 0) continue;
    if (oldAdapterList[i] == nullptr) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg(
            "ERROR: RezRaidMonitor::poll() oldAdapterList adapter NULL while checking for removed adapters.\n");
      continue;
    }
    raiseAdapterEvent(events, kControllerRemoved, oldAdapterList[i]);
  }
  oldAdapterList = newAdapterList;
  adapterMatched.clear();
}

CIM_NAMESPACE_END
