// Wall-clock time, its local forms and the offset of local time from UTC,
// all read through the module's clock seam.
#include <stdio.h>
#include <string.h>

#include "CIM_Providers/framework/os/KyvOs.h"
#include "RaidLib/Util/SystemClock.h"

namespace {

using CIM_NS::clockWallTime;

// The conversions to local time below go through this helper. It uses localtime_r, which fills the
// caller's own struct, so threads do not share a result.
bool toLocal(time_t seconds, struct tm* out) { return localtime_r(&seconds, out) != nullptr; }

bool fieldsInRange(const struct tm& t) {
  // Years count from 1900, so 70 to 1100 means 1970 to 3000; second 60 leaves room for a leap
  // second.
  return t.tm_year >= 70 && t.tm_year <= 1100 && t.tm_mon >= 0 && t.tm_mon <= 11 && t.tm_mday >= 0 &&
         t.tm_mday <= 31 && t.tm_hour >= 0 && t.tm_hour <= 23 && t.tm_min >= 0 && t.tm_min <= 59 &&
         t.tm_sec >= 0 && t.tm_sec <= 60;
}

}  // namespace

extern "C" {

KyvReturnCode KyvGetLocalTime(char* buffer, unsigned int mode) {
  if (buffer == nullptr) return KYV_SUCCESS;
  // Callers pass at least 32 bytes; the longest stamp has 23 characters.
  const size_t capacity = 32;
  // One reading supplies both the seconds and the milliseconds, so the stamp cannot mix two
  // moments.
  timeval now = clockWallTime();
  struct tm local {};
  if (!toLocal(now.tv_sec, &local)) {
    buffer[0] = '\0';
    return KYV_SUCCESS;
  }
  // Only the month and the clock fields are padded: 7 March 2024, 09:05:02 and 45 ms gives
  // "03/7/2024 09:05:02:45".
  int n = snprintf(buffer, capacity, "%02d/%d/%d %02d:%02d:%02d:%d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900,
           local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_usec / 1000));
  if (n < 0) buffer[0] = '\0';
  if (mode != 2) return KYV_SUCCESS;
  for (char* p = buffer; *p != '\0'; ++p) {
    if (*p == '/') *p = '_';
    if (*p == ':') *p = '.';
  }
  return KYV_SUCCESS;
}

KyvReturnCode KyvGetSystemTime(_SysTime* out) {
  if (out == nullptr) return KYV_BAD_ARGUMENT;
  struct tm local {};
  toLocal(clockWallTime().tv_sec, &local);
  out->milliseconds = 0;
  out->second = local.tm_sec;
  out->minute = local.tm_min;
  out->hour = local.tm_hour;
  out->dayOfMonth = local.tm_mday;
  out->dayOfWeek = local.tm_wday;
  out->month = local.tm_mon;
  out->year = local.tm_year;
  return KYV_SUCCESS;
}

KyvReturnCode KyvGetTimeInTM(int64_t milliseconds, struct tm* out) {
  if (out == nullptr) return KYV_FAILURE;
  if (!toLocal(static_cast<time_t>(milliseconds / 1000), out)) return KYV_FAILURE;
  // The struct is already filled when the range check fails. Time 0 in a zone west of UTC falls in
  // 1969, year 69, and is refused.
  return fieldsInRange(*out) ? KYV_SUCCESS : KYV_FAILURE;
}

KyvReturnCode KyvGetFormatedTime(int64_t milliseconds, char* buffer, uint32_t size) {
  // Zero is refused as a time, not formatted as 1970. The text takes 19 characters and a
  // terminator, within the 25 bytes demanded.
  if (milliseconds == 0 || buffer == nullptr || size < 25) return KYV_FAILURE;
  memset(buffer, 0, size);
  struct tm local {};
  if (!toLocal(static_cast<time_t>(milliseconds / 1000), &local)) return KYV_FAILURE;
  return strftime(buffer, size, "%m/%d/%Y %H:%M:%S", &local) == 0 ? KYV_FAILURE : KYV_SUCCESS;
}

KyvReturnCode KyvGetTimeZone(char* buffer) {
  if (buffer == nullptr) return KYV_FAILURE;
  struct tm local {};
  if (!toLocal(clockWallTime().tv_sec, &local)) return KYV_FAILURE;
  // The C library's own offset of this local time, daylight saving included.
  long minutes = local.tm_gmtoff / 60;
  // Writes the minutes east of UTC as a sign and at least three digits: 3600 seconds gives "+060",
  // -18000 gives "-300". The caller's buffer needs 5 bytes; a longer text would be cut and
  // reported as a failure.
  int n = snprintf(buffer, 5, "%+04ld", minutes);
  return n > 0 && n < 5 ? KYV_SUCCESS : KYV_FAILURE;
}

}  // extern "C"
