// The events an enclosure's present state calls for: failed or missing
// fans and power supplies, and a temperature out of range.
#include <algorithm>
#include <string>
#include <vector>

#include "CIM_Providers/monitor/AdapterEventRows.h"
#include "CIM_Providers/monitor/BaseRaidMonitor.h"
#include "CIM_Providers/monitor/snapshot/NRMEnclosure.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Enclosures/Safte/Enclosure.h"
#include "RaidModel/Interface/Enclosures/Ses/SES2EnclosureDevice.h"

CIM_NAMESPACE_BEGIN

namespace {

// An enclosure item event: the controller's serial, the enclosure's
// address, and its FRU number (fans, power supplies) or model (temperature).
constexpr EventRow enclosureItemRow(int32_t code, const char* shortName, const char* key, const char* eventName,
                                    EnumObjectType type) {
  return EventRow{1,       code,  false, shortName, key, nullptr, -1, eventName, type, true, false, false,
                  nullptr, false, type != OBJECT_TYPE_ENCLOSURE,   false, type == OBJECT_TYPE_ENCLOSURE};
}

constexpr EventRow kFanFail =
    enclosureItemRow(504, "FAN_FAIL", "agentEventErrFanFail", "EVENT_GORVANTER_ENC_FAN_FAILURE", OBJECT_TYPE_FAN);
constexpr EventRow kFanRemoved =
    enclosureItemRow(506, "FAN_REMOVED", "agentEventWrnFanRemoved", "EVENT_GORVANTER_ENC_FAN_REMOVED", OBJECT_TYPE_FAN);
constexpr EventRow kPowerFail = enclosureItemRow(510, "POWER_SUPPLY_FAIL", "agentEventErrPowerFail",
                                                 "EVENT_GORVANTER_ENC_PS_FAILURE", OBJECT_TYPE_POWER_SUPPLY);
constexpr EventRow kPowerRemoved = enclosureItemRow(512, "POWER_SUPPLY_REMOVED", "agentEventWrnPowerRemoved",
                                                    "EVENT_GORVANTER_ENC_PS_REMOVED", OBJECT_TYPE_POWER_SUPPLY);
constexpr EventRow kTemperatureFail = enclosureItemRow(508, "TEMP_FAIL", "agentEventErrTempFail",
                                                       "EVENT_GORVANTER_ENC_TEMP_FAILURE", OBJECT_TYPE_ENCLOSURE);

constexpr int kItemFailed = 2;
constexpr int kItemNotInstalled = 3;
// The SAF-TE status record holds 32 fans and 32 power supplies.
constexpr int kSafteItems = 32;

int32_t channelNumberOf(const STORLIB_NS::PhysicalDevice* enclosure) {
  const STORLIB_NS::Channel* channel = enclosure->getChannel();
  return channel != nullptr ? static_cast<int32_t>(channel->getChannelID()) : kUnsetNumber;
}

}  // namespace

std::vector<EventRow> enclosureStateRows() { return {kFanFail, kFanRemoved, kPowerFail, kPowerRemoved, kTemperatureFail}; }

std::string BaseRaidMonitor::enclosureLocation(PhysicalDevice* enclosure) {
  Channel* channel = enclosure->getChannel();
  return (channel != nullptr ? getEventID(channel) : std::string()) + ", enclosure " +
         std::to_string(static_cast<int32_t>(enclosure->getAddr2().deviceID));
}

void BaseRaidMonitor::raiseItemStates(NRMEventCollection& ecIN, Adapter* adapter, PhysicalDevice* enclosure,
                                      const std::vector<int>& fanStates, const std::vector<int>& powerStates,
                                      bool temperatureOutOfRange) {
  const std::string location = enclosureLocation(enclosure);
  EventSubject subject;
  subject.adapter = adapter;
  subject.device = enclosure;
  for (size_t i = 0; i < fanStates.size(); ++i) {
    const EventRow* row = fanStates[i] == kItemFailed ? &kFanFail : fanStates[i] == kItemNotInstalled ? &kFanRemoved : nullptr;
    if (row == nullptr) continue;
    subject.fanIndex = static_cast<int32_t>(i);
    raiseEvent(ecIN, *row, {location, std::to_string(i + 1)}, subject);
  }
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

void BaseRaidMonitor::checkSafte(NRMEventCollection& ecIN, Adapter* adapter, STORLIB_NS::Enclosure* enclosure) {
  if (enclosure == nullptr || adapter == nullptr) return;
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\t\tEntering checkSafte with Enclosure(&ecIN, CH: %d, PD: %d)\n", channelNumberOf(enclosure),
                static_cast<int>(enclosure->getAddr2().deviceID));
  // Items past the 32 the status record holds have no state to report.
  std::vector<int> fans(std::min<int>(getFanCount(enclosure), kSafteItems));
  for (size_t i = 0; i < fans.size(); ++i) fans[i] = getFanStatus(enclosure, static_cast<int>(i));
  std::vector<int> supplies(std::min<int>(getPowerSupplyCount(enclosure), kSafteItems));
  for (size_t i = 0; i < supplies.size(); ++i) supplies[i] = getPowerSupplyStatus(enclosure, static_cast<int>(i));
  // A stored enclosure answers from the temperature flags it stored.
  auto* stored = enclosure->isInstanceOf("NRMEnclosure") ? static_cast<NRMEnclosure*>(enclosure) : nullptr;
  const bool hot = stored != nullptr ? stored->isTempOutOfRange() : enclosure->isTempOutOfRange();
  raiseItemStates(ecIN, adapter, enclosure, fans, supplies, hot);
}

void BaseRaidMonitor::checkSafte(NRMEventCollection& ecIN, Adapter* adapter,
                                 STORLIB_NS::SES2EnclosureDevice* enclosure) {
  if (enclosure == nullptr || adapter == nullptr) return;
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\t\tEntering checkSafte with SES2Enclosure(&ecIN, CH: %d, PD: %d)\n", channelNumberOf(enclosure),
                static_cast<int>(enclosure->getAddr2().deviceID));
  std::vector<int> fans(enclosure->getFanCount());
  for (size_t i = 0; i < fans.size(); ++i)
    fans[i] = getFanStatus(static_cast<int>(enclosure->getFanStatus(static_cast<unsigned short>(i))));
  std::vector<int> supplies(enclosure->getPowerSupplyCount());
  for (size_t i = 0; i < supplies.size(); ++i)
    supplies[i] = getPowerSupplyStatus(static_cast<int>(enclosure->getPowerSupplyStatus(static_cast<unsigned short>(i))));
  raiseItemStates(ecIN, adapter, enclosure, fans, supplies, enclosure->isTempOutOfRange());
}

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
    if (!isSafteDataValid(enclosure)) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg("ERROR: BaseRaidMonitor::checkSafte enclosure SafteData is invalid!!!\n");
      continue;
    }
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
    if (!enclosure->isSESDataValid() && !familyController) {
      if (isDebugEnabled(kDebugErrorLines))
        logDebugMsg("ERROR: BaseRaidMonitor::checkSafte ses2Eenclosure SESData is invalid!!!\n");
      continue;
    }
    checkSafte(ecIN, adapterIN, enclosure);
  }
}

CIM_NAMESPACE_END
