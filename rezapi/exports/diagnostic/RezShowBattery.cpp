// The battery dump: capacities, voltage, current, temperature and the
// recondition dates of the cache backup battery, each value or the text for
// one that cannot be read. The battery questions go with SCSI method 3.

#include <stdio.h>
#include <string.h>

#include <string>

#include "rezapi/vocabulary/ByteRecord.h"
#include "rezapi/vocabulary/RezApiContext.h"
#include "rezapi/commands/devices/ScsiMethodScope.h"
#include "rezapi/os/trace/RezApiEntryExit.h"
#include "rezapi/exports/settings/RezControllerCommands.h"
#include "rezapi/exports/diagnostic/RezDiagnostic.h"
#include "rezapi/vocabulary/RezStatus.h"
#include "rezapi/commands/devices/ScsiDevice.h"

// Prints the battery's values as labelled lines through the callback, from one of two sources.
// MSC_ShowBattery holds a ScsiMethodScope while it runs, then picks showGauge for one adapter type
// that also reports the gauge option, and showRecord otherwise. Both print the same ten labels in
// the same order; a failed read changes the text of a value, not the set of lines.
STOR_NAMESPACE_BEGIN

namespace {

enum : uint32_t {
  BATTERY_GAUGE = 0x500000,
  BATTERY_SERIAL = 0x80000,
  BATTERY_SPECIFICATION = 256,
  OPTIONS_BATTERY_GAUGE = 1u << 9,
  ADAPTER_TYPE_BATTERY_GAUGE = 18
};

// Offsets and valid bits of the battery record (RezBattery, operation 2).
enum : size_t { B_VALID = 0, B_TEMPERATURE = 12, B_CURRENT = 14, B_DESIGN = 16, B_FULL = 18, B_REMAINING = 20 };
enum : size_t { B_NEXT = 28, B_LAST = 32, B_VOLTAGE = 42 };

// Builds the text of one value; snprintf cuts it at 63 characters, which leaves room for the short
// patterns used here.
template <class... Args>
std::string format(const char* pattern, Args... args) {
  char text[64];
  snprintf(text, sizeof text, pattern, args...);
  return text;
}

void showGauge(REZAPI_CONTEXT* ctx, REZ_DIAGNOSTIC_CALLBACK cb, void* cx) {
  unsigned char g[24] = {};
  // One read fills the whole gauge block, so a failure turns all the measured values into Unknown
  // at once.
  const bool read = SCSI_sendfib(ctx, 0, BATTERY_GAUGE, g, sizeof g, 0) == REZ_STS_SUCCESS;
  // The unit argument is a whole printf pattern, not just a suffix: a raw value of 1500 with "%d
  // mAh" gives 1500 mAh.
  auto value = [&](size_t offset, const char* unit) {
    return read ? format(unit, static_cast<int>(recordU16(g, offset))) : std::string("Unknown");
  };
  MSC_DTprintf(cb, cx, "\nBattery Serial Number:     NONE");
  MSC_DTprintf(cb, cx, "\nFull Charge Capacity:      %s", value(16, "%d mAh").c_str());
  MSC_DTprintf(cb, cx, "\nDesign capacity:           %s", value(14, "%d mAh").c_str());
  MSC_DTprintf(cb, cx, "\nRemaining Capacity:        %s", value(18, "%d mAh").c_str());
  MSC_DTprintf(cb, cx, "\nVoltage:                   %s", value(10, "%d mV").c_str());
  MSC_DTprintf(cb, cx, "\nCurrent:                   %s", value(12, "%d mA").c_str());
  MSC_DTprintf(cb, cx, "\nSpecification Information: NONE");
  MSC_DTprintf(cb, cx, "\nTemperature:               %s", value(8, "%d C").c_str());
  MSC_DTprintf(cb, cx, "\nLast recondition date:     NONE");
  MSC_DTprintf(cb, cx, "\nNext recondition date:     NONE");
}

void showRecord(REZAPI_CONTEXT* ctx, REZ_DIAGNOSTIC_CALLBACK cb, void* cx) {
  const std::string fallback = "Unknown";
  REZ_BATTERY_INFO record;
  // A failed read zeroes the record, which also clears the valid word, so each value that goes
  // through when() prints Unknown.
  if (RezReadBattery(ctx, 2, &record) != REZ_STS_SUCCESS) memset(record.bytes, 0, sizeof record.bytes);
  const unsigned char* r = record.bytes;
  const uint32_t valid = recordU32(r, B_VALID);
  // The text is already built when the bit is tested, so the bit only selects what is shown: a
  // valid word of 0x4 has just bit 2 set and lets only the full charge capacity through.
  auto when = [&](uint32_t bit, const std::string& text) { return (valid & (1u << bit)) != 0 ? text : fallback; };

  unsigned char serial[2] = {};
  // Serial number and specification come from reads of their own and depend on the status of those
  // reads, not on the valid bits.
  const bool serialRead = SCSI_sendfib(ctx, 0, BATTERY_SERIAL, serial, sizeof serial, 0) == REZ_STS_SUCCESS;
  unsigned char rating[2] = {};
  const bool ratingRead = SCSI_sendfib(ctx, 0, BATTERY_SPECIFICATION, rating, sizeof rating, 0) == REZ_STS_SUCCESS;
  const int ratingValue = recordU16(rating, 0);
  // Bit 15 marks a negative 16-bit value, printed as its magnitude in mA: 0xFF38 is 65336, and
  // 65536 - 65336 gives 200 mA. Other values print as the bare number.
  const std::string ratingText = !ratingRead                   ? fallback
                               : (ratingValue & 0x8000) != 0 ? format("%d mA", 65536 - ratingValue)
                                                           : format("%d", ratingValue);

  // The string made by format lives until the end of the whole call, so the pointer from c_str()
  // stays good while MSC_DTprintf runs.
  MSC_DTprintf(cb, cx, "\nBattery Serial Number:     %s",
               serialRead ? format("%d", static_cast<int>(recordU16(serial, 0))).c_str() : fallback.c_str());
  MSC_DTprintf(cb, cx, "\nFull Charge Capacity:      %s", when(2, format("%hu mAh", recordU16(r, B_FULL))).c_str());
  MSC_DTprintf(cb, cx, "\nDesign capacity:           %s", when(3, format("%hu mAh", recordU16(r, B_DESIGN))).c_str());
  MSC_DTprintf(cb, cx, "\nRemaining Capacity:        %s",
               when(1, format("%hu mAh", recordU16(r, B_REMAINING))).c_str());
  MSC_DTprintf(cb, cx, "\nVoltage:                    %s", when(15, format("%hu mV", recordU16(r, B_VOLTAGE))).c_str());
  // The cast to short brings out the sign: raw 0xFF9C prints as -100 mA.
  MSC_DTprintf(cb, cx, "\nCurrent:                   %s",
               when(4, format("%hd mA", static_cast<short>(recordU16(r, B_CURRENT)))).c_str());
  MSC_DTprintf(cb, cx, "\nSpecification Information: %s", ratingText.c_str());
  // The record holds tenths of a kelvin: 2981 prints as 298.1 K.
  MSC_DTprintf(cb, cx, "\nTemperature:               %s",
               when(11, format("%.1f K", recordU16(r, B_TEMPERATURE) / 10.0)).c_str());
  // Both dates depend on the same valid bit, 31, and are printed as raw hexadecimal words.
  MSC_DTprintf(cb, cx, "\nLast recondition date:     %s", when(31, format("0x%x", recordU32(r, B_LAST))).c_str());
  MSC_DTprintf(cb, cx, "\nNext recondition date:     %s", when(31, format("0x%x", recordU32(r, B_NEXT))).c_str());
}

}  // namespace

void MSC_ShowBattery(REZAPI_CONTEXT* ctx, REZ_DIAGNOSTIC_CALLBACK cb, void* cx) {
  RezApiEntryExit trace("MSC_ShowBattery");
  // A named local, so that it lives until the function returns and covers all the reads made
  // below.
  ScsiMethodScope method(ctx, kBatteryScsiMethod);
  MSC_DTprintf(cb, cx, "\n\nBattery Information");
  MSC_DTprintf(cb, cx, "\n-------------------");
  const REZ_GENERAL_INFO2& gi = ctx->generalInfo;
  if (gi.adapterType() == ADAPTER_TYPE_BATTERY_GAUGE && (gi.supportedOptions() & OPTIONS_BATTERY_GAUGE) != 0) {
    showGauge(ctx, cb, cx);
  } else {
    showRecord(ctx, cb, cx);
  }
}

STOR_NAMESPACE_END
