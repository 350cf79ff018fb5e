#pragma once
// A calendar value: seconds since the epoch together with their local
// broken-down time. Out-of-range parts are clamped by the constructors and
// ignored by the setters.

#include <ctime>
#include <string>

#include "RaidLib/Util/StorFlavour.h"

STOR_NAMESPACE_BEGIN

class Date {
 public:
  // The current time.
  Date();
  // The current time of day on the given date (month 0-11, year since 1900).
  Date(unsigned int month, unsigned int day, unsigned int year);
  Date(unsigned int month, unsigned int day, unsigned int year, unsigned int hour, unsigned int minutes,
       unsigned int seconds);
  Date(const Date& other) = default;
  Date& operator=(const Date& other) = default;

  // Dates compare by their time values only.
  bool operator==(const Date& d) const { return time_ == d.time_; }
  bool operator!=(const Date& d) const { return time_ != d.time_; }
  bool before(const Date& d) const { return time_ < d.time_; }
  bool after(const Date& d) const { return time_ > d.time_; }

  time_t getTime() const { return time_; }
  int getMonth() const { return local_.tm_mon; }
  int getDay() const { return local_.tm_mday; }
  int getYear() const { return local_.tm_year; }
  int getHour() const { return local_.tm_hour; }
  int getMinutes() const { return local_.tm_min; }
  int getSeconds() const { return local_.tm_sec; }

  void setSeconds(unsigned int seconds);
  void setMinutes(unsigned int minutes);
  void setHour(unsigned int hour);
  void setDay(unsigned int day);
  void setMonth(unsigned int month);
  void setYear(unsigned int year);
  // A time value of 1 or more replaces the date; 0 and below are ignored.
  void setTime(long t);
  // The current time.
  void refresh();
  // The C library's ctime text: 24 characters and a newline.
  std::string toString() const;

 private:
  // Clamps and applies the parts of a constructor; false when the current time
  // has no broken-down form, in which case the date stays the current time.
  bool applyParts(unsigned int month, unsigned int day, unsigned int year);
  // Recomputes the time value from the broken-down time, normalising it.
  void recompute();

  time_t time_;
  struct tm local_;
};

STOR_NAMESPACE_END
