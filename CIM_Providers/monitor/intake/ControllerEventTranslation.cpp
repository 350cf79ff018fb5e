// RezRaidMonitor::checkTranslateEvents: the controller events that no other
// check handles, each matched against one table of triggers and raised as
// the event of the first row it meets.
#include "CIM_Providers/monitor/intake/ControllerEventTranslation.h"

#include <string>

#include "CIM_Providers/monitor/AdapterEventRows.h"
#include "CIM_Providers/monitor/RezRaidMonitor.h"
#include "CIM_Providers/monitor/intake/RecordDrive.h"
#include "CIM_Providers/monitor/intake/RezEventNRM.h"
#include "RaidModel/Interface/Adapter/Adapter.h"
#include "RaidModel/Interface/Devices/HardDrive.h"

CIM_NAMESPACE_BEGIN

namespace {

// Controller event codes translated here.
constexpr int32_t kGeneralUpdate = 0x20000000;
constexpr int32_t kExpandedEvent = 0x10000000;
constexpr int32_t kSsdCacheVerify = 0x2000a000;
constexpr int32_t kFirmwareUpdate = 0x8001008;
constexpr int32_t kRuntimeWriteCache = 0x8001009;
constexpr int32_t kSsdCacheProtection = 0x800100a;
constexpr int32_t kRescanComplete = 0x800100b;
constexpr int32_t kStatisticsReset = 0x800100c;
constexpr int32_t kPoolUnsupported = 0x800100e;

// The record field a trigger tests; "none" matches every record.
enum class Field { none, subEventCode, subTypeCode, status, overheat };

struct Test {
  Field field = Field::none;
  int32_t value = 0;
  bool otherThan = false;  // matches every value but this one
};

// What the event's arguments are made of.
enum class Arguments {
  controller,          // the controller phrase alone
  driveDetail,         // the drive-detail phrase of the drive the record names
  coherencyMismatch,   // controller, container, start LBA (hexadecimal), sector count
  coherencyComplete,   // controller, iteration, container
  coherencyState,      // controller, container
};

struct TranslationRow {
  int32_t eventCode;
  Test first;
  Test second;
  Arguments arguments;
  EventRow event;
};

// Controller events: the controller's number, serial, source; a component
// only where the object type is the controller's.
constexpr EventRow controllerRow(int32_t type, int32_t code, const char* shortName, const char* key,
                                 const char* eventName, EnumObjectType objectType, bool component,
                                 const char* actionKey = nullptr, bool actionWithArguments = true) {
  return EventRow{type, code, false, shortName, key, nullptr, -1, eventName, objectType, true, true, component,
                  actionKey, actionWithArguments, false, false, false};
}

// Drive events: the drive's address, FRU and serial numbers, its component.
constexpr EventRow driveRow(int32_t type, int32_t code, const char* shortName, const char* key) {
  return EventRow{type, code, false, shortName, key, nullptr, -1, "EVENT_GORVANTER_PD_BAD_BLOCK",
                  OBJECT_TYPE_PHYSICAL_DRIVE, true, true, true, nullptr, true, true, true, false};
}

// SSD-cache coherency events: logical-drive object type, no component.
constexpr EventRow coherencyRow(int32_t code, const char* shortName, const char* key, const char* eventName) {
  return controllerRow(3, code, shortName, key, eventName, OBJECT_TYPE_LOGICAL_DRIVE, false);
}

// Firmware and settings events: no address, serial, source or component.
constexpr EventRow settingsRow(int32_t type, int32_t code, const char* shortName, const char* key,
                               const char* eventName, const char* actionKey = nullptr) {
  return EventRow{type,      code, false, shortName, key,   nullptr, -1,   eventName, OBJECT_TYPE_NONE, false, false,
                  false,     actionKey, true, false, false, false, false, true};
}

constexpr Test is(Field field, int32_t value) { return Test{field, value, false}; }
constexpr Test isNot(Field field, int32_t value) { return Test{field, value, true}; }
constexpr Test any{};

constexpr const char* kCoherencyEvent = "EVENT_QV_COH_CHECK_COMPLETE";

// Every trigger, in the order the translation tries them.
const TranslationRow kRows[] = {
    {kGeneralUpdate, is(Field::subEventCode, 3), is(Field::overheat, 1), Arguments::controller,
     kControllerOvertempRow},
    {kGeneralUpdate, is(Field::subEventCode, 3), isNot(Field::overheat, 1), Arguments::controller,
     controllerRow(2, 218, "CONTROLLER_TEMP_NORMAL", "agentEventInfControllerTempNormal",
                   "EVENT_GORVANTER_CONTROLLER_TEMP_NORMAL", OBJECT_TYPE_ADAPTER, true)},
    {kStatisticsReset, any, any, Arguments::controller,
     controllerRow(3, 760, "RESET_STATISTICS_COUNTERS", "agentEventInfResetStatisticsCounters",
                   "EVENT_GORVANTER_RESET_STATISTICS_COUNTERS", OBJECT_TYPE_PHYSICAL_DRIVE, false)},
    {kPoolUnsupported, any, any, Arguments::controller,
     controllerRow(2, 761, "VANDRELL_POOL_UNSUPPORT", "agentEventWrnVandrellPoolUnsupport",
                   "EVENT_GORVANTER_VANDRELL_POOL_UNSUPPORT", OBJECT_TYPE_PHYSICAL_DRIVE, false,
                   "raWrnVandrellPoolUnsupport", false)},
    // Only the sub-type is tested, whatever its group.
    {kExpandedEvent, is(Field::subTypeCode, 5), any, Arguments::driveDetail,
     driveRow(2, 418, "DRIVE_BAD_BLOCK", "agentEventWrnBadBlock")},
    {kExpandedEvent, is(Field::subTypeCode, 6), any, Arguments::driveDetail,
     driveRow(3, 422, "DRIVE_BAD_BLOCK_REPAIRED", "agentEventInfBadBlockRepaired")},
    {kSsdCacheVerify, is(Field::subEventCode, 1), any, Arguments::coherencyMismatch,
     coherencyRow(430, "QVCOHCHEKMISCOMPARE", "qvCoherencyCheckMiscompare", "EVENT_QV_COH_CHECK_MISMATCH")},
    {kSsdCacheVerify, is(Field::subEventCode, 0), any, Arguments::coherencyComplete,
     coherencyRow(432, "QVCOHCHECKCOMPLETE", "qvCoherencyCheckTaskComplete", kCoherencyEvent)},
    {kSsdCacheVerify, is(Field::subEventCode, 2), is(Field::status, 0), Arguments::coherencyState,
     coherencyRow(432, "QVCOHCHECKSTATESTART", "qvCoherencyCheckStateStart", kCoherencyEvent)},
    {kSsdCacheVerify, is(Field::subEventCode, 2), is(Field::status, 2), Arguments::coherencyState,
     coherencyRow(432, "QVCOHCHECKSTATESTOPPED", "qvCoherencyCheckStateStopped", kCoherencyEvent)},
    {kSsdCacheVerify, is(Field::subEventCode, 2), is(Field::status, 6), Arguments::coherencyState,
     coherencyRow(432, "QVCOHCHECKSTATECOMPLETED", "qvCoherencyCheckStateCompleted", kCoherencyEvent)},
    {kFirmwareUpdate, is(Field::subEventCode, 1), any, Arguments::controller,
     settingsRow(3, 805, "FW_PASS_UPD_START", "fwPassUpdateStart", "EVENT_FW_UPDATE_START")},
    {kFirmwareUpdate, is(Field::subEventCode, 6), any, Arguments::controller,
     settingsRow(3, 806, "FW_DOWNGRADE", "fwDowngrade", "EVENT_FW_DOWNGRADE")},
    // No short name: the code is 11053 whatever the catalogue holds.
    {kFirmwareUpdate, is(Field::subEventCode, 11), any, Arguments::controller,
     settingsRow(3, 11053, nullptr, "fwHwNotSupported", "EVENT_FW_HW_NOT_SUPPORTED")},
    // The keys and short names of the runtime write cache pair crosswise.
    {kRuntimeWriteCache, is(Field::status, 1), any, Arguments::controller,
     settingsRow(2, 802, "WC_RUNTIME_ENABLE", "wcRuntimeDisableEvent", "EVENT_RUNTIME_CHANGE",
                 "rawcRuntimeDisableEvent")},
    {kRuntimeWriteCache, is(Field::status, 0), any, Arguments::controller,
     settingsRow(2, 802, "WC_RUNTIME_DISABLE", "wcRuntimeEnableEvent", "EVENT_RUNTIME_CHANGE",
                 "rawcruntimeEnableEvent")},
    {kSsdCacheProtection, is(Field::status, 1), any, Arguments::controller,
     settingsRow(3, 803, "VANDRELL_PROTECT_ENABLE", "vandrellProtectEnableEvent", "EVENT_VANDRELL_PROTECT")},
    {kSsdCacheProtection, is(Field::status, 0), any, Arguments::controller,
     settingsRow(3, 803, "VANDRELL_PROTECT_DISABLE", "vandrellProtectDisableEvent", "EVENT_VANDRELL_PROTECT")},
    {kRescanComplete, any, any, Arguments::controller,
     settingsRow(3, 804, "RESCAN_COMPLETE", "fwRescanCompletEvent", "EVENT_RESCAN_COMPLETE")},
};

int32_t fieldValue(const RezEventNRM& record, Field field) {
  switch (field) {
    case Field::none:
      return 0;
    case Field::subEventCode:
      return record.subEventCode;
    case Field::subTypeCode:
      return record.subTypeCode;
    case Field::status:
      return record.status;
    case Field::overheat:
      return record.overheat;
  }
  return 0;
}

bool passes(const RezEventNRM& record, const Test& test) {
  if (test.field == Field::none) return true;
  return (fieldValue(record, test.field) == test.value) != test.otherThan;
}

const TranslationRow* rowFor(const RezEventNRM& record) {
  for (const TranslationRow& row : kRows) {
    if (row.eventCode == record.eventCode && passes(record, row.first) && passes(record, row.second)) return &row;
  }
  return nullptr;
}

std::string decimal(int32_t value) { return NLSParser::itoa(value, 10); }

// The start LBA's low word is an unsigned 32-bit value: written from its
// bits, so a word above 0x7fffffff is not shown as a negative magnitude.
std::string hexadecimal(int32_t value) {
  return NLSParser::ltoa(static_cast<long>(static_cast<uint32_t>(value)), 16);
}

}  // namespace

std::vector<EventRow> translationRows() {
  std::vector<EventRow> rows;
  for (const TranslationRow& row : kRows) rows.push_back(row.event);
  return rows;
}

void RezRaidMonitor::checkTranslateEvents(NRMEventCollection& ecIN, Adapter* adapter,
                                          std::vector<RezEventNRM>& events) {
  if (adapter == nullptr) {
    if (isDebugEnabled(kDebugErrorLines)) logDebugMsg("ERROR: RezRaidMonitor::checkTranslateEvents adapter is NULL!!!\n");
    return;
  }
  const int adapterNumber = static_cast<int>(adapter->getAddr2().adapterID);
  if (isDebugEnabled(kDebugMonitorSteps))
    logDebugMsg("\tEntering checkTranslateEvents(&ecIN, %d), with %d events\n", adapterNumber,
                static_cast<int>(events.size()));
  const std::string controller = getEventID(adapter);

  for (const RezEventNRM& record : events) {
    const TranslationRow* row = rowFor(record);
    if (row == nullptr) continue;
    EventSubject subject;
    subject.adapter = adapter;
    std::vector<std::string> arguments{controller};
    switch (row->arguments) {
      case Arguments::controller:
        break;
      case Arguments::driveDetail: {
        HardDrive* drive = recordDrive(adapter, record);
        // Without its drive the event has neither text nor the drive's fields.
        if (drive == nullptr) {
          if (isDebugEnabled(kDebugErrorLines))
            logDebugMsg("ERROR: RezRaidMonitor::checkTranslateEvents no drive at controller %d, channel %d, "
                        "device %d for event 0x%x!!!\n",
                        adapterNumber, static_cast<int>(record.address.channelID),
                        static_cast<int>(record.address.deviceID), static_cast<unsigned>(record.eventCode));
          continue;
        }
        std::vector<std::string> detail;
        std::string phraseKey;
        appendFullDeviceInfo(detail, phraseKey, adapter, drive);
        arguments = {nlsParser.get(phraseKey, detail)};
        subject.device = drive;
        break;
      }
      case Arguments::coherencyMismatch:
        arguments.insert(arguments.end(),
                         {decimal(record.container), hexadecimal(record.startLBAlo), decimal(record.sectorCount)});
        break;
      case Arguments::coherencyComplete:
        arguments.insert(arguments.end(), {decimal(record.iteration), decimal(record.container)});
        break;
      case Arguments::coherencyState:
        arguments.push_back(decimal(record.container));
        break;
    }
    raiseEvent(ecIN, row->event, arguments, subject);
  }
}

CIM_NAMESPACE_END
