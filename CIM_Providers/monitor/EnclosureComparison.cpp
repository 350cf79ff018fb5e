// The comparison of a controller's enclosures with those of its
// predecessor: enclosures found and vanished, fan, power-supply and
// temperature transitions, and the SES-2 speaker.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "CIM_Providers/monitor/BaseRaidMonitor.h"
#include "CIM_Providers/monitor/EnclosureEventRows.h"
#include "CIM_Providers/monitor/snapshot/NRMEnclosure.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Enclosures/Safte/Enclosure.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"

// Works out which events separate two snapshots of one controller and adds them to the caller's
// collection. compareSafte checks both adapters, then runs a SAF-TE pass and an SES-2 pass of the
// same shape. Each pass walks the new tree and looks up a partner by address in the old one;
// without a partner the enclosure is reported as found, otherwise the pair goes to
// comparePairItems. A second walk, over the old tree, reports enclosures with no partner in the
// new one. EnclosurePairReading hides the enclosure class, so both passes share the item
// comparison.
CIM_NAMESPACE_BEGIN

namespace {

// These numbers must match the states that the getFanStatus and getPowerSupplyStatus calls
// deliver, and the 2 and 3 tested in EnclosureStateChecks.cpp; otherwise the comparison and the
// state check would judge the same item differently.
constexpr int kOperational = 1;
constexpr int kFailedItem = 2;
constexpr int kAbsentItem = 3;

// The event of an item whose state changed from before to now; null when
// the states are equal or not among the three.
const EventRow* transitionRow(const enclosure_rows::ItemRows& rows, int before, int now) {
  // A fan that stays failed therefore raises its event once, at the transition, and not again on
  // later comparisons.
  if (before == now) return nullptr;
  if (now == kFailedItem && (before == kOperational || before == kAbsentItem)) return rows.fail;
  if (now == kAbsentItem && (before == kOperational || before == kFailedItem)) return rows.removed;
  // The way back to operational depends on the origin: 2 to 1 gives the ok row, 3 to 1 the
  // installed row. A start outside the three states, such as 0 to 2, matches no test and raises
  // nothing.
  if (now == kOperational && before == kFailedItem) return rows.ok;
  if (now == kOperational && before == kAbsentItem) return rows.installed;
  return nullptr;
}

// Maps the raw speaker status to a row: 2 gives kSpeakerOff, 5 gives kSpeakerOn, and 0 or anything
// from 6 up falls through to kSpeakerNotAvailable.
const EventRow& speakerRow(unsigned int state) {
  if (state >= 1 && state <= 3) return enclosure_rows::kSpeakerOff;
  if (state == 4 || state == 5) return enclosure_rows::kSpeakerOn;
  return enclosure_rows::kSpeakerNotAvailable;
}

// The other tree's enclosure at the enclosure's address, when of that class.
STORLIB_NS::RaidObject* partnerOf(BaseRaidMonitor::Adapter* newAdapter, BaseRaidMonitor::Adapter* otherTree,
                                  STORLIB_NS::PhysicalDevice* enclosure, const char* className) {
  // The key is the new controller's ID plus the enclosure's own channel and device. The new ID is
  // used in both directions, even when otherTree is the old tree. An enclosure without a channel
  // is looked up with kUnsetNumber as its channel.
  STORLIB_NS::Addr address;
  address.adapterID = newAdapter->getAddr2().adapterID;
  address.channelID = static_cast<uint32_t>(enclosure_rows::enclosureChannelNumber(enclosure));
  address.deviceID = enclosure->getAddr2().deviceID;
  STORLIB_NS::RaidObject* found = otherTree->getObject(address);
  // The callers cast the result statically, so the class has to be tested here; an object of
  // another class at the address counts as no partner.
  return found != nullptr && found->isInstanceOf(className) ? found : nullptr;
}

// Used for both members of a pair, since either may be a stored enclosure. The cast makes the call
// start from NRMEnclosure's own isTempOutOfRange.
bool temperatureOutOfRange(STORLIB_NS::Enclosure* enclosure) {
  // A stored enclosure answers from the temperature flags it stored.
  if (enclosure->isInstanceOf("NRMEnclosure")) return static_cast<NRMEnclosure*>(enclosure)->isTempOutOfRange();
  return enclosure->isTempOutOfRange();
}

}  // namespace

// What one half of the comparison reads of a pair of enclosures.
struct BaseRaidMonitor::EnclosurePairReading {
  // Number of fan positions to compare; valid indexes run from 0 to fanBound - 1, and 0 skips the
  // fan loop.
  int fanBound;
  int powerBound;
  // The readers take a PhysicalDevice and cast it back to the class of the pass that built them,
  // so a reading may only be used with a pair of that class. They must deliver the states
  // transitionRow knows.
  std::function<int(STORLIB_NS::PhysicalDevice*, int)> fanState;
  std::function<int(STORLIB_NS::PhysicalDevice*, int)> powerState;
  std::function<bool(STORLIB_NS::PhysicalDevice*)> hot;
};

// Raises one event for each fan or power supply whose state changed, then at most one for
// temperature. Events carry the current enclosure as their device and location; the earlier one
// only supplies old states.
void BaseRaidMonitor::comparePairItems(NRMEventCollection& ecIN, Adapter* adapter, PhysicalDevice* now,
                                       PhysicalDevice* before, const EnclosurePairReading& reading) {
  const std::string location = enclosureLocation(now);
  EventSubject subject;
  subject.adapter = adapter;
  subject.device = now;
  for (int i = 0; i < reading.fanBound; ++i) {
    // With fan 0 going from 1 to 2 this picks kFanFail; the event then has fanIndex 0, while its
    // text says fan 1.
    const EventRow* row = transitionRow(enclosure_rows::kFanRows, reading.fanState(before, i), reading.fanState(now, i));
    if (row == nullptr) continue;
    subject.fanIndex = i;
    raiseEvent(ecIN, *row, {location, std::to_string(i + 1)}, subject);
  }
  // The subject is reused, so the last fan's index is cleared before the power-supply events are
  // built from it.
  subject.fanIndex = kUnsetNumber;
  for (int i = 0; i < reading.powerBound; ++i) {
    const EventRow* row =
        transitionRow(enclosure_rows::kPowerRows, reading.powerState(before, i), reading.powerState(now, i));
    if (row == nullptr) continue;
    subject.powerSupplyIndex = i;
    raiseEvent(ecIN, *row, {location, std::to_string(i + 1)}, subject);
  }
  subject.powerSupplyIndex = kUnsetNumber;
  const bool wasHot = reading.hot(before);
  const bool isHot = reading.hot(now);
  // Only a change of the flag raises an event: false to true gives the failure, true to false the
  // return to normal, and a lasting condition stays silent.
  if (!wasHot && isHot) raiseEvent(ecIN, enclosure_rows::kTemperatureFail, {location}, subject);
  if (wasHot && !isHot) raiseEvent(ecIN, enclosure_rows::kTemperatureOk, {location}, subject);
}

// The text argument is the channel phrase alone, empty without a channel, not the longer
// enclosureLocation. For a vanished enclosure the device comes from the old tree while the adapter
// is the new one, so the old tree must still be alive here.
void BaseRaidMonitor::raiseEnclosurePresence(NRMEventCollection& ecIN, Adapter* adapter, PhysicalDevice* enclosure,
                                             const EventRow& row) {
  EventSubject subject;
  subject.adapter = adapter;
  subject.device = enclosure;
  Channel* channel = enclosure->getChannel();
  raiseEvent(ecIN, row, {channel != nullptr ? getEventID(channel) : std::string()}, subject);
}

void BaseRaidMonitor::compareSafte(NRMEventCollection& ecIN, Adapter* newAdapterIN, Adapter* oldAdapterIN) {
  if (newAdapterIN == nullptr || oldAdapterIN == nullptr) {
    if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: BaseRaidMonitor::compareSafte adapter is NULL!!!\n");
    return;
  }
  if (isDebugEnabled(kDebugMonitorSteps)) {
    logDebugMsg("\tEntering compareSafte(&ecIN, ADPT: %d)\n", static_cast<int>(newAdapterIN->getAddr2().adapterID));
    logDebugMsg("\t\tChecking for SAFTE Enclosures...\n");
  }
  // SAF-TE events enter the collection before the SES-2 ones.
  compareSafteEnclosures(ecIN, newAdapterIN, oldAdapterIN);
  if (isDebugEnabled(kDebugMonitorSteps)) logDebugMsg("\t\tChecking for SES2 Enclosures...\n");
  compareSesEnclosures(ecIN, newAdapterIN, oldAdapterIN);
}

void BaseRaidMonitor::compareSafteEnclosures(NRMEventCollection& ecIN, Adapter* newAdapter, Adapter* oldAdapter) {
  using STORLIB_NS::Enclosure;
  std::vector<STORLIB_NS::RaidObject*> current;
  std::vector<STORLIB_NS::RaidObject*> previous;
  newAdapter->getChildren(current, "Enclosure", true, true);
  oldAdapter->getChildren(previous, "Enclosure", true, true);
  for (STORLIB_NS::RaidObject* node : current) {
    // The cast below is unchecked, so null nodes and other classes have to be skipped first.
    if (node == nullptr || !node->isInstanceOf("Enclosure")) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg("ERROR: BaseRaidMonitor::compareSafte newEnclosure is NULL while comparing!!!\n");
      continue;
    }
    auto* now = static_cast<Enclosure*>(node);
    auto* before = static_cast<Enclosure*>(partnerOf(newAdapter, oldAdapter, now, "Enclosure"));
    // There is no earlier state to compare with, so checkSafte reports the faults already present,
    // and the pair comparison is skipped.
    if (before == nullptr) {
      raiseEnclosurePresence(ecIN, newAdapter, now, enclosure_rows::kEnclosureFound);
      checkSafte(ecIN, newAdapter, now);
      continue;
    }
    // Without valid data on both sides a difference would mean nothing. The enclosure still counts
    // as present, so it is not reported as vanished either.
    if (!isSafteDataValid(now) || !isSafteDataValid(before)) continue;
    // Items past the 32 the status record holds have no state to compare.
    EnclosurePairReading reading{
        std::min<int>(std::max(getFanCount(now), getFanCount(before)), enclosure_rows::kSafteItemLimit),
        std::min<int>(std::max(getPowerSupplyCount(now), getPowerSupplyCount(before)), enclosure_rows::kSafteItemLimit),
        [this](PhysicalDevice* e, int i) { return getFanStatus(static_cast<Enclosure*>(e), i); },
        [this](PhysicalDevice* e, int i) { return getPowerSupplyStatus(static_cast<Enclosure*>(e), i); },
        [](PhysicalDevice* e) { return temperatureOutOfRange(static_cast<Enclosure*>(e)); }};
    // The bounds take the larger count of the two snapshots, capped at 32: 4 fans before and 5 now
    // give 5, and 40 gives 32.
    comparePairItems(ecIN, newAdapter, now, before, reading);
  }
  for (STORLIB_NS::RaidObject* node : previous) {
    if (node == nullptr || !node->isInstanceOf("Enclosure")) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg(
            "ERROR: BaseRaidMonitor::compareSafte oldEnclosure is NULL while checking for removed SAFTE Enclosure's!!!\n");
      continue;
    }
    auto* before = static_cast<Enclosure*>(node);
    // Passing the new adapter twice reverses the search: the old enclosure's channel and device
    // are looked up in the new tree.
    if (partnerOf(newAdapter, newAdapter, before, "Enclosure") == nullptr)
      raiseEnclosurePresence(ecIN, newAdapter, before, enclosure_rows::kEnclosureVanished);
  }
}

void BaseRaidMonitor::compareSesEnclosures(NRMEventCollection& ecIN, Adapter* newAdapter, Adapter* oldAdapter) {
  using STORLIB_NS::SES2EnclosureDevice;
  std::vector<STORLIB_NS::RaidObject*> current;
  std::vector<STORLIB_NS::RaidObject*> previous;
  newAdapter->getChildren(current, "SES2EnclosureDevice", true, true);
  oldAdapter->getChildren(previous, "SES2EnclosureDevice", true, true);
  // A QelAdapter is compared without asking isSESDataValid, the same exception checkSafte makes.
  const bool familyController = newAdapter->isInstanceOf("QelAdapter");
  for (STORLIB_NS::RaidObject* node : current) {
    if (node == nullptr || !node->isInstanceOf("SES2EnclosureDevice")) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg("ERROR: BaseRaidMonitor::compareSafte newSES2Enclosure is NULL while comparing!!!\n");
      continue;
    }
    auto* now = static_cast<SES2EnclosureDevice*>(node);
    auto* before = static_cast<SES2EnclosureDevice*>(partnerOf(newAdapter, oldAdapter, now, "SES2EnclosureDevice"));
    if (before == nullptr) {
      raiseEnclosurePresence(ecIN, newAdapter, now, enclosure_rows::kEnclosureFound);
      checkSafte(ecIN, newAdapter, now);
      continue;
    }
    if (!familyController && !(now->isSESDataValid() && before->isSESDataValid())) continue;
    auto ses = [](PhysicalDevice* e) { return static_cast<SES2EnclosureDevice*>(e); };
    EnclosurePairReading reading{
        now->getFanCount(), now->getPowerSupplyCount(),
        [this, ses](PhysicalDevice* e, int i) {
          // The raw device status goes through the monitor's one-argument overload, as in
          // checkSafte, so both routes work with the same item states. The 32-item cap of the
          // SAF-TE record does not apply here.
          return getFanStatus(static_cast<int>(ses(e)->getFanStatus(static_cast<unsigned short>(i))));
        },
        [this, ses](PhysicalDevice* e, int i) {
          return getPowerSupplyStatus(static_cast<int>(ses(e)->getPowerSupplyStatus(static_cast<unsigned short>(i))));
        },
        [ses](PhysicalDevice* e) { return ses(e)->isTempOutOfRange(); }};
    comparePairItems(ecIN, newAdapter, now, before, reading);
    // The speaker is compared by raw status, outside comparePairItems, because SAF-TE pairs have
    // no such reading. A change from 1 to 4 raises kSpeakerOn. A newly found enclosure never gets
    // this far, so it raises no speaker event.
    const unsigned int speaker = now->getSpeakerStatus();
    if (speaker != before->getSpeakerStatus()) {
      EventSubject subject;
      subject.adapter = newAdapter;
      subject.device = now;
      raiseEvent(ecIN, speakerRow(speaker), {enclosureLocation(now)}, subject);
    }
  }
  for (STORLIB_NS::RaidObject* node : previous) {
    if (node == nullptr || !node->isInstanceOf("SES2EnclosureDevice")) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg(
            "ERROR: BaseRaidMonitor::compareSafte oldSES2Enclosure is NULL while checking for removed SES2 "
            "Enclosure's!!!\n");
      continue;
    }
    auto* before = static_cast<SES2EnclosureDevice*>(node);
    if (partnerOf(newAdapter, newAdapter, before, "SES2EnclosureDevice") == nullptr)
      raiseEnclosurePresence(ecIN, newAdapter, before, enclosure_rows::kEnclosureVanished);
  }
}

CIM_NAMESPACE_END
