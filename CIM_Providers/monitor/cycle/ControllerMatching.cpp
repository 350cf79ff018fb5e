// Pairing the controllers of two configurations by serial number (and, with
// the snapshot, by slot), and the controller-level events that follow.
#include <cstring>

#include "CIM_Providers/monitor/RezRaidMonitor.h"
#include "CIM_Providers/monitor/cycle/ControllerEventRows.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"

CIM_NAMESPACE_BEGIN

namespace {

bool sameSerial(const STORLIB_NS::Adapter* a, const STORLIB_NS::Adapter* b) {
  return std::memcmp(a->serialNumber, b->serialNumber, sizeof(a->serialNumber)) == 0;
}

// adapterMatched values: a stored controller paired by serial number, or
// one whose slot a controller of another serial number now holds. Each is
// paired once, so controllers of equal (or empty) serial numbers pair in
// list order, one to one.
constexpr int32_t kPairedBySerial = 1;
constexpr int32_t kSlotTaken = 2;

}  // namespace

void RezRaidMonitor::raiseAdapterEvent(NRMEventCollection& events, const EventRow& row, Adapter* adapter) {
  EventSubject subject;
  subject.adapter = adapter;
  std::vector<std::string> arguments;
  if (adapter != nullptr) arguments.push_back(getEventID(adapter));
  raiseEvent(events, row, arguments, subject);
}

RezRaidMonitor::Adapter* RezRaidMonitor::findStoredAdapter(NRMEventCollection& events, STORLIB_NS::QelAdapter* live) {
  if (live == nullptr) {
    if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: RezRaidMonitor::findStoredAdapter newAdapterIN is NULL!!!\n");
    return nullptr;
  }
  bool replaced = false;
  for (size_t i = 0; i < storedAdapterList.size(); ++i) {
    Adapter* stored = storedAdapterList[i];
    if (stored == nullptr) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg("ERROR: RezRaidMonitor::findStoredAdapter storedAdapterList adapter is NULL!!!\n");
      continue;
    }
    if (adapterMatched[i] == kPairedBySerial) continue;
    if (sameSerial(stored, live)) {
      adapterMatched[i] = kPairedBySerial;
      return stored;
    }
    if (stored->getPhysicalSlot() == live->getPhysicalSlot()) {
      adapterMatched[i] = kSlotTaken;
      replaced = true;
    }
  }
  raiseAdapterEvent(events, replaced ? kControllerReplaced : kControllerAdded, live);
  return nullptr;
}

STORLIB_NS::QelAdapter* RezRaidMonitor::findOldAdapter(STORLIB_NS::QelAdapter* live) {
  if (live == nullptr) {
    if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: RezRaidMonitor::findOldAdapter newAdapterIN is NULL!!!\n");
    return nullptr;
  }
  for (size_t i = 0; i < oldAdapterList.size(); ++i) {
    STORLIB_NS::QelAdapter* previous = oldAdapterList[i];
    if (previous == nullptr) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg("ERROR: RezRaidMonitor::findOldAdapter oldAdapterList adapter is NULL!!!\n");
      continue;
    }
    if (adapterMatched[i] != 0 || !sameSerial(previous, live)) continue;
    adapterMatched[i] = kPairedBySerial;
    return previous;
  }
  return nullptr;
}

int RezRaidMonitor::compareAdapter(NRMEventCollection& events, Adapter* live, Adapter* previous) {
  const int answer = BaseRaidMonitor::compareAdapter(events, live, previous);
  if (live == nullptr) {
    if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: BaseRaidMonitor::compareAdapter newAdapterIN is NULL!!!\n");
    return 13;
  }
  // A controller seen for the first time keeps the base's 10, so it gets the
  // checks of its present state.
  if (previous == nullptr) {
    if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: BaseRaidMonitor::compareAdapter oldAdapterIN is NULL!!!\n");
    return answer;
  }
  if (live->copyBackEnabled != previous->copyBackEnabled)
    raiseAdapterEvent(events, live->copyBackEnabled ? kCopyBackEnabled : kCopyBackDisabled, live);
  return answer;
}

CIM_NAMESPACE_END
