/*
 * Lays out drive-log structures as byte images. Each function starts from a zeroed vector sized
 * for its records and stores fields at fixed offsets, so bytes it doesn't write read as zero.
 * Texts go through one padding helper, and the functions share no state and can be called in any
 * order.
 */
#include "sim/drives/SimDriveLogRecords.h"

#include <string.h>

#include <algorithm>

#include "rezapi/vocabulary/ByteRecord.h"

STOR_NAMESPACE_BEGIN
namespace rezsim {

namespace {

// Padding the whole field first means a short text leaves no stale bytes; a longer one is cut at
// size, and no terminator is added. "ABC" in an 8-byte blank-padded field becomes "ABC" plus five
// blanks.
void putLogText(uint8_t* at, size_t size, const std::string& text, char pad) {
  memset(at, pad, size);
  memcpy(at, text.data(), std::min(size, text.size()));
}


}  // namespace

std::vector<uint8_t> simHistoryBytes(const std::vector<SimHistoryRecord>& records) {
  // Bytes 9, 14 and 15 of each record are never written and stay zero; the eight params fill bytes
  // 32 to 63 exactly.
  std::vector<uint8_t> bytes(records.size() * 64, 0);
  for (size_t i = 0; i < records.size(); ++i) {
    const SimHistoryRecord& r = records[i];
    uint8_t* at = bytes.data() + 64 * i;
    setRecordU64(at, 0, r.ticks);
    at[8] = r.logType;
    at[10] = r.deviceFormat;
    at[11] = r.module;
    at[12] = r.message;
    at[13] = r.severity;
    setRecordU32(at, 16, r.deviceID);
    setRecordU32(at, 20, r.nexus);
    setRecordU32(at, 24, r.horizontal);
    setRecordU32(at, 28, r.vertical);
    for (size_t p = 0; p < 8; ++p) setRecordU32(at, 32 + 4 * p, r.params[p]);
  }
  return bytes;
}

std::vector<uint8_t> simOlderDriveErrorEntry(const SimDriveErrors& d) {
  std::vector<uint8_t> e(12, 0);
  setRecordU32(e.data(), 0, d.deviceWord);
  // The 16-bit counters keep only their low byte in this form, so 300 is stored as 44.
  e[4] = static_cast<uint8_t>(d.parityErrors);
  e[5] = static_cast<uint8_t>(d.linkFailures);
  e[6] = d.hardwareErrors;
  e[7] = d.slot;
  e[8] = d.enclosure;
  return e;
}

std::vector<uint8_t> simDriveErrorTable(uint16_t version, bool full, const std::vector<SimDriveErrors>& drives) {
  // Every version but 1 gets 60-byte entries. Three drives take 12 + 3 * 16 = 60 bytes in version
  // 1 and 12 + 3 * 60 = 192 in version 2.
  const size_t stride = version == 1 ? 16 : 60;
  std::vector<uint8_t> t(12 + drives.size() * stride, 0);
  setRecordU16(t.data(), 2, static_cast<uint16_t>(stride));
  setRecordU16(t.data(), 4, static_cast<uint16_t>(drives.size()));
  setRecordU16(t.data(), 8, version);
  t[10] = full ? 1 : 0;
  for (size_t i = 0; i < drives.size(); ++i) {
    const SimDriveErrors& d = drives[i];
    uint8_t* e = t.data() + 12 + i * stride;
    if (version == 1) {
      setRecordU32(e, 0, d.deviceWord);
      e[5] = d.slot;
      e[6] = d.enclosure;
      e[7] = d.hardwareErrors;
      setRecordU16(e, 8, d.parityErrors);
      setRecordU16(e, 10, d.linkFailures);
      setRecordU16(e, 12, d.abortedCommands);
      setRecordU16(e, 14, d.mediumErrors);
      continue;
    }
    e[1] = d.hardwareErrors;
    setRecordU16(e, 2, d.mediumErrors);
    setRecordU16(e, 4, d.parityErrors);
    setRecordU16(e, 6, d.linkFailures);
    setRecordU16(e, 8, d.abortedCommands);
    e[10] = d.smartError ? 1 : 0;
    e[12] = d.smartWarnings;
    // Byte 13 takes bits 16 to 23 of the ID and bytes 14 and 15 its low half: 0x00020005 (LUN 2,
    // target 5) stores 2 and 5.
    if (version >= 3) {
      e[13] = static_cast<uint8_t>(d.deviceID >> 16);
      setRecordU16(e, 14, static_cast<uint16_t>(d.deviceID));
    }
    // The four identity fields adjoin and end at 16 + 20 + 8 + 8 + 8 = 60, the stride, so widening
    // one would run into its neighbour or the next entry.
    putLogText(e + 16, 20, d.serial, ' ');
    memcpy(e + 36, d.wwn.data(), 8);
    putLogText(e + 44, 8, d.vendor, ' ');
    putLogText(e + 52, 8, d.product, '\0');
  }
  return t;
}

std::vector<uint8_t> simDeadDriveEntry(uint16_t version, const SimDeadDrive& d) {
  if (version == 0) {
    std::vector<uint8_t> e(48, 0);
    e[0] = d.slot;
    e[1] = d.device;
    e[2] = d.channel;
    e[3] = d.entryType;
    e[4] = d.enclosure;
    e[5] = d.seconds;
    e[6] = d.minutes;
    e[7] = d.hours;
    e[8] = d.day;
    e[9] = d.month;
    setRecordU16(e.data(), 10, d.year);
    putLogText(e.data() + 12, 16, d.vendorProduct, '\0');
    setRecordU32(e.data(), 36, d.reason);
    setRecordU64(e.data(), 40, d.deviceAddress);
    return e;
  }
  // Any nonzero version takes this layout, where the time starts at byte 1, not 5.
  std::vector<uint8_t> e(56, 0);
  e[1] = d.seconds;
  e[2] = d.minutes;
  e[3] = d.hours;
  e[4] = d.day;
  e[5] = d.month;
  setRecordU16(e.data(), 6, d.year);
  putLogText(e.data() + 8, 20, d.serial, ' ');
  memcpy(e.data() + 28, d.wwn.data(), 8);
  putLogText(e.data() + 36, 8, d.vendor, ' ');
  putLogText(e.data() + 44, 8, d.product, '\0');
  setRecordU32(e.data(), 52, d.reason);
  return e;
}

}  // namespace rezsim
STOR_NAMESPACE_END
