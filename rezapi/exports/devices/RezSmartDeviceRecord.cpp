// Reading the SMART settings out of the Informational Exceptions Control mode
// page and out of the cached physical-device record.

#include "rezapi/exports/devices/RezSmartDeviceInfo.h"

#include "rezapi/vocabulary/ByteRecord.h"

// Decodes SMART settings into the caller's REZ_SMART_DATA from two byte layouts. The two mode-page
// functions complement each other: one fills the values, the other the seven changeable flags, so
// a full record takes both, and neither touches valid or deviceStatus. The cached-record function
// fills values, flags, valid and deviceStatus in one go. Both value readers share setFlags,
// because the cached record keeps the flags and MRIE bytes in the page's own bit layout.
STOR_NAMESPACE_BEGIN

namespace {

// Page bytes, counted from the page code.
enum : size_t { PAGE_FLAGS = 2, PAGE_MRIE = 3, PAGE_INTERVAL = 4, PAGE_REPORT_COUNT = 8 };
enum : uint8_t { FLAG_LOGERR = 0x01, FLAG_TEST = 0x04, FLAG_DEXCPT = 0x08, FLAG_PERF = 0x80, MRIE_MASK = 0x0F };

// Mode page fields are most significant byte first.
uint32_t pageU32(const unsigned char* page, size_t offset) {
  // Widening to uint32_t before the shift keeps a top byte of 0x80 or more out of an int's sign
  // bit. Bytes 00 00 17 70 give 6000.
  return (uint32_t{page[offset]} << 24) | (uint32_t{page[offset + 1]} << 16) | (uint32_t{page[offset + 2]} << 8) |
         page[offset + 3];
}

uint32_t flag(uint8_t flags, uint8_t bit) { return (flags & bit) != 0 ? 1 : 0; }

void setFlags(uint8_t flags, uint8_t mrie, REZ_SMART_DATA& smart) {
  // Only the low four bits are the method: an MRIE byte of 0xF6 gives 6.
  smart.reportingMethod = mrie & MRIE_MASK;
  smart.exceptionsDisabled = flag(flags, FLAG_DEXCPT);
  smart.logErrors = flag(flags, FLAG_LOGERR);
  smart.performance = flag(flags, FLAG_PERF);
  smart.test = flag(flags, FLAG_TEST);
}

}  // namespace

void rezSmartFromCurrentPage(const unsigned char* page, REZ_SMART_DATA& smart) {
  setFlags(page[PAGE_FLAGS], page[PAGE_MRIE], smart);
  smart.intervalTimer = pageU32(page, PAGE_INTERVAL);
  smart.reportCount = pageU32(page, PAGE_REPORT_COUNT);
}

void rezSmartFromChangeablePage(const unsigned char* page, REZ_SMART_DATA& smart) {
  const uint8_t flags = page[PAGE_FLAGS];
  // In a changeable-values page a set bit means the host may alter that bit, so one set bit among
  // the four is enough.
  smart.reportingMethodChangeable = (page[PAGE_MRIE] & MRIE_MASK) != 0 ? 1 : 0;
  smart.exceptionsDisabledChangeable = flag(flags, FLAG_DEXCPT);
  smart.logErrorsChangeable = flag(flags, FLAG_LOGERR);
  smart.performanceChangeable = flag(flags, FLAG_PERF);
  // Only the most significant byte of each changeable number is looked at.
  smart.reportCountChangeable = page[PAGE_REPORT_COUNT] != 0 ? 1 : 0;
  smart.intervalTimerChangeable = page[PAGE_INTERVAL] != 0 ? 1 : 0;
  smart.testChangeable = flag(flags, FLAG_TEST);
}

bool rezSmartFromCachedRecord(const unsigned char* record, REZ_SMART_DATA& smart) {
  // Both markers are tested before the first write, which is what leaves the caller's record
  // untouched on false.
  if (record[CACHED_SMART_PRESENT] == 0 || record[CACHED_SMART_PRESENT2] == 0) return false;
  smart.valid = 1;
  setFlags(record[CACHED_SMART_FLAGS], record[CACHED_SMART_MRIE], smart);
  smart.intervalTimer = recordU32(record, CACHED_SMART_INTERVAL);
  smart.reportCount = recordU32(record, CACHED_SMART_REPORT_COUNT);
  smart.deviceStatus = recordU32(record, CACHED_SMART_DEVICE_STATUS);
  // Cleared explicitly, so a reused record cannot keep flags from an earlier changeable-values
  // page.
  smart.reportingMethodChangeable = 0;
  smart.exceptionsDisabledChangeable = 0;
  smart.logErrorsChangeable = 0;
  smart.performanceChangeable = 0;
  smart.reportCountChangeable = 0;
  smart.intervalTimerChangeable = 0;
  smart.testChangeable = 0;
  return true;
}

STOR_NAMESPACE_END
