// The writer classes of the event types that carry attributes of their own,
// each with its fixed name tables.

#include <cstdio>

#include "RaidModel/Implementation/Qel/Events/QelEvent.h"
#include "RaidModel/Implementation/Qel/Events/QelEventNames.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "RaidModel/Serialization/XMLWriter.h"

STOR_NAMESPACE_BEGIN

namespace {

// The position is the firmware's code, so the order is fixed and reserved rows must stay. Code 10
// gives REZ_CE_R5_REBUILD_START; the table ends at 31, and 32 gets the caller's fallback.
const char* const kContainerEventNames[] = {
    "REZ_CE_GENERAL_ERROR",           "REZ_CE_M_NOT_MIRRORING",          "REZ_CE_M_NO_SPACE",
    "REZ_CE_M_NO_UNMIRROR",           "REZ_CE_M_FAILOVER_STARTED",       "REZ_CE_M_FAILOVER_FAILED",
    "REZ_CE_M_RESERVED1",             "REZ_CE_M_NO_ADP_MEM_FOR_CREATE",  "REZ_CE_M_NO_FAILOVER_ASSIGNED",
    "REZ_CE_M_DRIVE_FAILURE",         "REZ_CE_R5_REBUILD_START",         "REZ_CE_R5_REBUILD_RESTART",
    "REZ_CE_R5_DRIVE_FAILURE",        "REZ_CE_R5_NO_ADP_MEM_FOR_REBLD",  "REZ_CE_R5_NO_ADP_MEM_FOR_SCRUB",
    "REZ_CE_R5_NO_FAILOVER_ASSIGNED", "REZ_CE_R5_NO_SPACE",              "REZ_CE_SS_80_PERCENT_FULL",
    "REZ_CE_SS_BACKING_FULL",         "REZ_CE_R5_REBUILD_DONE",          "REZ_CE_INTERNAL_DL_CHANGE",
    "REZ_CE_R6_REBUILD_START",        "REZ_CE_R6_REBUILD_RESTART",       "REZ_CE_R6_DRIVE_FAILURE",
    "REZ_CE_R6_UNKNOWN_DRIVE_FAILURE", "REZ_CE_R6_NO_ADP_MEM_FOR_REBLD", "REZ_CE_R6_NO_ADP_MEM_FOR_SCRUB",
    "REZ_CE_R6_NO_FAILOVER_ASSIGNED", "REZ_CE_R6_NO_SPACE",              "REZ_CE_R6_REBUILD_DONE",
    "REZ_CE_BCC_START",               "REZ_CE_BCC_END"};

// Rows 1 to 4 are looked up by the event's word. Row 0 stands for every other word and is not
// reported under code 0.
const char* const kHotSpareNames[] = {"REZ_EVENT_HOTSPARE_UNKNOWN", "REZ_EVENT_GLOBAL_HOTSPARE_CREATE",
                                      "REZ_EVENT_GLOBAL_HOTSPARE_DELETE", "REZ_EVENT_DEDICATED_HOTSPARE_CREATE",
                                      "REZ_EVENT_DEDICATED_HOTSPARE_DELETE"};

// Indexed by code 0 to 25. The last two rows, 24 and 25, are the drive insertion and removal
// names.
const char* const kEnclosureNames[] = {
    "REZ_ECM_GENERAL_ERROR",           "REZ_ECM_FAN_FAILURE",
    "REZ_ECM_POWER_SUPPLY_FAILURE",    "REZ_ECM_TEMPERATURE_ABNORMAL",
    "REZ_ECM_TEMPERATURE_OVER_THRESHOLD", "REZ_ECM_TEMPERATURE_CHANGE_THRESHOLD",
    "REZ_ECM_TEMPERATURE_CHANGED",     "REZ_ECM_FAN_SWITCH_ON",
    "REZ_ECM_FAN_SWITCH_OFF",          "REZ_ECM_FAN_CHANGE_SPEED",
    "REZ_ECM_POWER_SUPPLY_SWITCH_ON",  "REZ_ECM_POWER_SUPPLY_SWITCH_OFF",
    "REZ_ECM_DOOR_LOCKED",             "REZ_ECM_DOOR_UNLOCKED",
    "REZ_ECM_SPEAKER_SWITCH_ON",       "REZ_ECM_SPEAKER_SWITCH_OFF",
    "REZ_ECM_SCSIID_CHANGE",           "REZ_ECM_SLOT_STATUS_CHANGE",
    "REZ_ECM_FAN_STATUS_CHANGE",       "REZ_ECM_POWER_SUPPLY_STATUS_CHANGE",
    "REZ_ECM_OFFLINE",                 "REZ_ECM_INCORRECT_CONFIGURATION",
    "REZ_ECM_CORRECT_CONFIGURATION",   "REZ_ECM_TEMPERATURE_NORMAL",
    "REZ_ECM_DRIVE_INSERTION",         "REZ_ECM_DRIVE_REMOVAL"};

// Row 0 is null because code 0 has no name. It keeps the other names at their codes, 1 to 8, and
// makes namedFrom necessary for the lookup.
const char* const kBatteryNames[] = {nullptr,
                                     "REZ_BATTERY_DEAD",
                                     "REZ_BATTERY_LOW_IMPROVE",
                                     "REZ_BATTERY_LOW_DEGRADING",
                                     "REZ_BATTERY_GOOD",
                                     "REZ_BATTERY_RECONDITION",
                                     "REZ_BATTERY_DEAD_DONE_RECOND",
                                     "REZ_BATTERY_LOW_DONE_RECOND",
                                     "REZ_BATTERY_GOOD_DONE_RECOND"};

// Indexed by task function, 0 to 31. The reserved and unknown rows hold their places so that later
// names keep their codes; REZ_TF_CTR_COPYBACK must stay at 22 to agree with kTaskCopyback.
const char* const kTaskFunctionNames[] = {
    "REZ_TF_SD_ZERO",           "REZ_TF_SD_VERIFY",          "REZ_TF_SD_EXERCISE",       "REZ_TF_CTR_ZERO",
    "REZ_TF_CTR_COPY",          "REZ_TF_CTR_MCREATE",        "REZ_TF_RESERVED1",         "REZ_TF_CTR_MSCRUB",
    "REZ_TF_CTR_R5REBUILD",     "REZ_TF_CTR_R5SCRUB",        "REZ_TF_RESERVED2",         "REZ_TF_RESERVED3",
    "REZ_TF_SD_VERIFY_REPLACE", "REZ_TF_RESERVED4",          "REZ_TF_CTR_MORPH",         "REZ_TF_CTR_FORMAT_NTFS",
    "REZ_TF_CTR_FORMAT_FAT",    "REZ_TF_CTR_MREBUILD",       "REZ_TF_CTR_UPDATE_SNAPSHOT", "REZ_TF_ADAPTER_VERIFY",
    "REZ_TF_UNKNOWN",           "REZ_TF_CTR_FORMAT_FAT32",   "REZ_TF_CTR_COPYBACK",      "REZ_TF_CTR_R5EECOMPACT",
    "REZ_TF_CTR_R5EEEXPAND",    "REZ_TF_CTR_R6REBUILD",      "REZ_TF_CTR_R6SCRUB",       "REZ_TF_CTR_SS_BACKUP",
    "REZ_TF_SD_SECURE_ERASE",   "REZ_TF_CTR_VANDRELL_FLUSH", "REZ_TF_CTR_VANDRELL_VERIFY", "REZ_TF_SD_ATA_SECURE_ERASE"};

const char* const kSmartNames[] = {"REZ_SMART_FPT_EXCEEDED",        "REZ_SMART_FPT_EXCEEDED_TEST",
                                   "REZ_SMART_WARNING",             "REZ_SMART_WARNING_TEMPERATURE",
                                   "REZ_SMART_WARNING_DEGRADED",    "REZ_SMART_CONFIG_CHANGE"};

// Codes start at 1, so row 0 is null and the lookup goes through namedFrom. Code 6 gives
// TOLVAR_BU_READY.
const char* const kBuManagerNames[] = {nullptr,
                                       "TOLVAR_BU_TEMPERATURE_ALERT",
                                       "TOLVAR_BU_TEMPERATURE_WARN",
                                       "TOLVAR_BU_HEALTH_LOW_ALERT",
                                       "TOLVAR_BU_HEALTH_BAD_ALERT",
                                       "TOLVAR_BU_FATAL_ERROR_ALERT",
                                       "TOLVAR_BU_READY",
                                       "TOLVAR_BU_NOT_READY",
                                       "TOLVAR_BU_TEMPERATURE_NORMAL",
                                       "TOLVAR_BU_SELF_TEST_FAILED",
                                       "TOLVAR_BU_CACHE_DATA_LOSS"};

// Here 0 is a real value, the "none" reason, so a plain qelNameAt lookup is enough.
const char* const kBuReasonNames[] = {"REZ_TOLVAR_REASON_NONE",          "REZ_TOLVAR_REASON_OVER_VOLT",
                                      "REZ_TOLVAR_REASON_OVER_CURRENT",  "REZ_TOLVAR_REASON_HW_ERROR",
                                      "REZ_TOLVAR_REASON_SUPERCAP_BAD",  "REZ_TOLVAR_REASON_SUPERCAP1_ERROR",
                                      "REZ_TOLVAR_REASON_SUPERCAP2_ERROR", "REZ_TOLVAR_REASON_COMMUNICATION_ERROR"};

// The order matches the cases 0, 1 and 2 in QelVandrell3Event, which decide the values that follow
// each name.
const char* const kVandrell3Names[] = {"VANDRELL_VERIFY_ITERATION", "VANDRELL_VERIFY_MISMATCH",
                                       "VANDRELL_COHERENCY_STATE_CHANGE"};

const char* const kDdrStateNames[] = {"REZ_CONTROLLER_DDR_CACHE_STATUS_NORMAL",
                                      "REZ_CONTROLLER_DDR_CACHE_STATUS_PRESERVED"};

// Code 3 has no name, so the rows carry their codes and are searched with qelNameOf. A dense table
// would need a null row in that place.
const QelCodeName kContainerCacheStates[] = {{0, "REZ_CONTAINER_CACHE_PRESERVE_SUCESS"},
                                             {1, "REZ_CONTAINER_CACHE_CACHE_PRESERVE_FAILURE"},
                                             {2, "REZ_CONTAINER_CACHE_CACHE_RESTORE_SUCESS"},
                                             {4, "REZ_CONTAINER_CACHE_CACHE_RESTORE_FAILURE"}};

// The row of REZ_TF_CTR_COPYBACK in kTaskFunctionNames. It selects the one task whose two specific
// words are also split into source and destination.
constexpr uint32_t kTaskCopyback = 22;

// A name of a table whose first rows are unused (null): the fallback then.
template <size_t N>
const char* namedFrom(const char* const (&names)[N], uint32_t code, const char* fallback) {
  // Two cases end in the fallback: a code past the table, handled by qelNameAt, and a null row
  // inside it, handled by the next line. A caller may pass a null fallback to learn that the code
  // has no name.
  const char* name = qelNameAt(names, code, fallback);
  return name != nullptr ? name : fallback;
}

// A signed 16-bit field widened with its sign, written unsigned.
unsigned int widenedS16(uint16_t raw) { return static_cast<unsigned int>(static_cast<int>(static_cast<int16_t>(raw))); }

}  // namespace

QelAdapterTextEvent::QelAdapterTextEvent(const tag_REZ_EVENT& event, XMLWriter* writer) : QelEvent(event, writer) {
  writer->writeString("adapterText", qelEventText(event, 0x008).c_str());
}

// The code is written as read even when the name is the invalid one, so an unlisted value can
// still be seen in the output. Parsed back, the two attributes become subCodeName and subCode.
QelContainerEvent::QelContainerEvent(const tag_REZ_EVENT& event, XMLWriter* writer) : QelEvent(event, writer) {
  const uint32_t code = qelEventU32(event, 0x014);
  writer->writeString("containerEventType", qelNameAt(kContainerEventNames, code, "INVALID_CONTAINER_EVENT"));
  writer->writeUInt("containerEventCode", code);
}

QelHotSpareChangeEvent::QelHotSpareChangeEvent(const tag_REZ_EVENT& event, XMLWriter* writer)
    : QelEvent(event, writer) {
  const uint32_t word = qelEventU32(event, 0x014);
  // Unlisted changes are reported with the code of the unknown row, 5.
  const bool listed = word >= 1 && word <= 4;
  // The test for a listed word also keeps the index inside the table. Word 3 gives
  // REZ_EVENT_DEDICATED_HOTSPARE_CREATE with code 3; words 0 and 9 both give
  // REZ_EVENT_HOTSPARE_UNKNOWN with code 5, so the raw word is not kept for them.
  writer->writeString("hotSpareEventType", listed ? kHotSpareNames[word] : kHotSpareNames[0]);
  writer->writeUInt("hotSpareEventCode", listed ? word : 5);
}

QelEnclosureManagementEvent::QelEnclosureManagementEvent(const tag_REZ_EVENT& event, XMLWriter* writer)
    : QelEvent(event, writer) {
  const uint32_t code = qelEventU32(event, 0x010);
  writer->writeString("enclosureEventType", qelNameAt(kEnclosureNames, code, "INVALID_ENCLOSURE_MGMT_EVENT"));
  // The unit is written for drive insertion and removal only, between the type and the code. For
  // other codes the attribute is absent, which differs from a unit of 0.
  if (code == kEnclosureDriveInsertion || code == kEnclosureDriveRemoval)
    writer->writeInt("unitID", static_cast<int>(qelEventU32(event, 0x00C)));
  writer->writeUInt("enclosureEventCode", code);
}

QelBatteryChangeEvent::QelBatteryChangeEvent(const tag_REZ_EVENT& event, XMLWriter* writer)
    : QelEvent(event, writer) {
  const uint32_t code = qelEventU32(event, 0x010);
  // The null fallback marks an unlisted code, either 0 or above 8, so that the name test below can
  // also decide whether the states are written.
  const char* name = namedFrom(kBatteryNames, code, nullptr);
  writer->writeString("batteryEventType", name != nullptr ? name : "INVALID_BATTERY_CHANGE_EVENT");
  writer->writeUInt("batteryEventCode", code);
  // An unlisted code still gets its type and code, but the two states are left out.
  if (name == nullptr) return;
  writer->writeUInt("priorState", qelEventU32(event, 0x008));
  writer->writeUInt("currentState", qelEventU32(event, 0x00C));
}

// Writes the task's name, code, ID, state and progress for every function. A copyback adds the
// source and destination drives, decoded from the two specific words, before the code.
QelJobProgressEvent::QelJobProgressEvent(const tag_REZ_EVENT& event, XMLWriter* writer) : QelEvent(event, writer) {
  const uint32_t function = qelEventU32(event, 0x00C);
  const uint32_t specific1 = qelEventU32(event, 0x05C);
  const uint32_t specific2 = qelEventU32(event, 0x060);
  writer->writeString("taskFunctionType", qelNameAt(kTaskFunctionNames, function, "INVALID_JOB_PROGRESS_EVENT"));
  if (function == kTaskCopyback) {
    // Bits 7 to 12 hold the channel and bits 0 to 3 the device. A word of 261 (0x105) gives
    // channel 2 and device 5. Bits 4 to 6 show up only in the raw word written further down.
    writer->writeUInt("srcChannelID", (specific1 >> 7) & 63);
    writer->writeUInt("srcDeviceID", specific1 & 15);
    writer->writeUInt("destChannelID", (specific2 >> 7) & 63);
    writer->writeUInt("destDeviceID", specific2 & 15);
  }
  writer->writeUInt("taskFunctionCode", function);
  writer->writeUInt("taskID", qelEventU32(event, 0x008));
  writer->writeUInt("taskState", qelEventU32(event, 0x054));
  writer->writeUInt("tenthsOfAPercent", qelEventU32(event, 0x058));
  // The raw specific words follow for every function, copyback included, so nothing is lost by the
  // split above.
  writer->writeUInt("taskSpecific1", specific1);
  writer->writeUInt("taskSpecific2", specific2);
}

QelSmartEvent::QelSmartEvent(const tag_REZ_EVENT& event, XMLWriter* writer) : QelEvent(event, writer) {
  // Codes 0 to 5 have names. Others are written with the invalid name and their own number.
  const uint32_t code = qelEventU32(event, 0x03C);
  writer->writeString("smartEventType", qelNameAt(kSmartNames, code, "INVALID_SMART_EVENT"));
  writer->writeUInt("smartEventCode", code);
}

QelHBAConnectorModeChangeEvent::QelHBAConnectorModeChangeEvent(const tag_REZ_EVENT& event, XMLWriter* writer)
    : QelEvent(event, writer) {
  // The connector and its two modes are single bytes side by side, so they must be read with
  // qelEventU8; a wider read would mix neighbouring fields.
  writer->writeUInt("hbaConnectorID", qelEventU8(event, 0x008));
  writer->writeUInt("hbaOldConnectorMode", qelEventU8(event, 0x009));
  writer->writeUInt("hbaNewConnectorMode", qelEventU8(event, 0x00A));
}

QelDiskSetEvent::QelDiskSetEvent(const tag_REZ_EVENT& event, XMLWriter* writer) : QelEvent(event, writer) {
  const uint32_t code = qelEventU32(event, 0x028);
  // Codes 1 to 15 and 100 share a single name, so only diskSetEventCode tells them apart. Code 0,
  // 16 or 99 gives the invalid name, with the code still written.
  const bool osManaged = (code >= 1 && code <= 15) || code == 100;
  writer->writeString("diskSetEventType", osManaged ? "REZ_DSE_OS_MANAGED_CHANGE" : "INVALID_DISKSET_EVENT");
  writer->writeUInt("diskSetEventCode", code);
  writer->writeUInt("handle", static_cast<uint32_t>(qelEventU32(event, 0x008)));
  writer->writeUInt("creatorId", static_cast<uint32_t>(qelEventU32(event, 0x010)));
}

QelContainerScsiEvent::QelContainerScsiEvent(const tag_REZ_EVENT& event, XMLWriter* writer)
    : QelEvent(event, writer) {
  // Name and code are constants; this constructor takes nothing from the event's own bytes. They
  // are written so that the parsed record gets a subCode and a subCodeName like the other types.
  writer->writeString("containerScsiEventType", "REZ_CE_MASTER_BADBLOCK_FAIL");
  writer->writeUInt("containerScsiEventCode", 0);
}

// Writes the battery's values one by one from fixed offsets, with no name table. The width of each
// read follows the field: 32 bits for the bit masks and dates, 16 for the measurements, 8 for the
// registers. storeTyped takes status_bits as the sub code, so renaming that attribute would leave
// the parsed record without one.
QelEnhancedBatteryChangeEvent::QelEnhancedBatteryChangeEvent(const tag_REZ_EVENT& event, XMLWriter* writer)
    : QelEvent(event, writer) {
  writer->writeUInt("capabilities_bits", qelEventU32(event, 0x00C));
  writer->writeUInt("event_bits", qelEventU32(event, 0x010));
  writer->writeUInt("status_bits", qelEventU32(event, 0x014));
  // Temperature and current can be negative. A raw 0xFFFB is -5, widened to 0xFFFFFFFB and written
  // as 4294967291; a reader gets -5 back by converting to a signed 32-bit integer.
  writer->writeUInt("temperature", widenedS16(qelEventU16(event, 0x018)));
  writer->writeUInt("current", widenedS16(qelEventU16(event, 0x01A)));
  // The capacities are taken as unsigned, without sign widening, so 0xFFFB here is written as
  // 65531.
  writer->writeUInt("designCapacity", qelEventU16(event, 0x01C));
  writer->writeUInt("fullCapacity", qelEventU16(event, 0x01E));
  writer->writeUInt("remainingCapacity", qelEventU16(event, 0x020));
  writer->writeUInt("DramCurrentDraw", qelEventU16(event, 0x026));
  writer->writeUInt("nextReconDate", qelEventU32(event, 0x028));
  writer->writeUInt("lastReconDate", qelEventU32(event, 0x02C));
  // Four neighbouring one-byte registers, at 0x030 to 0x033.
  writer->writeUInt("tabStatusRegisterBits", qelEventU8(event, 0x030));
  writer->writeUInt("tabControlRegisterBits", qelEventU8(event, 0x031));
  writer->writeUInt("rombStatusRegisterBits", qelEventU8(event, 0x032));
  writer->writeUInt("rombControlRegisterBits", qelEventU8(event, 0x033));
  writer->writeUInt("max_temperature", qelEventU16(event, 0x034));
  writer->writeUInt("voltage", qelEventU16(event, 0x036));
  writer->writeUInt("batSubSysColdStartedDays", qelEventU16(event, 0x038));
  writer->writeUInt("batSubSysColdStartedHours", qelEventU16(event, 0x03A));
  writer->writeUInt("batSubSysColdStartedMinutes", qelEventU16(event, 0x03C));
  writer->writeUInt("batSubSysColdStartedSeconds", qelEventU16(event, 0x03E));
}

QelSuperCapManagerEvent::QelSuperCapManagerEvent(const tag_REZ_EVENT& event, XMLWriter* writer)
    : QelEvent(event, writer) {
  const uint32_t code = qelEventU32(event, 0x008);
  const uint32_t reason = qelEventU32(event, 0x00C);
  // The event table has a null row 0, so code 0 must go through namedFrom to become the unknown
  // name. The reason table has no null rows and needs no such step.
  writer->writeString("buManagerEvent", namedFrom(kBuManagerNames, code, "UNKNOWN_TOLVAR_BU_EVENT"));
  writer->writeUInt("buManagerEventCode", code);
  writer->writeString("buManagerEventReason", qelNameAt(kBuReasonNames, reason, "UNKNOWN_REZ_TOLVAR_REASON"));
  writer->writeUInt("buManagerEventReasonCode", reason);
}

QelFwUpdateEvent::QelFwUpdateEvent(const tag_REZ_EVENT& event, XMLWriter* writer) : QelEvent(event, writer) {
  const uint32_t code = qelEventU32(event, 0x008);
  const char* name = code == 1 ? "REZ_EM_FW_PASS_UPD_START" : code == 6 ? "REZ_EM_FW_DOWNGRADE" : nullptr;
  // Only codes 1 and 6 are reported. For any other code neither type nor code is written, and the
  // element keeps just what the base constructor gave it.
  if (name == nullptr) return;
  writer->writeString("fwupdateEventType", name);
  writer->writeUInt("fwupdateEventCode", code);
}

QelWCacheRuntimeEvent::QelWCacheRuntimeEvent(const tag_REZ_EVENT& event, XMLWriter* writer)
    : QelEvent(event, writer) {
  // The status is passed on as a plain number, with no name and no range check.
  writer->writeUInt("status", qelEventU32(event, 0x008));
}

QelVandrellProtectChangeEvent::QelVandrellProtectChangeEvent(const tag_REZ_EVENT& event, XMLWriter* writer)
    : QelEvent(event, writer) {
  writer->writeUInt("status", qelEventU32(event, 0x008));
}

// Besides writing attributes, this constructor can change the caller's address: power management
// events of type 1 or 2 set its logical drive. The address has its final value only after
// construction, so a caller must not use it earlier.
QelGeneralUpdateEvent::QelGeneralUpdateEvent(const tag_REZ_EVENT& event, Addr& address, XMLWriter* writer)
    : QelEvent(event, writer) {
  const uint32_t subCode = qelEventU32(event, 0x008);
  switch (subCode) {
    case 3:
      writer->writeString("generalUpdateEventType", "REZ_GENERAL_UPDATE_HEAT_SENSOR");
      writer->writeUInt("generalUpdateEventCode", 3);
      // In the heat sensor layout the flag takes 32 bits, and the temperature and its two limits
      // 16 bits each, packed from 0x010 on.
      writer->writeUInt("overheat", qelEventU32(event, 0x00C));
      writer->writeUInt("temperature", qelEventU16(event, 0x010));
      writer->writeUInt("thresholdLo", qelEventU16(event, 0x012));
      writer->writeUInt("thresholdHi", qelEventU16(event, 0x014));
      return;
    case 5: {
      writer->writeString("generalUpdateEventType", "REZ_GENERAL_UPDATE_POWER_MGT");
      writer->writeUInt("generalUpdateEventCode", 5);
      const uint16_t pmEventType = qelEventU16(event, 0x00C);
      writer->writeUInt("pmEventType", pmEventType);
      // Type 1 carries a state and type 2 a channel and device. Other types end after pmEventType
      // and leave the address as it was.
      if (pmEventType == 1) writer->writeUInt("pmState", qelEventU16(event, 0x00E));
      if (pmEventType == 2) {
        // Plain attributes: the event address keeps its own channel and device.
        writer->writeUInt("channelID", qelEventU32(event, 0x014));
        writer->writeUInt("deviceID", qelEventU32(event, 0x018));
      }
      if (pmEventType == 1 || pmEventType == 2) address.setLogicalDriveID(qelEventU32(event, 0x010));
      return;
    }
    default:
      writer->writeString("generalUpdateEventType", "REZ_GENERAL_UPDATE_UNKNOWN");
      // An unlisted sub code is kept as a number. No further value is written, as the layout of
      // the rest depends on the sub code.
      writer->writeUInt("generalUpdateEventCode", subCode);
      return;
  }
}

QelVandrell3Event::QelVandrell3Event(const tag_REZ_EVENT& event, XMLWriter* writer) : QelEvent(event, writer) {
  const uint32_t code = qelEventU32(event, 0x008);
  writer->writeString("vandrell3Event", qelNameAt(kVandrell3Names, code, "INVALID_VANDRELL_EVENT"));
  writer->writeUInt("vandrell3EventCode", code);
  // Reads a 32-bit word as signed, so 0xFFFFFFFF is written as -1 and not as 4294967295.
  auto signedWord = [&](size_t offset) { return static_cast<int>(qelEventU32(event, offset)); };
  // Each code has its own layout, so the same offset means different things: 0x00C is the
  // container for codes 0 and 2, but the low half of the start address for code 1. An unlisted
  // code gets name and number only.
  switch (code) {
    case 0:
      writer->writeInt("container", signedWord(0x00C));
      writer->writeInt("iteration", signedWord(0x010));
      return;
    case 1:
      writer->writeInt("container", signedWord(0x014));
      // The 64-bit start address is written as two 32-bit halves. A reader joins them as high
      // times 2^32 plus low, so high 1 and low 0 mean block 4294967296.
      writer->writeUInt("startLBAlo", qelEventU32(event, 0x00C));
      writer->writeUInt("startLBAhi", qelEventU32(event, 0x010));
      writer->writeInt("sectorCount", signedWord(0x018));
      return;
    case 2:
      writer->writeInt("container", signedWord(0x00C));
      // Only 16 bits are read here, so the value lies between 0 and 65535 although it is written
      // as signed.
      writer->writeInt("status", qelEventU16(event, 0x010));
      return;
    default:
      return;
  }
}

QelUnrecognizedFwEvent::QelUnrecognizedFwEvent(const tag_REZ_EVENT& event, XMLWriter* writer)
    : QelEvent(event, writer) {
  uint32_t count = qelEventU32(event, 0x008);
  // The details area holds no more words than this; a larger count is the
  // firmware's mistake, not a reason to read past the record.
  if (count > kQelMaxFwParams) count = kQelMaxFwParams;
  for (uint32_t i = 0; i < count; ++i) {
    // Room for "fwParam" (7 characters), up to ten digits and the ending zero, 18 bytes in all.
    char name[24];
    std::snprintf(name, sizeof name, "fwParam%u", i);
    // The parameters are consecutive 32-bit words after the count: index 0 is at 0x00C and index 2
    // at 0x014. They are written as signed values, and a count of 0 writes none.
    writer->writeInt(name, static_cast<int>(qelEventU32(event, 0x00C + 4 * i)));
  }
}

QelControllerDDRStateChangeEvent::QelControllerDDRStateChangeEvent(const tag_REZ_EVENT& event, XMLWriter* writer)
    : QelEvent(event, writer) {
  // Only the name is written. States other than 0 and 1 all become the unknown name, and their
  // number does not appear.
  writer->writeString("controllerDDRState",
                      qelNameAt(kDdrStateNames, qelEventU32(event, 0x008), "REZ_CONTROLLER_DDR_CACHE_STATUS_UNKNOWN"));
}

QelContainerCacheChangeEvent::QelContainerCacheChangeEvent(const tag_REZ_EVENT& event, XMLWriter* writer)
    : QelEvent(event, writer) {
  // As for the DDR state, only a name is written. State 4 gives the restore failure, while 3,
  // which has no row, gives the unknown name.
  writer->writeString("containerCacheState", qelNameOf(kContainerCacheStates, qelEventU32(event, 0x00C),
                                                       "REZ_CONTAINER_CACHE_CHANGE_STATE_UNKNOWN"));
}

STOR_NAMESPACE_END
