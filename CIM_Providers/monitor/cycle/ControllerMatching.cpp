// Pairing the controllers of two configurations by serial number and, where
// serial numbers repeat or are empty, by slot and PCI address; and the
// controller-level events that follow.
#include <string>
#include <vector>

#include "CIM_Providers/monitor/RezRaidMonitor.h"
#include "CIM_Providers/monitor/cycle/ControllerEventRows.h"
#include "CIM_Providers/monitor/snapshot/StoredText.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"

CIM_NAMESPACE_BEGIN

namespace {

// A controller's serial number as the pairing with one kind of earlier list
// sees it. The previous pass's controllers were read as the live ones are:
// their bytes, all of the field. A stored controller has only what the
// snapshot kept of its serial number, so the live one is taken in that form
// too, or a serial number with bytes the snapshot cannot keep as they are
// would never match its own stored controller.
using SerialForm = std::string (*)(const STORLIB_NS::Adapter*);

std::string serialBytes(const STORLIB_NS::Adapter* adapter) {
  return std::string(adapter->serialNumber, sizeof(adapter->serialNumber));
}

std::string storedSerial(const STORLIB_NS::Adapter* adapter) {
  return snapshot::storedFieldText(adapter->serialNumber);
}

bool namesAController(const std::string& serial) { return !serial.empty() && serial[0] != '\0'; }

// The slot and the PCI address a controller sits at.
bool samePlace(const STORLIB_NS::Adapter* a, const STORLIB_NS::Adapter* b) {
  return a->getPhysicalSlot() == b->getPhysicalSlot() && a->pciBus == b->pciBus && a->pciDevice == b->pciDevice &&
         a->pciFunction == b->pciFunction;
}

// Whether a live controller of the stored one's serial number sits where it
// sat. Only controllers in different PCI domains can share a slot number and
// a PCI address.
bool stillInItsPlace(const STORLIB_NS::Adapter* stored, const std::vector<STORLIB_NS::QelAdapter*>& liveList) {
  const std::string serial = storedSerial(stored);
  for (const STORLIB_NS::QelAdapter* live : liveList) {
    if (live != nullptr && samePlace(live, stored) && storedSerial(live) == serial) return true;
  }
  return false;
}

template <class Controller>
size_t slotHolders(const std::vector<Controller*>& list, const STORLIB_NS::Adapter* at) {
  size_t holders = 0;
  for (const Controller* other : list) {
    if (other != nullptr && other->getPhysicalSlot() == at->getPhysicalSlot()) ++holders;
  }
  return holders;
}

template <class Controller>
size_t holdersOfSerial(const std::vector<Controller*>& list, const std::string& serial, SerialForm form) {
  size_t holders = 0;
  for (const Controller* other : list) {
    if (other != nullptr && form(other) == serial) ++holders;
  }
  return holders;
}

// Whether an earlier controller (stored or previous) is the live one: the
// same serial number and, unless that number names one controller on each
// side, the same slot and PCI address. Controllers of equal or empty serial
// numbers are told apart by where they sit, never by their order in the
// lists; one whose serial number is its own may have moved.
template <class Earlier>
bool isSameController(const STORLIB_NS::Adapter* live, const STORLIB_NS::Adapter* earlier,
                      const std::vector<STORLIB_NS::QelAdapter*>& liveList, const std::vector<Earlier*>& earlierList,
                      SerialForm form) {
  const std::string serial = form(live);
  if (serial != form(earlier)) return false;
  if (samePlace(live, earlier)) return true;
  return namesAController(serial) && holdersOfSerial(liveList, serial, form) == 1 &&
         holdersOfSerial(earlierList, serial, form) == 1;
}

// adapterMatched values: an earlier controller paired with a live one, or a
// stored one whose slot a controller of another serial number now holds.
// Each is paired once.
constexpr int32_t kPaired = 1;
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
  for (size_t i = 0; i < storedAdapterList.size(); ++i) {
    Adapter* stored = storedAdapterList[i];
    if (stored == nullptr) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg("ERROR: RezRaidMonitor::findStoredAdapter storedAdapterList adapter is NULL!!!\n");
      continue;
    }
    if (adapterMatched[i] == kPaired || !isSameController(live, stored, newAdapterList, storedAdapterList, storedSerial)) continue;
    adapterMatched[i] = kPaired;
    return stored;
  }
  // Not found: a stored controller of another serial number in its slot was
  // replaced by it, and is not reported gone; unless that controller still
  // sits there. One that moved elsewhere is still itself there (paired
  // before this one or after it). Where the slot number names one controller
  // on each side it names the place (a new card may sit behind a bridge of
  // its own); where firmware reports one number for several controllers, the
  // PCI address tells their places apart.
  bool replaced = false;
  const std::string serial = storedSerial(live);
  const bool slotNamesOnePlace = slotHolders(storedAdapterList, live) == 1 && slotHolders(newAdapterList, live) == 1;
  for (size_t i = 0; i < storedAdapterList.size(); ++i) {
    Adapter* stored = storedAdapterList[i];
    if (stored == nullptr || storedSerial(stored) == serial) continue;
    if (slotNamesOnePlace ? stored->getPhysicalSlot() != live->getPhysicalSlot() : !samePlace(stored, live)) continue;
    if (stillInItsPlace(stored, newAdapterList)) continue;
    if (adapterMatched[i] != kPaired) adapterMatched[i] = kSlotTaken;
    replaced = true;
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
    if (adapterMatched[i] != 0 || !isSameController(live, previous, newAdapterList, oldAdapterList, serialBytes)) continue;
    adapterMatched[i] = kPaired;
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
