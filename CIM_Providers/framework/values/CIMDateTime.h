#pragma once
// A CIM date-time broken into its calendar fields. Its text form has 25
// characters: yyyymmddhhmmss, '.', six digits of microseconds, then the UTC
// offset: a sign and three digits of minutes for a point in time ("+330",
// "-300"), or ':' and three digits for an interval, whose eight leading digits
// count days. Values carry the host's real offset; a parsed value keeps the
// offset written in its text.

#include <cstdint>
#include <string>

#include "CIM_Providers/framework/CimNamespace.h"
#include "CIM_Providers/framework/os/KyvOs.h"

CIM_FWF_NAMESPACE_BEGIN

struct DateTime {
  int32_t microseconds = 0;
  int32_t second = 0;
  int32_t minute = 0;
  int32_t hour = 0;
  int32_t day = 0;      // day of the month; in an interval the day count of text positions 6 and 7
  int32_t weekday = 0;  // 0 = Sunday, set only from the clock
  int32_t month = 0;    // 1 to 12
  int32_t year = 0;     // full year
  std::string utcOffset;  // written after the microseconds, its sign or ':' included
  char separator = '+';   // '+' or '-' for a point in time, ':' for an interval
};

class CIMDateTime {
 public:
  // Length of the text form.
  static constexpr size_t kTextLength = 25;

  // All fields zero; the host's present UTC offset.
  CIMDateTime();
  // Parses the text form; std::out_of_range for a text shorter than 25
  // characters, a non-digit in a digit field, a separator other than '+', '-'
  // or ':', or a field outside its range (a calendar date that does not exist,
  // hour above 23, minute above 59, second above 60, or 59 in an interval).
  // Characters after the offset are ignored.
  explicit CIMDateTime(std::string text);

  // Stores the present local time with the host's offset and returns it.
  DateTime getCurrentDateTime();
  void setDateTime(DateTime value) { m_dateTime = value; }
  DateTime getDateTimeStruct() const { return m_dateTime; }
  // The text form; at most 255 characters.
  std::string toString() const;

  // An interval's length in microseconds; for a point in time the
  // microseconds since 1 January of year 0 of its local fields.
  uint64_t getTimeinUSecs() const;
  // Microseconds since 1 January of year 0 of a clock record.
  uint64_t getTimeinUSecs(_SysTime clock) const;
  // The same for the present clock.
  uint64_t getCurrentTime() const;

  // Microseconds from `past` to this value, both points in time; two
  // different UTC offsets are taken into account. 0 when this value lies
  // before `past` in the same or a later year; CIMException 1 when its year
  // lies before the past year.
  uint64_t calculateTimeDifference(const CIMDateTime& past) const;
  // This value (the present) lies beyond the timeout: past the interval
  // since `start`, or past the point in time.
  bool passedTimeOut(const CIMDateTime& start, const CIMDateTime& timeout) const;

  static bool isLeapYear(uint32_t year);
  // 0 for a month outside 1 to 12.
  static uint32_t getDaysPerMonth(uint32_t year, uint32_t month);
  // Days from 1 January to the end of the month in a common year; 0 for a
  // month outside 1 to 12.
  static uint32_t getDaysPassed(uint32_t month);
  // Days of the whole years strictly between the two.
  static uint64_t getDifferenceInYears(uint32_t later, uint32_t earlier);

 private:
  DateTime m_dateTime;
};

CIM_FWF_NAMESPACE_END
