/*
 * Turns a buffer of 64-byte history records into CSV rows or plain text lines. Both public
 * functions walk the buffer through eachRecord, which copies out a record, finds its message
 * format in the dictionary, fills in the parameters and hands record and description to the
 * caller's row function. That function adds the time and, for CSV, the decoded columns. The two
 * outputs differ in how they show a time that cannot be converted.
 */
#include "RaidModel/Implementation/Qel/Logs/QelHistoryRows.h"

#include <time.h>

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>

#include "RaidLib/Util/DebugLog/StorDebug.h"
#include "RaidModel/Implementation/Qel/Logs/QelHistoryDictionary.h"
#include "RaidModel/Implementation/Qel/Logs/QelHistoryFormat.h"
#include "rezapi/vocabulary/ByteRecord.h"

STOR_NAMESPACE_BEGIN

namespace {

// These 22 columns set the order in which qelHistoryCsv writes its fields; a change here needs the
// same change there.
constexpr const char* kCsvHeader =
    "Date,Time,Microseconds,\"Log Type\",\"Module Type\",\"Module Type Desc\",\"Message ID\",Severity,"
    "\"Severity Desc\",\"Device ID\",Nexus,\"Horizontal ID\",\"Vertical ID\",Param0,Param1,Param2,Param3,Param4,"
    "Param5,Param6,Param7,Description\n";

constexpr const char* kLogTypes[] = {"Firmware", "Basecode", "Filler Entry"};
constexpr const char* kSeverities[] = {"Emergency", "Alert",        "Critical",     "Error",
                                       "Warning",   "Notification", "Informational", "Debug"};
constexpr const char* kComponents[] = {"Any",       "Super Thread", "Command Thread", "Response Thread",
                                       "Recovery",  "Storage Bus",  "Container",      "CT DiskLog",
                                       "CT PM",     "CT Morph",     "CT Config Change", "CT BG Tasks"};

// Indexes come straight from record bytes and can be up to 255, so anything past the table's end
// gets the otherwise text.
template <size_t N>
const char* nameOf(const char* const (&names)[N], unsigned int index, const char* otherwise) {
  return index < N ? names[index] : otherwise;
}

// One record, copied out of the data; a record cut by the data's end reads
// zero bytes past it.
struct Record {
  unsigned char bytes[kQelHistoryRecordSize];
  uint64_t ticks() const { return recordU64(bytes, 0); }
  unsigned int logType() const { return bytes[8]; }
  unsigned int deviceFormat() const { return bytes[10]; }
  unsigned int module() const { return bytes[11]; }
  unsigned int message() const { return bytes[12]; }
  unsigned int severity() const { return bytes[13]; }
  uint32_t word(size_t offset) const { return recordU32(bytes, offset); }
  void params(uint32_t (&out)[kQelHistoryParams]) const {
    // The eight words fill bytes 32 to 63, the end of the record.
    for (size_t i = 0; i < kQelHistoryParams; ++i) out[i] = word(32 + 4 * i);
  }
};

// The record's time as date, time and microseconds; false when the clock
// is unknown or the time is not a calendar time.
bool calendarTime(uint64_t ticks, uint32_t frequency, std::string& date, std::string& time, unsigned int& micro) {
  // A zero frequency must leave here, before the divisions below.
  if (frequency == 0) return false;
  const uint64_t seconds = ticks / frequency;
  // The remainder is below a 32-bit frequency, so its product with a million fits in 64 bits. At
  // 1000 ticks per second, 1500 ticks are second 1 and 500000 microseconds.
  micro = static_cast<unsigned int>((ticks % frequency) * 1000000u / frequency);
  if (seconds > static_cast<uint64_t>(std::numeric_limits<time_t>::max())) return false;
  const time_t t = static_cast<time_t>(seconds);
  struct tm calendar {};
  // The calendar time is UTC, while the %x and %X below follow the process's locale.
  if (gmtime_r(&t, &calendar) == nullptr) return false;
  char text[64];
  if (strftime(text, sizeof text, "%x", &calendar) == 0) return false;
  date = text;
  if (strftime(text, sizeof text, "%X", &calendar) == 0) return false;
  time = text;
  return true;
}

std::string hexTicks(uint64_t ticks) {
  char text[24];
  std::snprintf(text, sizeof text, "%016" PRIx64, ticks);
  return text;
}

// The text is cut at 15 characters; the longest format used here, "0x%08X", needs 10.
std::string printed(const char* format, unsigned int value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Calls row for each record of a mapped module with its message format.
void eachRecord(const QelHistoryDictionary& dictionary, const unsigned char* data, size_t length,
                const std::function<void(const Record&, const std::string&)>& row) {
  for (size_t at = 0; at < length; at += kQelHistoryRecordSize) {
    Record record;
    memset(record.bytes, 0, sizeof record.bytes);
    // With a length of 100 the second record gets 36 bytes of data and keeps 28 zero bytes, so
    // nothing is read beyond the buffer.
    memcpy(record.bytes, data + at, std::min(kQelHistoryRecordSize, length - at));
    const char* format = nullptr;
    size_t size = 0;
    // A mapped module with an unknown message number still passes and gives a row with an empty
    // description; only an unmapped module is skipped.
    if (!dictionary.find(record.module(), record.message(), &format, &size)) {
      QelTracePrintf("Component Type: %d not found in the QEL Dictionary", record.module());
      continue;
    }
    uint32_t params[kQelHistoryParams];
    record.params(params);
    row(record, qelFormatHistoryMessage(format, size, params));
  }
}

}  // namespace

std::string qelHistoryCsv(const QelHistoryDictionary& dictionary, unsigned int version, const unsigned char* data,
                          size_t length, uint32_t frequency) {
  // Another version gives no text at all, not even the header, whereas missing data for version 1
  // gives the header alone.
  if (version != 1) return std::string();
  std::string out = kCsvHeader;
  if (data == nullptr) return out;
  eachRecord(dictionary, data, length, [&](const Record& r, const std::string& description) {
    std::string date, time;
    unsigned int micro = 0;
    // Each of the three branches writes exactly three commas, for date, time and microseconds.
    // Without a clock frequency the raw ticks stand in the time column as 16 hex digits; with one,
    // a time that does not convert leaves all three empty.
    if (frequency == 0) {
      out += "," + hexTicks(r.ticks()) + ",,";
    } else if (calendarTime(r.ticks(), frequency, date, time, micro)) {
      out += date + "," + time + "," + printed("%06u", micro) + ",";
    } else {
      QelTracePrintf("printSmartHistoryDataCSV():record entry time object is null");
      out += ",,,";
    }
    out += std::string(nameOf(kLogTypes, r.logType(), "Unknown")) + ",";
    out += printed("%u", r.module()) + "," + nameOf(kComponents, r.module(), "Unknown") + ",";
    out += printed("%u", r.message()) + ",";
    out += printed("%u", r.severity()) + "," + nameOf(kSeverities, r.severity(), "") + ",";
    const unsigned int format = r.deviceFormat();
    // Every path through here fills four columns, so the parameters stay aligned. Formats 0 and 1
    // print the first two words, format 2 adds a third and format 3 a fourth; a higher format
    // leaves all four empty.
    if (format > 3) {
      out += ",,,,";
    } else {
      out += printed("%08x", r.word(16)) + "," + printed("%08x", r.word(20)) + ",";
      if (format == 2) out += printed("%x", r.word(24)) + ",,";
      else if (format == 3) out += printed("%x", r.word(24)) + "," + printed("%08x", r.word(28)) + ",";
      else out += ",,";
    }
    for (size_t i = 0; i < kQelHistoryParams; ++i) out += printed("0x%08X", r.word(32 + 4 * i)) + ",";
    out += description + "\n";
  });
  return out;
}

std::string qelHistoryText(const QelHistoryDictionary& dictionary, unsigned int version, const unsigned char* data,
                           size_t length, uint32_t frequency) {
  std::string out;
  if (version != 1 || data == nullptr) return out;
  eachRecord(dictionary, data, length, [&](const Record& r, const std::string& description) {
    std::string date, time;
    unsigned int micro = 0;
    // A zero frequency also makes calendarTime fail, so here both an unknown clock and an
    // unconvertible time show the raw ticks in hex.
    if (calendarTime(r.ticks(), frequency, date, time, micro)) {
      out += date + " " + time + "." + printed("%06u", micro) + ": ";
    } else {
      out += hexTicks(r.ticks()) + ": ";
    }
    out += description + "\n";
  });
  return out;
}

STOR_NAMESPACE_END
