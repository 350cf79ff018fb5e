// The logs that describe drives: the drive error table (per-drive error
// counters, in the controller's older or newer form) and the dead-drive log
// (the drives the controller declared failed, with time and reason), each a
// "ControllerLog" element with one empty child element per entry.

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "RaidLib/Util/DebugLog/StorDebugTracer.h"
#include "RaidLib/Util/SystemClock.h"
#include "RaidModel/Implementation/Qel/Adapter/QelAdapter.h"
#include "RaidModel/Implementation/Qel/Common/QelErrorLines.h"
#include "RaidModel/Implementation/Qel/Common/QelOperationFrame.h"
#include "RaidModel/Implementation/Qel/Devices/QelPhysicalDeviceAttach.h"
#include "RaidModel/Implementation/Qel/Common/QelRecordValues.h"
#include "RaidModel/Serialization/XMLWriter.h"
#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/exports/logs_stats/RezControllerLogs.h"
#include "rezapi/vocabulary/RezGeneralInfo2.h"
#include "rezapi/exports/devices/RezStorageDeviceInfo.h"
#include "rezapi/commands/devices/ScsiDevice.h"

STOR_NAMESPACE_BEGIN

namespace {

// These two numbers are written as the element's type attribute and must match kDeviceLog and
// kDeadDriveLog in the dispatcher's LogType.
constexpr int kDeviceLogType = 0;
constexpr int kDeadDriveLogType = 5;
// A reported table size of zero or above this limit sends getDeviceLog to the older call.
constexpr unsigned int kLargestNewerTable = 65535;
constexpr size_t kTableHeader = 12;
constexpr size_t kStrideVersion1 = 16;
constexpr size_t kStrideNewer = 60;
// Capacity, in entries, of the buffer given to the older call; the count it returns is held to
// this as well.
constexpr unsigned int kOlderEntries = 341;
constexpr uint32_t kMostDeadDrives = 65535;
constexpr uint32_t kNoEnclosure = 0x7fffffff;

// The text of a fixed-size field up to its first NUL.
std::string fieldText(const unsigned char* bytes, size_t size) {
  // The scan is bounded by size, so a field filled to its last byte without a NUL is still read
  // correctly.
  const char* text = reinterpret_cast<const char*>(bytes);
  return std::string(text, strnlen(text, size));
}

std::string withoutLeadingBlanks(std::string text) {
  // A text of blanks alone has no first non-blank, so all of it is erased. Otherwise only the
  // front is cut: "  AB " becomes "AB ".
  text.erase(0, text.find_first_not_of(' ') == std::string::npos ? text.size() : text.find_first_not_of(' '));
  return text;
}

std::string wwnText(const unsigned char* bytes) {
  // Sixteen hex digits and a NUL. Each step writes two digits and a NUL that the next step
  // overwrites; the last NUL lands at index 16.
  char text[17];
  for (size_t i = 0; i < 8; ++i) std::snprintf(text + 2 * i, 3, "%02x", bytes[i]);
  return text;
}

// Bytes outside 32..127 are written as "?".
std::string printableText(const unsigned char* bytes, size_t size) {
  std::string text;
  // There is no stop at a NUL, so the result has exactly size characters and a zero byte shows as
  // "?". Callers that don't want that must trim first.
  for (size_t i = 0; i < size; ++i) text += bytes[i] >= 32 && bytes[i] <= 127 ? static_cast<char>(bytes[i]) : '?';
  return text;
}

// The writer's text pointer starts out null, and a std::string must not be built from a null
// pointer.
std::string elementText(const char* text) { return text != nullptr ? text : ""; }

// A drive word of the older formats, decoded as the controller's device
// handles are (the layout chosen by the controller's large-handle option).
struct DriveWord {
  unsigned long channel;
  unsigned long device;  // target + 65536 x LUN
};

DriveWord decodeDriveWord(uint32_t word, bool largeHandles) {
  // With large handles the top byte is the channel and the rest the device: 0x02000015 gives
  // channel 2, device 21. In the small layout 0x193 gives channel 3 (bits 7 to 12), target 3 (bits
  // 0 to 3) and LUN 1 (bits 4 to 6), so device 65539.
  if (largeHandles) return {word >> 24, word & 0xFFFFFF};
  return {(word >> 7) & 0x3F, (word & 0xF) | (((word >> 4) & 7) << 16)};
}

// The attachment of the hard drive at (channel, device) of the controller's
// tree when its device record is of a probe version that carries slots.
const QelPhysicalDeviceAttach* hardDriveWithSlots(const RaidObject& controller, const DriveWord& drive) {
  // The drive is looked up in the tree as it stands now, so a logged drive that is no longer there
  // gives null. The callers then leave out the slot attributes instead of failing.
  Addr address(controller.getAddr2().getAdapterID());
  address.setChannelID(drive.channel);
  address.setDeviceID(drive.device);
  RaidObject* object = controller.getChild(address, true);
  if (object == nullptr || !object->isInstanceOf("HardDrive")) return nullptr;
  // The attachment's class is tested before the cast, because deviceRecord may be read only from
  // that type.
  Serializable* attachment = object->pAttachment;
  if (attachment == nullptr || !attachment->isInstanceOf("QelPhysicalDeviceAttach")) return nullptr;
  const auto* attach = static_cast<const QelPhysicalDeviceAttach*>(attachment);
  if (recordU16(attach->deviceRecord.bytes, SDI_PROBE_VERSION) < kProbeVersionWithSlots) return nullptr;
  return attach;
}

}  // namespace

Ret QelAdapter::getDeviceLog(VStream* stream, unsigned long* size) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::getDeviceLog()");
  Ret ret(RETURN_SUCCESS);
  const unsigned long id = getAddr2().getAdapterID();
  char* text = nullptr;
  XMLWriter writer(&text);
  // The start tag is left open, so each branch below can add attributes and must write the ">"
  // itself before its entries.
  writer.writeRawString(controllerLogStartTag(kDeviceLogType, static_cast<unsigned long>(clockNow())).c_str());

  // This option settles how drive words are split, both in version 1 of the newer table and in the
  // older table.
  const bool largeHandles = (rezGeneralInfo.u32(GI_SUPPORTED_OPTIONS2) & SUPPORTED_OPTIONS2_LARGE_DEVICE_HANDLE) != 0;
  unsigned int tableSize = 0;
  const unsigned int sized = RezGetDriveErrorTableSize(hAdapter, &tableSize);
  // A failed size query is not reported as an error: it selects the older call in the else branch,
  // whose own failure is reported.
  if (sized == REZ_STS_SUCCESS && tableSize >= 1 && tableSize <= kLargestNewerTable) {
    // At least the header's bytes, zeroed, so that a table shorter than its
    // header reads zeros past its end.
    std::unique_ptr<unsigned char[]> table(new (std::nothrow) unsigned char[std::max<size_t>(tableSize, kTableHeader)]());
    if (table == nullptr) {
      QEL_RESOURCE_ERROR(ret, "new char[maxTableSize] failed");
      return ret;
    }
    const unsigned int status = RezGetDriveErrorTable2(hAdapter, static_cast<int>(tableSize), table.get());
    // Nothing has gone to the caller's stream yet, so an early return leaves both the stream and
    // size as they were.
    if (!QEL_CALL_SUCCEEDED(ret, "RezGetDriveErrorTable2()", status)) return ret;
    const unsigned char* t = table.get();
    // The guard keeps the unsigned subtraction from wrapping when the table is no longer than its
    // header.
    const size_t body = tableSize > kTableHeader ? tableSize - kTableHeader : 0;
    const unsigned int entrySize = recordU16(t, 2);
    const unsigned int version = recordU16(t, 8);
    // A zero entry size would divide by zero, so the body length stands in as a loose upper bound,
    // which the limits below tighten.
    size_t count = entrySize == 0 ? body : body / entrySize;
    count = std::min<size_t>(count, recordU16(t, 4));
    // The walk steps by the layout this code reads, not by the reported entry size. With a
    // 600-byte body, a reported entry size of 16 and a header count of 30, the first two limits
    // give 30; the stride of 60 then allows 600 / 60 = 10, which keeps every read inside the
    // buffer.
    const size_t stride = version == 1 ? kStrideVersion1 : kStrideNewer;
    // A table of version 0 has no entry layout: its element lists none.
    count = version == 0 ? 0 : std::min(count, body / stride);
    writer.writeUInt("version", version);
    writer.writeBool("tableFull", (t[10] & 1) != 0);
    writer.writeRawString(">\n");
    for (size_t i = 0; i < count; ++i) {
      const unsigned char* e = t + kTableHeader + i * stride;
      writer.writeRawString("    <driveErrorEntry");
      // Version 1 names a drive by its drive word. Later versions name it by vendor, serial number
      // and WWN, and have no channel to write.
      if (version == 1) {
        const DriveWord drive = decodeDriveWord(recordU32(e, 0), largeHandles);
        writer.writeULong("adapterID", id);
        writer.writeULong("channelID", drive.channel);
        writer.writeULong("deviceID", drive.device);
        writer.writeUInt("slotNum", e[5]);
        writer.writeUInt("enclIndex", e[6]);
        writer.writeUInt("numParityErrors", recordU16(e, 8));
        writer.writeUInt("linkFailures", recordU16(e, 10));
        writer.writeUInt("hwErrors", e[7]);
        writer.writeUInt("abortedCmds", recordU16(e, 12));
        writer.writeUInt("mediumErrors", recordU16(e, 14));
        writer.writeRawString("/>\n");
        continue;
      }
      writer.writeBool("smartError", (e[10] & 1) != 0);
      writer.writeString("vendorID", withoutLeadingBlanks(fieldText(e + 44, 8)).c_str());
      writer.writeString("serialNumber", withoutLeadingBlanks(fieldText(e + 16, 20)).c_str());
      writer.writeString("wwn", wwnText(e + 36).c_str());
      // Only entries from version 3 on carry a device ID, joined from a high byte and a 16-bit low
      // part: 1 and 5 give 65541.
      if (version >= 3) writer.writeULong("deviceID", e[13] * 65536ul + recordU16(e, 14));
      writer.writeString("productID", fieldText(e + 52, 8).c_str());
      writer.writeUInt("numParityErrors", recordU16(e, 4));
      writer.writeUInt("linkFailures", recordU16(e, 6));
      writer.writeUInt("hwErrors", e[1]);
      writer.writeUInt("abortedCmds", recordU16(e, 8));
      writer.writeUInt("mediumErrors", recordU16(e, 2));
      writer.writeUInt("smartWarning", e[12]);
      writer.writeRawString(" />\n");
    }
  } else {
    std::unique_ptr<unsigned char[]> entries(new (std::nothrow) unsigned char[kOlderEntries * DRV_ERR_OLD_ENTRY]());
    if (entries == nullptr) {
      QEL_RESOURCE_ERROR(ret, "pDriveErrorTable = new REZ_DRIVE_ERROR_TABLE_ENTRY_OLD[MAX_DRIVE_ERROR_TABLE_ENTRIES_OLD]");
      return ret;
    }
    // The count goes in as the buffer's capacity and comes back as the number of entries. It is
    // clamped after the call, so a larger answer cannot carry the loop past the buffer.
    unsigned int count = kOlderEntries;
    const unsigned int status = RezGetDriveErrorTable(hAdapter, &count, entries.get());
    if (!QEL_CALL_SUCCEEDED(ret, "RezGetDriveErrorTable()", status)) return ret;
    count = std::min(count, kOlderEntries);
    writer.writeRawString(">\n");
    for (unsigned int i = 0; i < count; ++i) {
      const unsigned char* e = entries.get() + size_t(i) * DRV_ERR_OLD_ENTRY;
      const DriveWord drive = decodeDriveWord(recordU32(e, 0), largeHandles);
      writer.writeRawString("    <driveErrorEntry");
      writer.writeULong("adapterID", id);
      writer.writeULong("channelID", drive.channel);
      writer.writeULong("deviceID", drive.device);
      writer.writeUInt("numParityErrors", e[4]);
      writer.writeUInt("linkFailures", e[5]);
      writer.writeUInt("hwErrors", e[6]);
      const QelPhysicalDeviceAttach* attach = hardDriveWithSlots(*this, drive);
      // Slot and enclosure are written only for a drive whose record can carry a slot and whose
      // enclosure ID is not the marker for none; otherwise both attributes are absent rather than
      // zero.
      if (attach != nullptr && attach->enclosureId != kNoEnclosure) {
        writer.writeUInt("slotNum", e[7]);
        writer.writeUInt("enclIndex", e[8]);
      }
      writer.writeRawString("/>\n");
    }
  }
  writer.writeRawString("</ControllerLog>\n");
  putAll(*stream, elementText(text), ret, "getDeviceLog(): vs");
  // This must follow putAll, which may discard the text: the terminator and the reported length
  // have to reflect what is finally in the stream.
  closeLogStream(*stream, size);
  return ret;
}

namespace {

// The offset of local time from UTC in force now (daylight saving
// included), in seconds.
long localOffsetNow() {
  const time_t now = static_cast<time_t>(clockNow());
  struct tm local {}, utc {};
  // If either conversion fails the offset is 0 and the times stay as the controller stored them.
  if (localtime_r(&now, &local) == nullptr || gmtime_r(&now, &utc) == nullptr) return 0;
  // Both broken-down times go through mktime under the same rule, so the zone's own shift cancels
  // out and only the wall-clock difference is left. Local 14:00 against UTC 12:00 gives 7200, even
  // when those two hours come from daylight saving.
  local.tm_isdst = 0;
  utc.tm_isdst = 0;
  return static_cast<long>(mktime(&local) - mktime(&utc));
}

// Writes the six time fields of a newer dead-drive entry (seconds at 1 to
// the year at 6), moved by offset seconds and normalised as a calendar date
// when shifting; the month stays a zero-based index.
void writeEntryTime(XMLWriter& writer, const unsigned char* e, bool shift, long offset) {
  struct tm t {};
  t.tm_sec = e[1];
  t.tm_min = e[2];
  t.tm_hour = e[3];
  t.tm_mday = e[4];
  t.tm_mon = e[5];
  // struct tm counts years from 1900; the same amount is added back when the year is written.
  t.tm_year = recordU16(e, 6) - 1900;
  if (shift) {
    // The whole offset goes into the seconds, and timegm carries it through the other fields in
    // place; its return value is not needed. It works in UTC, so no zone shift is added twice. For
    // 23:30:00 on day 31, month index 11, 2023, an offset of 7200 gives 01:30:00 on day 1, month
    // index 0, 2024.
    t.tm_sec += static_cast<int>(offset);
    timegm(&t);
  }
  writer.writeInt("rtcSeconds", t.tm_sec);
  writer.writeInt("rtcMinutes", t.tm_min);
  writer.writeInt("rtcHours", t.tm_hour);
  writer.writeInt("rtcDay", t.tm_mday);
  writer.writeInt("rtcMonth", t.tm_mon);
  writer.writeInt("rtcYear", t.tm_year + 1900);
}

void writeDeadDriveV0(XMLWriter& writer, const RaidObject& controller, const unsigned char* e) {
  const unsigned long id = controller.getAddr2().getAdapterID();
  writer.writeRawString("    <deadDriveEntry");
  writer.writeULong("adapterID", id);
  // This format stores channel and device as separate bytes, so no drive word is decoded and the
  // large-handle option plays no part.
  writer.writeUInt("channelID", e[2]);
  writer.writeUInt("deviceID", e[1]);
  writer.writeUInt("entryType", e[3]);
  writer.writeUInt("rtcSeconds", e[5]);
  writer.writeUInt("rtcMinutes", e[6]);
  writer.writeUInt("rtcHours", e[7]);
  writer.writeUInt("rtcDay", e[8]);
  writer.writeUInt("rtcMonth", e[9]);
  writer.writeUInt("rtcYear", recordU16(e, 10));
  // Trailing NULs are trimmed first because printableText would turn them into "?": "ABC" and five
  // NULs give a length of 3, and eight NULs give an empty serial number.
  size_t serial = 8;
  while (serial > 0 && e[12 + serial - 1] == 0) --serial;
  writer.writeString("serialNumber", printableText(e + 12, serial).c_str());
  writer.writeString("vendorProductID", printableText(e + 12, 16).c_str());
  const uint32_t reason = recordU32(e, 36);
  // The top byte is the major code, and for majors 1, 4 and 6 the three lower bytes are sense
  // data: 0x04031100 splits into major 4, key 3, ASC 17 and ASCQ 0. For other majors those bytes
  // appear only within failureReasonCode.
  const unsigned int major = reason >> 24;
  writer.writeUInt("failureReasonCode", reason);
  writer.writeUInt("majorReasonCode", major);
  if (major == 1 || major == 4 || major == 6) {
    writer.writeUInt("senseKey", (reason >> 16) & 0xFF);
    writer.writeUInt("senseASC", (reason >> 8) & 0xFF);
    writer.writeUInt("senseASCQ", reason & 0xFF);
  }
  writer.writeU64("deviceAddress", recordU64(e, 40));
  if (hardDriveWithSlots(controller, DriveWord{e[2], e[1]}) != nullptr) {
    writer.writeUInt("slotNum", e[0]);
    writer.writeUInt("enclIndex", e[4]);
  }
  writer.writeRawString("/>\n");
}

void writeDeadDriveV1(XMLWriter& writer, const unsigned char* e, bool localTime, long offset) {
  writer.writeRawString("    <deadDriveEntry");
  writer.writeString("vendorID", withoutLeadingBlanks(fieldText(e + 36, 8)).c_str());
  // The time fields sit at offsets 1 to 7 of the entry, so the entry itself is passed on. Shifting
  // by the offset happens only when local time was asked for.
  writeEntryTime(writer, e, localTime, offset);
  writer.writeString("serialNumber", withoutLeadingBlanks(fieldText(e + 8, 20)).c_str());
  writer.writeString("productID", fieldText(e + 44, 8).c_str());
  writer.writeString("wwn", wwnText(e + 28).c_str());
  writer.writeUInt("failureReasonCode", recordU32(e, 52));
  writer.writeRawString("/>\n");
}

}  // namespace

Ret QelAdapter::getDeadDriveLog(VStream* stream, unsigned long* size, bool localTime) {
  StorDebugTracer tracer(STORLIB_QEL, STOR_DEBUG_TRACE, "QelAdapter::getDeadDriveLog()");
  Ret ret(RETURN_SUCCESS);
  unsigned char header[REZ_DEAD_DRIVE_HEADER_SIZE] = {};
  unsigned int bufferSize = 0;
  // The first call passes no buffer and fetches the header alone, so the "buffer too small" status
  // is an expected answer here, not a failure.
  const unsigned int status = RezGetDeadDriveLog2(hAdapter, header, nullptr, &bufferSize);
  if (status != REZ_STS_SUCCESS && status != REZ_STS_BUFFER_TOO_SMALL) {
    QEL_API_ERROR(ret, "RezGetDeadDriveLog()", status);
    return ret;
  }
  const unsigned int version = recordU16(header, 16);
  char* text = nullptr;
  XMLWriter writer(&text);
  writer.writeRawString(controllerLogStartTag(kDeadDriveLogType, static_cast<unsigned long>(clockNow())).c_str());
  writer.writeUInt("version", version);
  if (version > 1) {
    // No entry layout for this version: the element stays empty.
    writer.writeRawString("/>\n");
    putAll(*stream, elementText(text), ret, "getDeadDriveLog(): vs");
    closeLogStream(*stream, size);
    return ret;
  }
  const size_t entrySize = version == 0 ? DEAD_DRIVE_ENTRY_V0 : DEAD_DRIVE_ENTRY_V1;
  const uint32_t count = std::min(recordU32(header, 0), kMostDeadDrives);
  // The count is capped first and the product taken in 64 bits, so an extreme count in the header
  // cannot wrap into a buffer that is too small.
  const uint64_t bytes = uint64_t(count) * entrySize;
  std::unique_ptr<unsigned char[]> entries;
  // An empty log needs neither a buffer nor a second read; the loop does not run and the element
  // is written without children.
  if (count != 0) {
    entries.reset(new (std::nothrow) unsigned char[bytes]());
    if (entries == nullptr) {
      QEL_RESOURCE_ERROR(ret, version == 0 ? "pDeadDriveLog = new REZ_DEAD_DRIVE_LOG_ENTRY[logHeader.entryCount]"
                                           : "pDeadDriveLog = new REZ_DEAD_DRIVE_LOG_ENTRY2[logHeader.entryCount]");
      return ret;
    }
    unsigned int entryBytes = static_cast<unsigned int>(bytes);
    // The header is filled again here, but version, count and entry size stay those of the first
    // call. They sized the buffer, so the loop must keep using them.
    const unsigned int read = RezGetDeadDriveLog2(hAdapter, header, entries.get(), &entryBytes);
    if (!QEL_CALL_SUCCEEDED(ret, "RezGetDeadDriveLog()", read)) return ret;
  }
  writer.writeRawString(">\n");
  // Worked out once, so all entries move by the same amount. Version 0 entries are written as
  // stored, whatever localTime says.
  const long offset = version == 1 && localTime ? localOffsetNow() : 0;
  for (uint32_t i = 0; i < count; ++i) {
    const unsigned char* e = entries.get() + size_t(i) * entrySize;
    if (version == 0) {
      writeDeadDriveV0(writer, *this, e);
    } else {
      writeDeadDriveV1(writer, e, localTime, offset);
    }
  }
  writer.writeRawString("</ControllerLog>\n");
  putAll(*stream, elementText(text), ret,
         version == 0 ? "getDeadDriveLog(): version 0 - vs" : "getDeadDriveLog(): version 1 - vs");
  closeLogStream(*stream, size);
  return ret;
}

STOR_NAMESPACE_END
