// The events an enclosure's present state calls for: failed or missing
// fans and power supplies, and a temperature out of range.
#include <algorithm>
#include <string>
#include <vector>

#include "CIM_Providers/monitor/AdapterEventRows.h"
#include "CIM_Providers/monitor/BaseRaidMonitor.h"
#include "CIM_Providers/monitor/EnclosureEventRows.h"
#include "CIM_Providers/monitor/snapshot/NRMEnclosure.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Enclosures/Safte/Enclosure.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"

// Reports the faults an enclosure shows right now, without an earlier snapshot. The adapter
// overload of checkSafte collects the enclosures of both kinds, skips those without usable data
// and calls the overload for each class. Those overloads read the item states into vectors and
// pass them to raiseItemStates, which chooses rows and raises the events. The comparison also
// calls the class overloads, for enclosures it has just found, and shares enclosureLocation.
CIM_NAMESPACE_BEGIN

namespace {

using namespace enclosure_rows;

// Same numbers as kFailedItem and kAbsentItem in EnclosureComparison.cpp; the two files have to
// change together.
constexpr int kItemFailed = 2;
constexpr int kItemNotInstalled = 3;


}  // namespace

// Returns copies of all the enclosure rows, speaker rows included, although the checks below raise
// only failures and removals. A row added to the header has to be added here too.
std::vector<EventRow> enclosureStateRows() {
  return {kEnclosureFound, kEnclosureVanished, kFanOk,      kFanFail,        kFanInstalled,       kFanRemoved,
          kTemperatureOk,  kTemperatureFail,   kPowerOk,    kPowerFail,      kPowerInstalled,     kPowerRemoved,
          kSpeakerOn,      kSpeakerOff,        kSpeakerNotAvailable};
}

// Joins the channel phrase and the device ID: device 5 gives the phrase followed by ", enclosure
// 5". The phrase is empty without a channel. The enclosure must not be null.
std::string BaseRaidMonitor::enclosureLocation(PhysicalDevice* enclosure) {
  Channel* channel = enclosure->getChannel();
  return (channel != nullptr ? getEventID(channel) : std::string()) + ", enclosure " +
         std::to_string(static_cast<int32_t>(enclosure->getAddr2().deviceID));
}

// Turns item states into events, fans first, then power supplies, then temperature. A vector
// position is the item's zero-based index. Fan states 1, 2, 3 raise nothing for the first,
// kFanFail for the second and kFanRemoved for the third. It keeps no memory, so each call reports
// a lasting fault again.
void BaseRaidMonitor::raiseItemStates(NRMEventCollection& ecIN, Adapter* adapter, PhysicalDevice* enclosure,
                                      const std::vector<int>& fanStates, const std::vector<int>& powerStates,
                                      bool temperatureOutOfRange) {
  const std::string location = enclosureLocation(enclosure);
  EventSubject subject;
  subject.adapter = adapter;
  subject.device = enclosure;
  for (size_t i = 0; i < fanStates.size(); ++i) {
    const EventRow* row = fanStates[i] == kItemFailed ? &kFanFail : fanStates[i] == kItemNotInstalled ? &kFanRemoved : nullptr;
    // Operational items and states other than 2 and 3 raise nothing; good news comes only from the
    // comparison.
    if (row == nullptr) continue;
    subject.fanIndex = static_cast<int32_t>(i);
    // The text counts items from 1, fanIndex from 0, so index 1 is shown as 2.
    raiseEvent(ecIN, *row, {location, std::to_string(i + 1)}, subject);
  }
  // The same subject serves the remaining events, so the fan index must not stay behind in it.
  subject.fanIndex = kUnsetNumber;
  for (size_t i = 0; i < powerStates.size(); ++i) {
    const EventRow* row =
        powerStates[i] == kItemFailed ? &kPowerFail : powerStates[i] == kItemNotInstalled ? &kPowerRemoved : nullptr;
    if (row == nullptr) continue;
    subject.powerSupplyIndex = static_cast<int32_t>(i);
    raiseEvent(ecIN, *row, {location, std::to_string(i + 1)}, subject);
  }
  subject.powerSupplyIndex = kUnsetNumber;
  if (temperatureOutOfRange) raiseEvent(ecIN, kTemperatureFail, {location}, subject);
}

// SAF-TE variant: reads the states through the monitor's accessors, which take the enclosure and
// an index, and leaves the choice of events to raiseItemStates.
void BaseRaidMonitor::checkSafte(NRMEventCollection& ecIN, Adapter* adapter, STORLIB_NS::Enclosure* enclosure) {
  if (enclosure == nullptr || adapter == nullptr) return;
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\t\tEntering checkSafte with Enclosure(&ecIN, CH: %d, PD: %d)\n", enclosureChannelNumber(enclosure),
                static_cast<int>(enclosure->getAddr2().deviceID));
  // Items past the 32 the status record holds have no state to report.
  std::vector<int> fans(std::min<int>(getFanCount(enclosure), kSafteItemLimit));
  for (size_t i = 0; i < fans.size(); ++i) fans[i] = getFanStatus(enclosure, static_cast<int>(i));
  // Fans and power supplies are capped separately: 2 fans and 40 supplies give vectors of 2 and
  // 32.
  std::vector<int> supplies(std::min<int>(getPowerSupplyCount(enclosure), kSafteItemLimit));
  for (size_t i = 0; i < supplies.size(); ++i) supplies[i] = getPowerSupplyStatus(enclosure, static_cast<int>(i));
  // A stored enclosure answers from the temperature flags it stored.
  auto* stored = enclosure->isInstanceOf("NRMEnclosure") ? static_cast<NRMEnclosure*>(enclosure) : nullptr;
  // Calling through the NRMEnclosure pointer selects that class's own answer; other enclosures are
  // asked directly.
  const bool hot = stored != nullptr ? stored->isTempOutOfRange() : enclosure->isTempOutOfRange();
  raiseItemStates(ecIN, adapter, enclosure, fans, supplies, hot);
}

// SES-2 variant: the vectors have the full counts the device gives, with no cap at 32. Each raw
// status is translated by the one-argument getFanStatus or getPowerSupplyStatus before
// raiseItemStates sees it.
void BaseRaidMonitor::checkSafte(NRMEventCollection& ecIN, Adapter* adapter,
                                 STORLIB_NS::SES2EnclosureDevice* enclosure) {
  if (enclosure == nullptr || adapter == nullptr) return;
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\t\tEntering checkSafte with SES2Enclosure(&ecIN, CH: %d, PD: %d)\n", enclosureChannelNumber(enclosure),
                static_cast<int>(enclosure->getAddr2().deviceID));
  std::vector<int> fans(enclosure->getFanCount());
  for (size_t i = 0; i < fans.size(); ++i)
    fans[i] = getFanStatus(static_cast<int>(enclosure->getFanStatus(static_cast<unsigned short>(i))));
  std::vector<int> supplies(enclosure->getPowerSupplyCount());
  for (size_t i = 0; i < supplies.size(); ++i)
    supplies[i] = getPowerSupplyStatus(static_cast<int>(enclosure->getPowerSupplyStatus(static_cast<unsigned short>(i))));
  raiseItemStates(ecIN, adapter, enclosure, fans, supplies, enclosure->isTempOutOfRange());
}

// Checks every enclosure below one controller, SAF-TE first and SES-2 second. An unusable node is
// logged and skipped, so it does not stop the rest.
void BaseRaidMonitor::checkSafte(NRMEventCollection& ecIN, Adapter* adapterIN) {
  if (adapterIN == nullptr) {
    if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: BaseRaidMonitor::checkSafte adapterIN is NULL!!!\n");
    return;
  }
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\tEntering checkSafte(&ecIN, ADPT: %d)\n", static_cast<int>(adapterIN->getAddr2().adapterID));
  std::vector<STORLIB_NS::RaidObject*> enclosures;
  adapterIN->getChildren(enclosures, "Enclosure", true, true);
  for (STORLIB_NS::RaidObject* node : enclosures) {
    if (node == nullptr || !node->isInstanceOf("Enclosure")) {
      if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: BaseRaidMonitor::checkSafte enclosure is NULL!!!\n");
      continue;
    }
    auto* enclosure = static_cast<STORLIB_NS::Enclosure*>(node);
    // States read from invalid data could raise false failures, so the enclosure is left out
    // altogether.
    if (!isSafteDataValid(enclosure)) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg("ERROR: BaseRaidMonitor::checkSafte enclosure SafteData is invalid!!!\n");
      continue;
    }
    // The static type of the pointer selects the overload, here the SAF-TE one and in the loop
    // below the SES-2 one.
    checkSafte(ecIN, adapterIN, enclosure);
  }
  std::vector<STORLIB_NS::RaidObject*> sesEnclosures;
  adapterIN->getChildren(sesEnclosures, "SES2EnclosureDevice", true, true);
  const bool familyController = adapterIN->isInstanceOf("QelAdapter");
  for (STORLIB_NS::RaidObject* node : sesEnclosures) {
    if (node == nullptr || !node->isInstanceOf("SES2EnclosureDevice")) {
      if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: BaseRaidMonitor::checkSafte ses2Eenclosure is NULL!!!\n");
      continue;
    }
    auto* enclosure = static_cast<STORLIB_NS::SES2EnclosureDevice*>(node);
    // A QelAdapter's enclosures are checked even when isSESDataValid says no. compareSesEnclosures
    // applies the same rule, and the two should stay in step.
    if (!enclosure->isSESDataValid() && !familyController) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg("ERROR: BaseRaidMonitor::checkSafte ses2Eenclosure SESData is invalid!!!\n");
      continue;
    }
    checkSafte(ecIN, adapterIN, enclosure);
  }
}

CIM_NAMESPACE_END
