/*
 * Takes one reading of the module's clock and breaks it down into calendar fields. The name
 * lookups and BigTime work only from those stored fields, so they keep describing the same moment
 * until GetTime runs again.
 */
#include "RaidLib/Util/StorTimeInfo.h"

#include <ctime>

#include "RaidLib/Util/SystemClock.h"

STOR_NAMESPACE_BEGIN

namespace {
const char* const kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                 "July",    "August",   "September", "October", "November", "December"};
const char* const kMonthAbbrevs[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kDays[7] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
const char* const kDayAbbrevs[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
}  // namespace

StorTimeInfo::StorTimeInfo(bool gmt) { GetTime(gmt); }

void StorTimeInfo::GetTime(bool gmt) {
  timeval now = clockWallTime();
  time_t seconds = now.tv_sec;
  tm local{};
  localtime_r(&seconds, &local);
  // The local breakdown is kept apart because a UTC stamp still reports the local zone and
  // daylight flag, both taken from it below.
  tm broken = local;
  if (gmt) gmtime_r(&seconds, &broken);
  year = broken.tm_year + 1900;
  month = broken.tm_mon;
  dayOfWeek = broken.tm_wday;
  dayOfMonth = broken.tm_mday;
  hour = broken.tm_hour;
  minute = broken.tm_min;
  second = broken.tm_sec;
  msec = static_cast<int>(now.tv_usec / 1000);
  // The zone as minutes west of UTC, the way the time-of-day call once
  // reported it; taken from the local breakdown, which knows the real zone.
  timeZone = static_cast<int>(-local.tm_gmtoff / 60);
  // A negative tm_isdst means the state is unknown and counts as false.
  isDst = local.tm_isdst > 0;
}

// The unsigned cast turns a negative month into a huge number, so one comparison rejects both ends
// of the range.
const char* StorTimeInfo::MonthStr() const { return static_cast<unsigned>(month) > 11 ? "???" : kMonths[month]; }

const char* StorTimeInfo::MonthAbbrev() const {
  return static_cast<unsigned>(month) > 11 ? "???" : kMonthAbbrevs[month];
}

const char* StorTimeInfo::DayOfWeekStr() const {
  return static_cast<unsigned>(dayOfWeek) > 6 ? "???" : kDays[dayOfWeek];
}

const char* StorTimeInfo::DayOfWeekAbbrev() const {
  return static_cast<unsigned>(dayOfWeek) > 6 ? "???" : kDayAbbrevs[dayOfWeek];
}

uint64_t StorTimeInfo::BigTime() const {
  uint64_t value = static_cast<uint64_t>(year);
  // Each factor of 100 makes room for two digits, and the last one of 1000 for the milliseconds: 5
  // March 2024, 14:07:09.042, with month stored as 2, gives 20240305140709042.
  value = value * 100 + static_cast<uint64_t>(month + 1);
  value = value * 100 + static_cast<uint64_t>(dayOfMonth);
  value = value * 100 + static_cast<uint64_t>(hour);
  value = value * 100 + static_cast<uint64_t>(minute);
  value = value * 100 + static_cast<uint64_t>(second);
  return value * 1000 + static_cast<uint64_t>(msec);
}

STOR_NAMESPACE_END
