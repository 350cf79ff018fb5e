/*
 * Keeps a time value and its local broken-down form in step. Constructors start from the clock; a
 * changed part is written to the broken-down form first, and mktime then derives the time value
 * from it. setTime and refresh go the other way, through localtime_r. Results therefore depend on
 * the process's time zone.
 */
#include "RaidLib/Util/Date.h"

#include <climits>
#include <cstring>

#include "RaidLib/Util/SystemClock.h"

STOR_NAMESPACE_BEGIN

namespace {

// Years are held as an int counted from 1900; keep a huge unsigned year in range.
int yearField(unsigned int year) { return year > INT_MAX - 1900 ? INT_MAX - 1900 : static_cast<int>(year); }

}  // namespace

Date::Date() : time_(0), local_() { refresh(); }

Date::Date(unsigned int month, unsigned int day, unsigned int year) : time_(0), local_() {
  refresh();
  if (!applyParts(month >= 12 ? 0 : month, day, year)) return;
  recompute();
}

Date::Date(unsigned int month, unsigned int day, unsigned int year, unsigned int hour, unsigned int minutes,
           unsigned int seconds)
    : time_(0), local_() {
  refresh();
  if (!applyParts(month >= 12 ? 11 : month, day, year)) return;
  local_.tm_hour = static_cast<int>(hour >= 24 ? 23 : hour);
  local_.tm_min = static_cast<int>(minutes >= 60 ? 59 : minutes);
  local_.tm_sec = static_cast<int>(seconds >= 60 ? 59 : seconds);
  recompute();
}

// Needs time_ already loaded by refresh(), since the hour, minute and second are taken from it.
// Day 0 becomes 1, day 45 becomes 31 and year 60 becomes 70. The caller must still run recompute()
// to bring time_ in line.
bool Date::applyParts(unsigned int month, unsigned int day, unsigned int year) {
  struct tm now {};
  if (localtime_r(&time_, &now) == nullptr) return false;
  local_ = now;
  local_.tm_mon = static_cast<int>(month);
  local_.tm_mday = static_cast<int>(day == 0 ? 1 : (day >= 32 ? 31 : day));
  local_.tm_year = yearField(year < 70 ? 70 : year);
  return true;
}

void Date::recompute() {
  // Let the C library decide daylight saving for the new local time.
  local_.tm_isdst = -1;
  // mktime also rewrites local_, so a day the month lacks rolls over: setMonth(1) on 31 January of
  // a non-leap year gives 3 March.
  time_ = mktime(&local_);
}

void Date::setSeconds(unsigned int seconds) {
  if (seconds > 59) return;
  local_.tm_sec = static_cast<int>(seconds);
  recompute();
}

void Date::setMinutes(unsigned int minutes) {
  if (minutes > 59) return;
  local_.tm_min = static_cast<int>(minutes);
  recompute();
}

void Date::setHour(unsigned int hour) {
  if (hour > 23) return;
  local_.tm_hour = static_cast<int>(hour);
  recompute();
}

void Date::setDay(unsigned int day) {
  if (day < 1 || day > 31) return;
  local_.tm_mday = static_cast<int>(day);
  recompute();
}

void Date::setMonth(unsigned int month) {
  if (month > 11) return;
  local_.tm_mon = static_cast<int>(month);
  recompute();
}

void Date::setYear(unsigned int year) {
  if (year < 70) return;
  local_.tm_year = yearField(year);
  recompute();
}

void Date::setTime(long t) {
  if (t < 1) return;
  time_t value = static_cast<time_t>(t);
  struct tm broken {};
  // Converted into a separate struct first, so a failure leaves both fields as they were.
  if (localtime_r(&value, &broken) == nullptr) return;
  time_ = value;
  local_ = broken;
}

void Date::refresh() {
  time_ = clockNow();
  struct tm broken {};
  if (localtime_r(&time_, &broken) != nullptr) local_ = broken;
}

std::string Date::toString() const {
  char text[64] = {};
  if (ctime_r(&time_, text) == nullptr) return std::string();
  return std::string(text, strnlen(text, sizeof text));
}

STOR_NAMESPACE_END
