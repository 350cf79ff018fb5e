/*
 * Holds the constant table that turns enclosure findings into events. itemRow fills the fields
 * these rows have in common, the named rows add codes and text keys, and ItemRows groups the four
 * outcomes of a fan or power supply so that one transition routine can serve both. The comparison
 * and the state checks pick a row and pass it to raiseEvent, which reads the codes, keys and flags
 * from it.
 */
#pragma once
// The event rows of the enclosure checks and the enclosure comparison, and
// the enclosure's channel number they name. The rows give
// the controller's serial and the enclosure's address, with its FRU number
// (fans, power supplies) or its model (enclosure events); no source,
// component or recommended action.

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/monitor/EventRow.h"
#include "RaidModel/Interface/Channels/Channel.h"
#include "RaidModel/Interface/Devices/PhysicalDevice.h"

CIM_NAMESPACE_BEGIN

namespace enclosure_rows {

// Builds a row from the values that differ between enclosure events. The initialiser is
// positional, so its order has to follow the fields of EventRow; a field inserted there shifts the
// values here.
constexpr EventRow itemRow(int32_t type, int32_t code, const char* shortName, const char* key, const char* eventName,
                           EnumObjectType objectType) {
  // The two objectType tests are opposites: a fan or power-supply row turns the first flag on and
  // the second off, and an enclosure row, temperature and speaker included, does the reverse.
  return EventRow{type,    code,  false, shortName, key, nullptr, -1, eventName, objectType, true, false, false,
                  nullptr, false, objectType != OBJECT_TYPE_ENCLOSURE, false, objectType == OBJECT_TYPE_ENCLOSURE};
}

// In this table, type 3 goes with found, ok, installed and speaker rows, type 1 with vanished,
// failed and removed ones.
inline constexpr EventRow kEnclosureFound =
    itemRow(3, 501, "ENCLOSURE_OK", "agentEventInfEnclOk", "EVENT_GORVANTER_ENC_OK", OBJECT_TYPE_ENCLOSURE);
inline constexpr EventRow kEnclosureVanished =
    itemRow(1, 502, "ENCLOSURE_FAIL", "agentEventErrEnclFail", "EVENT_GORVANTER_ENC_FAILURE", OBJECT_TYPE_ENCLOSURE);
// Raised when a failed fan is operational again; a fan that was absent before gets kFanInstalled
// instead.
inline constexpr EventRow kFanOk = itemRow(3, 503, "FAN_OK", "agentEventInfFanOperational",
                                           "EVENT_GORVANTER_ENC_FAN_REPLACED", OBJECT_TYPE_FAN);
inline constexpr EventRow kFanFail =
    itemRow(1, 504, "FAN_FAIL", "agentEventErrFanFail", "EVENT_GORVANTER_ENC_FAN_FAILURE", OBJECT_TYPE_FAN);
inline constexpr EventRow kFanInstalled = itemRow(3, 505, "FAN_INSTALLED", "agentEventInfFanInstalled",
                                                  "EVENT_GORVANTER_ENC_FAN_INSTALLED", OBJECT_TYPE_FAN);
// Has two sources: a transition to absent in the comparison, and a fan found absent by the state
// check.
inline constexpr EventRow kFanRemoved =
    itemRow(1, 506, "FAN_REMOVED", "agentEventWrnFanRemoved", "EVENT_GORVANTER_ENC_FAN_REMOVED", OBJECT_TYPE_FAN);
inline constexpr EventRow kTemperatureOk = itemRow(3, 507, "TEMP_OK", "agentEventInfTempNormal",
                                                   "EVENT_GORVANTER_ENC_TEMP_NORMAL", OBJECT_TYPE_ENCLOSURE);
inline constexpr EventRow kTemperatureFail = itemRow(1, 508, "TEMP_FAIL", "agentEventErrTempFail",
                                                     "EVENT_GORVANTER_ENC_TEMP_FAILURE", OBJECT_TYPE_ENCLOSURE);
inline constexpr EventRow kPowerOk = itemRow(3, 509, "POWER_SUPPLY_OK", "agentEventInfPowerOperational",
                                             "EVENT_GORVANTER_ENC_PS_REPLACED", OBJECT_TYPE_POWER_SUPPLY);
inline constexpr EventRow kPowerFail = itemRow(1, 510, "POWER_SUPPLY_FAIL", "agentEventErrPowerFail",
                                               "EVENT_GORVANTER_ENC_PS_FAILURE", OBJECT_TYPE_POWER_SUPPLY);
inline constexpr EventRow kPowerInstalled = itemRow(3, 511, "POWER_SUPPLY_INSTALLED", "agentEventInfPowerInstalled",
                                                    "EVENT_GORVANTER_ENC_PS_INSTALLED", OBJECT_TYPE_POWER_SUPPLY);
inline constexpr EventRow kPowerRemoved = itemRow(1, 512, "POWER_SUPPLY_REMOVED", "agentEventWrnPowerRemoved",
                                                  "EVENT_GORVANTER_ENC_PS_REMOVED", OBJECT_TYPE_POWER_SUPPLY);
// The three speaker rows share code 513 and the event name; only the short name and the text key
// tell them apart.
inline constexpr EventRow kSpeakerOn = itemRow(3, 513, "SES_ENCLOSURE_SPEAKER_STATUS_ON", "agentEventInfEnclSpeakerON",
                                               "EVENT_GORVANTER_ENC_SPEAKER_STATUS", OBJECT_TYPE_ENCLOSURE);
inline constexpr EventRow kSpeakerOff = itemRow(3, 513, "SES_ENCLOSURE_SPEAKER_STATUS_OFF", "agentEventInfEnclSpeakerOFF",
                                                "EVENT_GORVANTER_ENC_SPEAKER_STATUS", OBJECT_TYPE_ENCLOSURE);
inline constexpr EventRow kSpeakerNotAvailable =
    itemRow(3, 513, "SES_ENCLOSURE_SPEAKER_STATUS_NOT_AVAILABLE", "agentEventInfEnclSpeakerNotAvailable",
            "EVENT_GORVANTER_ENC_SPEAKER_STATUS", OBJECT_TYPE_ENCLOSURE);

// The rows of a fan or of a power supply.
struct ItemRows {
  // The pointers refer to the constants above, which have static storage, so a row chosen through
  // them stays valid for the whole run.
  const EventRow* ok;
  const EventRow* fail;
  const EventRow* installed;
  const EventRow* removed;
};
// The order is ok, fail, installed, removed. Swapping two entries still compiles but raises the
// wrong event.
inline constexpr ItemRows kFanRows{&kFanOk, &kFanFail, &kFanInstalled, &kFanRemoved};
inline constexpr ItemRows kPowerRows{&kPowerOk, &kPowerFail, &kPowerInstalled, &kPowerRemoved};

// The SAF-TE status record holds 32 fans and 32 power supplies.
inline constexpr int kSafteItemLimit = 32;

// The channel number of an enclosure, unset without a channel.
inline int32_t enclosureChannelNumber(const STORLIB_NS::PhysicalDevice* enclosure) {
  // The enclosure itself must not be null. The returned number serves both the debug lines and the
  // address that partnerOf searches for.
  const STORLIB_NS::Channel* channel = enclosure->getChannel();
  return channel != nullptr ? static_cast<int32_t>(channel->getChannelID()) : kUnsetNumber;
}

}  // namespace enclosure_rows

CIM_NAMESPACE_END
