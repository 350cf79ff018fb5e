#pragma once
// A broken-down time stamp with milliseconds, read from the module's clock.

#include <cstdint>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

constexpr bool STOR_GMT_TIME = true;
constexpr bool STOR_LOCAL_TIME = false;

class StorTimeInfo {
 public:
  explicit StorTimeInfo(bool gmt);
  StorTimeInfo(const StorTimeInfo&) = default;
  StorTimeInfo& operator=(const StorTimeInfo&) = default;

  // Reads the clock and breaks it down in UTC (gmt) or local time.
  void GetTime(bool gmt);

  int Year() const { return year; }
  int DayOfMonth() const { return dayOfMonth; }
  int Hour() const { return hour; }
  int Minute() const { return minute; }
  int Second() const { return second; }
  int MSec() const { return msec; }
  int TimeZone() const { return timeZone; }

  // Full and three-letter names; "???" out of range.
  const char* MonthStr() const;
  const char* MonthAbbrev() const;
  const char* DayOfWeekStr() const;
  const char* DayOfWeekAbbrev() const;

  // The stamp as the decimal digits YYYYMMDDhhmmssmmm (month 1-12), so that
  // later stamps give larger numbers.
  uint64_t BigTime() const;

  int year;        // four digits
  int month;       // 0-11
  int dayOfWeek;   // 0-6, Sunday = 0
  int dayOfMonth;  // 1-31
  int hour;
  int minute;
  int second;
  int msec;      // 0-999
  int timeZone;  // minutes west of UTC
  bool isDst;
};

STOR_NAMESPACE_END
