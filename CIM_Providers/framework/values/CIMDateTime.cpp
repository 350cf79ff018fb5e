/*
 * Turns the 25-character CIM text or a clock record into calendar fields, and reduces those fields
 * to one count of microseconds so that times can be compared and timeouts tested. The separator
 * decides how the fields are read: ':' makes the leading digits a day count, while a value with
 * another separator is treated as a calendar date. Sums run in 128-bit integers and are narrowed
 * at the end, where a negative result becomes 0. Field ranges are checked while parsing, not by
 * setDateTime.
 */
#include "CIM_Providers/framework/values/CIMDateTime.h"

#include <cstdio>
#include <limits>
#include <stdexcept>
#include <utility>

#include "CIM_Providers/framework/values/CIMException.h"

CIM_FWF_NAMESPACE_BEGIN

namespace {

using Wide = __int128;  // sums of field differences never overflow in it

constexpr int64_t kUsPerSecond = 1000000;
constexpr int64_t kUsPerMinute = 60 * kUsPerSecond;
constexpr int64_t kUsPerHour = 60 * kUsPerMinute;
constexpr int64_t kUsPerDay = 24 * kUsPerHour;
constexpr size_t kMaxText = 255;

const uint32_t kDaysPerMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
const uint32_t kDaysPassed[12] = {31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};

// The longest interval the text can express, 99999999 days, is about 8.64e18 microseconds and
// fits; the upper cap matters for fields set directly through setDateTime.
uint64_t clampToUnsigned(Wide value) {
  if (value <= 0) return 0;
  if (value > static_cast<Wide>(std::numeric_limits<uint64_t>::max())) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(value);
}

// The digits of text[pos, pos + count) as a number; every one must be a digit.
int32_t digitsAt(const std::string& text, size_t pos, size_t count) {
  // The caller must have checked the text's length, since positions are not checked here. Fields
  // have at most six digits, so the value cannot overflow.
  int32_t value = 0;
  for (size_t i = pos; i < pos + count; ++i) {
    if (text[i] < '0' || text[i] > '9') throw std::out_of_range("CIM datetime text has a non-digit in a digit field");
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

void requireRange(int32_t value, int32_t low, int32_t high, const char* what) {
  if (value < low || value > high) throw std::out_of_range(what);
}

// The host's present offset from UTC in minutes, as the string helpers write
// it ("+330"); `fallback` when the clock cannot say.
std::string hostUtcOffset(const std::string& fallback) {
  // The zeroed buffer makes an offset that was never written look empty, which selects the
  // fallback.
  char zone[8] = {};
  if (KyvGetTimeZone(zone) != KYV_SUCCESS || zone[0] == '\0') return fallback;
  return zone;
}

bool isPointInTime(const DateTime& value) { return value.separator != ':'; }

// Minutes east of UTC of a point-in-time offset text; false when the text is
// not a sign and three digits.
bool offsetMinutes(const std::string& offset, int32_t& minutes) {
  if (offset.size() != 4 || (offset[0] != '+' && offset[0] != '-')) return false;
  for (size_t i = 1; i < 4; ++i)
    if (offset[i] < '0' || offset[i] > '9') return false;
  // The digits are plain minutes, not hours and minutes: "+330" gives 330, which is five and a
  // half hours.
  minutes = (offset[1] - '0') * 100 + (offset[2] - '0') * 10 + (offset[3] - '0');
  if (offset[0] == '-') minutes = -minutes;
  return true;
}

// Day of the year, 1 January being 1, with 29 February counted.
int64_t dayOfYear(const DateTime& value) {
  // For 1 March 2024 this gives 1 + 59 for January and February + 1 for the leap day = 61. A month
  // of 0 or 1 adds nothing.
  const uint32_t month = static_cast<uint32_t>(value.month);
  int64_t days = value.day;
  if (month >= 2) days += CIMDateTime::getDaysPassed(month - 1);
  if (month > 2 && CIMDateTime::isLeapYear(static_cast<uint32_t>(value.year))) days += 1;
  return days;
}

int64_t daysInYear(int32_t year) { return CIMDateTime::isLeapYear(static_cast<uint32_t>(year)) ? 366 : 365; }

// Leap years from year 1 to `year` inclusive.
int64_t leapYearsThrough(int64_t year) { return year / 4 - year / 100 + year / 400; }

Wide timeOfDayUs(const DateTime& value) {
  return static_cast<Wide>(value.hour) * kUsPerHour + static_cast<Wide>(value.minute) * kUsPerMinute +
         static_cast<Wide>(value.second) * kUsPerSecond + value.microseconds;
}

// Microseconds from 1 January of year 0 to the value's local fields.
Wide usSinceYearZero(const DateTime& value) {
  // The leap count starts at year 1, so the added 1 stands for 29 February of year 0. For 1
  // January 2000: 365 * 2000 + 1 + 484 = 730485 days.
  const int64_t year = value.year;
  int64_t days = 0;
  if (year > 0) days = 365 * year + 1 + leapYearsThrough(year - 1);  // year 0 is a leap year
  days += dayOfYear(value) - 1;
  return static_cast<Wide>(days) * kUsPerDay + timeOfDayUs(value);
}

}  // namespace

// The fallback is never empty, so reading the first character for the separator is valid. With
// month and day still 0 the day count is negative, and getTimeinUSecs reports 0.
CIMDateTime::CIMDateTime() { m_dateTime.utcOffset = hostUtcOffset("+000"); m_dateTime.separator = m_dateTime.utcOffset[0]; }

CIMDateTime::CIMDateTime(std::string text) {
  // This check must come first, because the fixed positions read below rely on it.
  if (text.size() < kTextLength) throw std::out_of_range("CIM datetime text shorter than 25 characters");
  DateTime& v = m_dateTime;
  v.year = digitsAt(text, 0, 4);
  v.month = digitsAt(text, 4, 2);
  v.day = digitsAt(text, 6, 2);
  v.hour = digitsAt(text, 8, 2);
  v.minute = digitsAt(text, 10, 2);
  v.second = digitsAt(text, 12, 2);
  v.microseconds = digitsAt(text, 15, 6);
  v.separator = text[21];
  // Called only for its check that the offset has three digits; the number itself is dropped and
  // the offset is kept as text.
  digitsAt(text, 22, 3);
  v.utcOffset = text.substr(21, 4);

  requireRange(v.hour, 0, 23, "CIM datetime hour out of range");
  requireRange(v.minute, 0, 59, "CIM datetime minute out of range");
  // An interval returns before the calendar checks because its month and day are merely digits of
  // the day count, where 00 or 99 is valid.
  if (v.separator == ':') {
    requireRange(v.second, 0, 59, "CIM datetime interval second out of range");
    return;
  }
  if (v.separator != '+' && v.separator != '-') throw std::out_of_range("CIM datetime separator is not '+', '-' or ':'");
  // A point in time may carry a leap second, hence 60.
  requireRange(v.second, 0, 60, "CIM datetime second out of range");
  requireRange(v.month, 1, 12, "CIM datetime month out of range");
  // The month must already be known to lie in 1 to 12: for another month getDaysPerMonth gives 0
  // and every day would be refused.
  const int32_t lastDay = static_cast<int32_t>(getDaysPerMonth(static_cast<uint32_t>(v.year), static_cast<uint32_t>(v.month)));
  requireRange(v.day, 1, lastDay, "CIM datetime day out of range");
}

DateTime CIMDateTime::getCurrentDateTime() {
  _SysTime now{};
  KyvGetSystemTime(&now);
  DateTime& v = m_dateTime;
  v.second = now.second;
  v.minute = now.minute;
  v.hour = now.hour;
  v.day = now.dayOfMonth;
  v.weekday = now.dayOfWeek;
  // The clock record counts months from 0 and years from 1900.
  v.month = now.month + 1;
  v.year = now.year + 1900;
  v.microseconds = 0;
  // A clock time is a point in time at the host's present offset.
  v.utcOffset = hostUtcOffset(v.utcOffset.empty() ? "+000" : v.utcOffset);
  if (v.utcOffset[0] == '+' || v.utcOffset[0] == '-') v.separator = v.utcOffset[0];
  return v;
}

std::string CIMDateTime::toString() const {
  const DateTime& v = m_dateTime;
  // Seven fields of at most 11 characters each, the point and the terminator need 79 bytes, so
  // even unchecked field values fit.
  char digits[96];
  std::snprintf(digits, sizeof digits, "%04d%02d%02d%02d%02d%02d.%06d", v.year, v.month, v.day, v.hour, v.minute,
                v.second, v.microseconds);
  std::string text = digits;
  text += v.utcOffset;
  // The offset may be a text of any length when it came through setDateTime, so the cut is made
  // after it is appended.
  if (text.size() > kMaxText) text.resize(kMaxText);
  return text;
}

uint64_t CIMDateTime::getTimeinUSecs() const {
  const DateTime& v = m_dateTime;
  // The local fields are counted as they stand; the UTC offset is not applied here, only in
  // calculateTimeDifference.
  if (isPointInTime(v)) return clampToUnsigned(usSinceYearZero(v));
  // All eight leading digits of an interval's text count days.
  const Wide days = static_cast<Wide>(v.year) * 10000 + static_cast<Wide>(v.month) * 100 + v.day;
  return clampToUnsigned(days * kUsPerDay + timeOfDayUs(v));
}

uint64_t CIMDateTime::getTimeinUSecs(_SysTime clock) const {
  // The record counts months from 0 and years from 1900.
  auto shifted = [](int32_t value, int32_t by) {
    // Adding in 64 bits avoids signed overflow; a sum too large for the field stops at its
    // maximum.
    const int64_t sum = static_cast<int64_t>(value) + by;
    return static_cast<int32_t>(sum > std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max() : sum);
  };
  DateTime v;
  v.second = clock.second;
  v.minute = clock.minute;
  v.hour = clock.hour;
  v.day = clock.dayOfMonth;
  v.month = shifted(clock.month, 1);
  v.year = shifted(clock.year, 1900);
  return clampToUnsigned(usSinceYearZero(v) + static_cast<Wide>(clock.milliseconds) * 1000);
}

uint64_t CIMDateTime::getCurrentTime() const {
  _SysTime now{};
  KyvGetSystemTime(&now);
  return getTimeinUSecs(now);
}

uint64_t CIMDateTime::calculateTimeDifference(const CIMDateTime& past) const {
  const DateTime& now = m_dateTime;
  const DateTime& then = past.m_dateTime;
  if (now.year < then.year)
    throw CIMException(CIM_ERR_FAILED, "%s :: %s", "calculateTimeDifference", "Current year cannot be less than past year.");

  int64_t days = 0;
  // Both cases count calendar days only; the time of day is added later and may reduce the total.
  // Across years the sum is the rest of the past year, the whole years between, and the days into
  // the present one. From 31 December 2023 to 1 January 2024: 365 - 365 + 0 + 1 = 1.
  if (now.year == then.year) {
    days = dayOfYear(now) - dayOfYear(then);
  } else {
    days = daysInYear(then.year) - dayOfYear(then) +
           static_cast<int64_t>(getDifferenceInYears(static_cast<uint32_t>(now.year), static_cast<uint32_t>(then.year))) +
           dayOfYear(now);
  }
  KyvLogMsg(KYV_LOG_DEBUG, "%s :: Difference in Secs, %d n %d", "calculateTimeDifference", now.second, then.second);

  Wide elapsed = static_cast<Wide>(days) * kUsPerDay + timeOfDayUs(now) - timeOfDayUs(then);
  // Local times of different zones: compare them in UTC.
  int32_t nowOffset = 0;
  int32_t thenOffset = 0;
  // Local time is UTC plus the offset, so the difference of the offsets is subtracted. 12:00 at
  // "+120" against 10:00 at "+000" on the same day gives 2 hours minus 120 minutes = 0.
  if (isPointInTime(now) && isPointInTime(then) && offsetMinutes(now.utcOffset, nowOffset) &&
      offsetMinutes(then.utcOffset, thenOffset))
    elapsed -= static_cast<Wide>(nowOffset - thenOffset) * kUsPerMinute;
  return clampToUnsigned(elapsed);
}

bool CIMDateTime::passedTimeOut(const CIMDateTime& start, const CIMDateTime& timeout) const {
  // The separator of the timeout chooses the test. For an interval the elapsed time must exceed
  // it, so exactly reaching the limit does not count as passed.
  if (timeout.m_dateTime.separator == ':') return calculateTimeDifference(start) > timeout.getTimeinUSecs();
  // A present time equal to the timeout, or before it in the same year, gives 0 and so has not
  // passed.
  return calculateTimeDifference(timeout) != 0;
}

bool CIMDateTime::isLeapYear(uint32_t year) {
  // The 400 rule must come before the 100 rule: 2000 is a leap year, 1900 is not.
  if (year % 400 == 0) return true;
  if (year % 4 != 0) return false;
  return year % 100 != 0;
}

uint32_t CIMDateTime::getDaysPerMonth(uint32_t year, uint32_t month) {
  if (month < 1 || month > 12) return 0;
  if (month == 2 && isLeapYear(year)) return 29;
  return kDaysPerMonth[month - 1];
}

uint32_t CIMDateTime::getDaysPassed(uint32_t month) {
  if (month < 1 || month > 12) return 0;
  return kDaysPassed[month - 1];
}

uint64_t CIMDateTime::getDifferenceInYears(uint32_t later, uint32_t earlier) {
  // Widened so that adding 1 to the largest year cannot wrap to 0. Equal or adjacent years have no
  // whole year between them.
  if (static_cast<uint64_t>(later) <= static_cast<uint64_t>(earlier) + 1) return 0;
  const int64_t whole = static_cast<int64_t>(later) - earlier - 1;
  // Leap years among earlier + 1 .. later - 1.
  const int64_t leaps = leapYearsThrough(static_cast<int64_t>(later) - 1) - leapYearsThrough(earlier);
  // For 2025 and 2022 the whole years are 2023 and 2024: 2 * 365 + 1 = 731.
  return static_cast<uint64_t>(whole * 365 + leaps);
}

CIM_FWF_NAMESPACE_END
