// QelEvent: the five attributes every element of the controller event XML
// starts with, the event type and group names, and the record readers the
// writer classes share.

#include "RaidModel/Implementation/Qel/Events/QelEvent.h"

#include <cstring>

#include "RaidLib/Util/SystemClock.h"
#include "RaidModel/Implementation/Qel/Events/QelEventNames.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "rezapi/vocabulary/ByteRecord.h"

// Writes the common start of every event element and supplies the lookups and field readers that
// the writer classes build on. The QelEvent constructor reads type and group from the record,
// translates both to names, and writes them with the date to the open element. Subclass
// constructors run after it, so their attributes follow these. The type name also steers the
// caller, because GetXmlFromRezEvent compares it with kQelUnknownEventType to detect an event it
// must report.
STOR_NAMESPACE_BEGIN

const char* const kQelUnknownEventType = "UNKNOWN";

namespace {

// The position in the array is the group code, so the order must not change. Code 2 gives
// REZ_EVENT_GROUP_PHYSICALDRIVE, and code 6 is past the end and gives "UNKNOWN".
const char* const kGroupNames[] = {"REZ_EVENT_GROUP_NONE",          "REZ_EVENT_GROUP_ADAPTER",
                                   "REZ_EVENT_GROUP_PHYSICALDRIVE", "REZ_EVENT_GROUP_LOGICALDRIVE",
                                   "REZ_EVENT_GROUP_SYSTEM",        "REZ_EVENT_GROUP_UNRECOGNISED"};

// The codes are too sparse for an array index, so each row carries its own. They are whole values,
// not flags to be combined: 0x100000 and 0x100001 are different events. A type handled in
// createWriter needs a row here too, otherwise it counts as unknown and stops the draining in
// getEvents.
const QelCodeName kTypeNames[] = {
    {0x1, "REZ_EM_ACKNOWLEDGE"},
    {0x2, "REZ_EM_CLOSE_HANDLE"},
    {0x4, "REZ_EM_CONFIG_CHANGE"},
    {0x8, "REZ_EM_DISK_FAILURE"},
    {0x9, "REZ_EM_JBOD_ADD"},
    {0xA, "REZ_EM_JBOD_DELETE"},
    {0x10, "REZ_EM_ADAPTER_TEXT"},
    {0x20, "REZ_EM_CONTAINER_CHANGE"},
    {0x40, "REZ_EM_DRIVE_LETTER_CHANGE"},
    {0x80, "REZ_EM_FILE_SYSTEM_CHANGE"},
    {0x100, "REZ_EM_CONTAINER_EVENT"},
    {0x200, "REZ_EM_NETWORK_FAILURE"},
    {0x400, "REZ_EM_ADAPTER_PAUSED"},
    {0x800, "REZ_EM_ADAPTER_RESUMED"},
    {0x1000, "REZ_EM_FAILOVER_CHANGE"},
    {0x1001, "REZ_CONFIG_HOT_SPARE_CHANGE"},
    {0x2000, "REZ_EM_ENCLOSURE_MANAGEMENT"},
    {0x4000, "REZ_EM_BATTERY_CHANGE"},
    {0x8000, "REZ_EM_JOB_PROGRESS"},
    {0x10000, "REZ_EM_GLOBAL_CACHE_CHANGE"},
    {0x20000, "REZ_EM_CONTAINER_ADD"},
    {0x40000, "REZ_EM_CONTAINER_DELETE"},
    {0x80000, "REZ_EM_BATT_RECOND_REQD"},
    {0x100000, "REZ_EM_SMART"},
    {0x100001, "REZ_RAW_DRIVE_REMOVE"},
    {0x100002, "REZ_EM_PHY_DEV_EVENT"},
    {0x100003, "REZ_EM_HBA_CONN_MODE_CHANGE"},
    {0x100004, "REZ_EM_MIXED_MODE_DEVICE_DROP_EVENT"},
    {0x200000, "REZ_EM_PRIORITY_CHANGE"},
    {0x400000, "REZ_EM_DISK_SET"},
    {0x40000A, "REZ_EM_SSD_WEAROUT_THRESHOLD_REACHED"},
    {0x40000B, "REZ_EM_DISK_CACHE_WC_CHANGE"},
    {0x40000C, "REZ_EM_PALLEX_DISK_ADD"},
    {0x40000D, "REZ_EM_PALLEX_DISK_REMOVE"},
    {0x800000, "REZ_EM_SS_NO_BACKUP_PRIVILEGE"},
    {0x1000000, "REZ_EM_NETWORK_RECONNECT"},
    {0x2000000, "REZ_EM_CLUSTER"},
    {0x4000000, "REZ_EM_CONTAINER_SCSI_EVENT"},
    {0x8000000, "REZ_EM_ENHANCED_BATTERY_CHANGE"},
    {0x8001000, "REZ_EM_TOLVAR_BU_MGR_EVENT"},
    {0x8001008, "REZ_EM_FW_UPDATE"},
    {0x8001009, "REZ_WC_RUNTIME_CHANGE"},
    {0x800100A, "REZ_VANDRELL_PROTECT_CHANGE"},
    {0x800100B, "REZ_EM_RESCAN_COMPLETE_EVENT"},
    {0x800100C, "REZ_RESET_STATISTICS_COUNTERS_EVENT"},
    {0x800100D, "REZ_CONTAINER_PM_CONFIG_CHANGE"},
    {0x800100E, "REZ_VANDRELL_POOL_UNSUPPORT_EVENT"},
    {0x10000000, "REZ_EM_EXPANDED_EVENT"},
    {0x20000000, "REZ_EM_GENERAL_UPDATE_EVENT"},
    {0x2000000A, "REZ_EM_SSD_CONTAINER_WBC_OFFLINE"},
    {0x200000A0, "REZ_EM_VANDRELL_WC_ENABLE"},
    {0x20000A00, "REZ_EM_VANDRELL_WC_DISABLE"},
    {0x2000A000, "REZ_EM_VANDRELL_VERIFY"},
    {0x40000000, "REZ_EM_SSD_REPLACED_IN_RRC_POOL"},
    {0x4000000A, "REZ_EM_SSD_BIG_FOR_RRC_REPLACEMENT"},
    {0x80000000, "REZ_EM_UNRECOGNIZED_FW_EVENT"},
    {0x8000000A, "REZ_CONTROLLER_DDR_STATE_CHANGE"},
    {0x8000000B, "REZ_CONTAINER_CACHE_CHANGE"},
};

// The record's time stamp, or the host's time when it carries none.
uint32_t eventDate(const tag_REZ_EVENT& event) {
  // Zero stands for no stamp. QelAdapter::getEvents clears these four bytes before rendering, so
  // its events always take the host's time.
  const uint32_t stamp = qelEventU32(event, QEL_EVENT_TIME_OFFSET);
  return stamp != 0 ? stamp : static_cast<uint32_t>(clockNow());
}

}  // namespace

// Only the start of the bytes is passed on, without a length, so the offset must leave the whole
// field inside the record.
uint32_t qelEventU32(const tag_REZ_EVENT& event, size_t offset) { return recordU32(event.bytes, offset); }
uint16_t qelEventU16(const tag_REZ_EVENT& event, size_t offset) { return recordU16(event.bytes, offset); }
uint8_t qelEventU8(const tag_REZ_EVENT& event, size_t offset) { return recordU8(event.bytes, offset); }

std::string qelEventText(const tag_REZ_EVENT& event, size_t offset) {
  // This test must come before the subtraction below, which is unsigned and would wrap to a huge
  // length for an offset past the end.
  if (offset >= QEL_EVENT_DETAILS_END) return std::string();
  const char* text = reinterpret_cast<const char*>(event.bytes + offset);
  // The length is capped at the end of the details, where the time stamp begins. Text at 0x140
  // without a NUL yields 8 characters.
  return std::string(text, strnlen(text, QEL_EVENT_DETAILS_END - offset));
}

const char* qelEventTypeName(uint32_t type) { return qelNameOf(kTypeNames, type, kQelUnknownEventType); }

// Members are initialised in the order the class declares them, and each name is looked up from
// the code before it. Moving a name ahead of its code in the header would look up an unset value.
QelEvent::QelEvent(const tag_REZ_EVENT& event, XMLWriter* writer)
    : eventType(qelEventU32(event, QEL_EVENT_TYPE_OFFSET)),
      typeName(qelEventTypeName(eventType)),
      groupCode(qelEventU32(event, QEL_EVENT_GROUP_CODE_OFFSET)),
      groupName(qelNameAt(kGroupNames, groupCode, "UNKNOWN")) {
  writer->writeString("eventGroupType", groupName);
  writer->writeUIntHex("eventGroupCode", groupCode);
  writer->writeUInt("Date", eventDate(event));
  writer->writeString("eventType", typeName);
  // The raw code is written beside the name, so an unlisted type can still be identified.
  writer->writeUIntHex("eventCode", eventType);
}

STOR_NAMESPACE_END
