/*
 * Checks datetime texts of 25 characters, which are either points in time with a UTC offset or
 * intervals marked by ':'. Texts are parsed into fields, written back, and turned into
 * microseconds, on which differences and timeouts are built. The later tests pin the system clock
 * and the time zone, so that values read from the host are predictable. They also cover the
 * helpers that convert the current time to text and count the minutes since a text.
 */
#include "CIM_Providers/framework/values/CIMDateTime.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "CIM_Providers/framework/values/CIMException.h"
#include "CIM_Providers/framework/CommonFunctions.h"
#include "CIM_Providers/framework/values/DateAndTime.h"
#include "TestClock.h"

using namespace CIM_NS::fwf;

namespace {

// All times in these tests are in microseconds, the unit of getTimeinUSecs and
// calculateTimeDifference.
constexpr uint64_t kSecond = 1000000ULL;
constexpr uint64_t kMinute = 60 * kSecond;
constexpr uint64_t kHour = 60 * kMinute;
constexpr uint64_t kDay = 24 * kHour;

}  // namespace

TEST(CIMDateTime, CalendarHelpers) {
  // Years divisible by 100 are common unless 400 divides them: 1900 and 2100 have 28 days in
  // February, 2000 and year 0 have 29.
  const struct {
    uint32_t year;
    bool leap;
    uint32_t february;
  } years[] = {{2000, true, 29}, {1900, false, 28}, {2012, true, 29}, {2011, false, 28}, {2100, false, 28}, {0, true, 29}};
  for (const auto& y : years) {
    EXPECT_EQ(CIMDateTime::isLeapYear(y.year), y.leap) << y.year;
    EXPECT_EQ(CIMDateTime::getDaysPerMonth(y.year, 2), y.february) << y.year;
  }
  const uint32_t days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // getDaysPassed includes the month asked for and takes no year, so it counts a common year:
  // month 2 gives 31 + 28 = 59.
  uint32_t passed = 0;
  for (uint32_t m = 1; m <= 12; ++m) {
    passed += days[m - 1];
    EXPECT_EQ(CIMDateTime::getDaysPerMonth(2011, m), days[m - 1]) << m;
    EXPECT_EQ(CIMDateTime::getDaysPassed(m), passed) << m;
  }
  // Months outside the calendar read no table.
  EXPECT_EQ(CIMDateTime::getDaysPerMonth(2011, 0), 0u);
  EXPECT_EQ(CIMDateTime::getDaysPerMonth(2011, 13), 0u);
  EXPECT_EQ(CIMDateTime::getDaysPassed(0), 0u);
  EXPECT_EQ(CIMDateTime::getDaysPassed(4000000000u), 0u);

  // Counts the days of the full years strictly between the two. 2013 and 2010 enclose 2011 and
  // 2012, so 365 + 366 = 731; neighbouring, equal or reversed years give 0. The last row needs 64
  // bits.
  const struct {
    uint32_t later, earlier;
    uint64_t days;
  } spans[] = {{2012, 2011, 0}, {2011, 2012, 0}, {2013, 2010, 731}, {2001, 1899, 36890}, {2012, 2012, 0},
               {4000000000u, 0, 3999999999ull * 365 + 969999999}};
  for (const auto& s : spans) EXPECT_EQ(CIMDateTime::getDifferenceInYears(s.later, s.earlier), s.days) << s.later << " " << s.earlier;
}

TEST(CIMDateTime, ParsesAndWritesTexts) {
  // An interval's eight leading digits are one day count, but they are stored split over year,
  // month and day: 99999999 becomes 9999, 99 and 99. The character between seconds and
  // microseconds is not checked and is written back as a dot. Text after the 25th character is
  // dropped.
  const struct {
    const char* text;
    int year, month, day, hour, minute, second, microseconds;
    char separator;
    const char* written;  // null: the text itself
  } cases[] = {
      {"20110304050607.000008+330", 2011, 3, 4, 5, 6, 7, 8, '+', nullptr},
      {"20110304050607.000008-300", 2011, 3, 4, 5, 6, 7, 8, '-', nullptr},
      {"20120229235960.999999+000", 2012, 2, 29, 23, 59, 60, 999999, '+', nullptr},
      {"00000002030405.000006:000", 0, 0, 2, 3, 4, 5, 6, ':', nullptr},
      {"99999999235959.999999:000", 9999, 99, 99, 23, 59, 59, 999999, ':', nullptr},
      {"20110304050607X000008+330", 2011, 3, 4, 5, 6, 7, 8, '+', "20110304050607.000008+330"},
      {"20110304050607.000008+330 and more", 2011, 3, 4, 5, 6, 7, 8, '+', "20110304050607.000008+330"},
  };
  for (const auto& c : cases) {
    CIMDateTime value(c.text);
    const DateTime f = value.getDateTimeStruct();
    EXPECT_EQ(f.year, c.year) << c.text;
    EXPECT_EQ(f.month, c.month) << c.text;
    EXPECT_EQ(f.day, c.day) << c.text;
    EXPECT_EQ(f.hour, c.hour) << c.text;
    EXPECT_EQ(f.minute, c.minute) << c.text;
    EXPECT_EQ(f.second, c.second) << c.text;
    EXPECT_EQ(f.microseconds, c.microseconds) << c.text;
    EXPECT_EQ(f.separator, c.separator) << c.text;
    // The offset field starts at position 21 and so includes the separator, as in "+330" or
    // ":000".
    EXPECT_EQ(f.utcOffset, std::string(c.text).substr(21, 4)) << c.text;
    EXPECT_EQ(value.toString(), c.written ? c.written : c.text);
  }

  // Fields set by hand are written as they are, wider ones in full; a long
  // offset text is cut at 255 characters.
  DateTime manual;
  manual.year = 12345;
  manual.month = 1;
  manual.day = 2;
  manual.microseconds = 1234567;
  manual.utcOffset = "+060";
  CIMDateTime set;
  set.setDateTime(manual);
  // Hour, minute and second were not set and are written as zeros. The sign comes from utcOffset,
  // as the separator field was not set either.
  EXPECT_EQ(set.toString(), "123450102000000.1234567+060");
  manual.utcOffset = std::string(400, '9');
  set.setDateTime(manual);
  EXPECT_EQ(set.toString().size(), 255u);
}

TEST(CIMDateTime, RefusesMalformedTexts) {
  // Most rows spoil one spot of a valid text. Second 60 is accepted for a point in time, as the
  // parsing test shows, but not for an interval.
  const std::string cases[] = {
      "",
      "20110304050607.000008",      // 21 characters
      "20110304050607.000008+33",   // offset cut short
      "2011030405060X.000008+330",  // letter in the seconds
      " 0110304050607.000008+330",  // blank before the year
      "+0110304050607.000008+330",  // sign before the year
      "20110304050607.00000a+330",
      "20110304050607.000008+33x",
      "20110304050607.000008x330",  // no such separator
      "20111304050607.000008+330",  // month 13
      "20110004050607.000008+330",  // month 0
      "20110300050607.000008+330",  // day 0
      "20110332050607.000008+330",  // day 32
      "20110229050607.000008+330",  // 29 February of a common year
      "20110431050607.000008+330",  // 31 April
      "20110304240607.000008+330",  // hour 24
      "20110304056007.000008+330",  // minute 60
      "20110304050661.000008+330",  // second 61
      "00000002240000.000000:000",  // interval hour 24
      "00000002030460.000000:000",  // interval second 60
  };
  // The braces matter: CIMDateTime(text) as a statement would declare a new variable named text
  // instead of parsing the string.
  for (const std::string& text : cases) EXPECT_THROW(CIMDateTime{text}, std::out_of_range) << text;

  // A 10 kB text whose first 25 characters are a datetime is read as that.
  EXPECT_EQ(CIMDateTime("20110304050607.000008+330" + std::string(10 * 1024, '9')).toString(), "20110304050607.000008+330");
}

TEST(CIMDateTime, IntervalsAndPointsInMicroseconds) {
  // An interval is counted from its day digits, so 00000100 is 100 days and not one month. A point
  // in time counts from the start of year 0, which is a leap year, so 1 January of year 1 lies at
  // 366 days.
  const struct {
    const char* text;
    uint64_t microseconds;
  } cases[] = {
      {"00000002030405.000006:000", 2 * kDay + 3 * kHour + 4 * kMinute + 5 * kSecond + 6},
      {"00000000000000.000000:000", 0},
      {"00000100000000.000000:000", 100 * kDay},  // every day digit counts
      {"99999999000000.000000:000", 99999999 * kDay},
      {"00000101000000.000000+000", 0},  // a point in time counts from 1 January of year 0
      {"00000102000000.000000+000", kDay},
      {"00010101000000.000000+000", 366 * kDay},
  };
  for (const auto& c : cases) EXPECT_EQ(CIMDateTime(c.text).getTimeinUSecs(), c.microseconds) << c.text;

  const CIMDateTime a("20110304050607.000008+330");
  const CIMDateTime b("20120304050607.000008+330");
  // Both points have the same offset, so subtracting the two counts must agree with the difference
  // method; the span includes 29 February 2012.
  EXPECT_EQ(b.getTimeinUSecs() - a.getTimeinUSecs(), b.calculateTimeDifference(a));
}

TEST(CIMDateTime, TimeDifference) {
  // Offsets are minutes and are applied before comparing. 17:00 at +330 is 11:30 UTC, which lies
  // 30 minutes before 12:00 UTC. 12:00 at +060 is 11:00 UTC, so that present lies before the past
  // and gives 0.
  const struct {
    const char* present;
    const char* past;
    uint64_t microseconds;
  } cases[] = {
      {"20120101000001.000000+330", "20111231235959.000000+330", 2 * kSecond},
      {"20120301120000.000000+330", "20120228120000.000000+330", 2 * kDay},
      {"20110301120000.000000+330", "20110228120000.000000+330", kDay},
      {"20130101000000.000000+000", "20100101000000.000000+000", 1096 * kDay},
      {"20110304050607.000009+330", "20110304050607.000008+330", 1},
      {"20110304050607.000008+330", "20110304050607.000008+330", 0},
      {"20110304050607.000008+330", "20110305050607.000008+330", 0},  // the present lies before the past
      {"20240605120000.000000+000", "20240605170000.000000+330", 30 * kMinute},
      {"20240605120000.000000-300", "20240605120000.000000+000", 5 * kHour},
      {"20240605120000.000000+060", "20240605120000.000000+000", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CIMDateTime(c.present).calculateTimeDifference(CIMDateTime(c.past)), c.microseconds) << c.present << " " << c.past;

  try {
    // Only one second apart, but the years differ. A present in an earlier year throws, whereas
    // one that is earlier within the same year gives 0.
    CIMDateTime("20121231235959.000000+000").calculateTimeDifference(CIMDateTime("20130101000000.000000+000"));
    ADD_FAILURE() << "no exception";
  } catch (const CIMException& e) {
    EXPECT_EQ(e.getErrCode(), 1u);
    EXPECT_EQ(e.getErrMessage(), "calculateTimeDifference :: Current year cannot be less than past year.");
  }

  // Wild fields set by hand neither overflow nor read outside the tables.
  DateTime wild;
  wild.year = 2147483647;
  wild.month = 99;
  wild.day = -5;
  wild.hour = 2147483647;
  CIMDateTime far;
  far.setDateTime(wild);
  // No exact value is expected for such fields, only that the calls return something above zero.
  EXPECT_GT(far.calculateTimeDifference(CIMDateTime("20110304050607.000008+330")), 0u);
  EXPECT_GT(far.getTimeinUSecs(), 0u);
}

TEST(CIMDateTime, PassedTimeOut) {
  const CIMDateTime start("20240605100000.000000+000");
  const CIMDateTime present("20240605100010.000000+000");
  // An interval is compared with the 10 seconds elapsed since start, a point in time with the
  // present itself. Both comparisons are strict, so equality has not yet passed.
  const struct {
    const char* timeout;
    bool passed;
  } cases[] = {
      {"00000000000010.000000:000", false},  // exactly the elapsed time is not past
      {"00000000000009.999999:000", true},
      {"00000001000000.000000:000", false},
      {"20240605100005.000000+000", true},
      {"20240605100010.000000+000", false},
      {"20240605100020.000000+000", false},
      {"20240605100005.000000-000", true},
  };
  for (const auto& c : cases) EXPECT_EQ(present.passedTimeOut(start, CIMDateTime(c.timeout)), c.passed) << c.timeout;
  try {
    // A deadline in a later year does not return false: it throws with code 1, the code of the
    // difference method's year rule.
    present.passedTimeOut(start, CIMDateTime("20250101000000.000000+000"));
    ADD_FAILURE() << "no exception";
  } catch (const CIMException& e) {
    EXPECT_EQ(e.getErrCode(), 1u);
  }
}

TEST(CIMDateTime, ClockAndHostOffset) {
  cimtest::PinnedClock pinned(1294221600);  // 2011-01-05 10:00:00 UTC, a Wednesday
  // POSIX zone strings count westward, so "IST-5:30" lies ahead of UTC and gives +330 minutes,
  // while "EST5" gives -300.
  const struct {
    const char* zone;
    const char* text;
    int hour;
    char separator;
  } cases[] = {
      {"IST-5:30", "20110105153000.000000+330", 15, '+'},
      {"EST5", "20110105050000.000000-300", 5, '-'},
      {"UTC0", "20110105100000.000000+000", 10, '+'},
  };
  for (const auto& c : cases) {
    // Set before any CIMDateTime is built, because a default-constructed one already carries the
    // host's offset.
    cimtest::ZoneGuard zone(c.zone);
    CIMDateTime fresh;
    EXPECT_EQ(fresh.getDateTimeStruct().utcOffset, std::string(c.text).substr(21)) << c.zone;

    // Starts as an interval, so the final text shows that reading the clock replaces every field,
    // including the separator and the offset.
    CIMDateTime parsed("20000101000000.000000:000");
    const DateTime now = parsed.getCurrentDateTime();
    EXPECT_EQ(now.year, 2011);
    EXPECT_EQ(now.month, 1);
    EXPECT_EQ(now.day, 5);
    EXPECT_EQ(now.weekday, 3);
    EXPECT_EQ(now.hour, c.hour);
    EXPECT_EQ(now.microseconds, 0);
    EXPECT_EQ(now.separator, c.separator);
    EXPECT_EQ(parsed.toString(), c.text) << c.zone;

    CIMDateTime other;
    EXPECT_EQ(CommonFunctions::convertDT2String(other), c.text) << c.zone;
    // The object passed in reads as the returned text afterwards.
    EXPECT_EQ(other.toString(), c.text);
  }

  cimtest::ZoneGuard utc("UTC0");
  CIMDateTime clock;
  const uint64_t before = clock.getCurrentTime();
  _SysTime record{};
  KyvGetSystemTime(&record);
  // Converting a system time record must give the same count as asking for the current time; the
  // pinned clock keeps both reads at one instant.
  EXPECT_EQ(clock.getTimeinUSecs(record), before);
  pinned.clock().advanceMs(45 * 60 * 1000);
  EXPECT_EQ(clock.getCurrentTime() - before, 45 * kMinute);
}

TEST(CIMDateTime, MinutesSinceText) {
  cimtest::ZoneGuard utc("UTC0");
  // Expected values are whole minutes, rounded down: 11:10:00 minus 10:50:30 is 19 and a half,
  // hence 19. A text that lies ahead gives 0 even in a later year, where
  // CIMDateTime::calculateTimeDifference would throw.
  const struct {
    time_t present;
    const char* text;
    unsigned minutes;
  } cases[] = {
      {1717585800, "20240605105000.000000+000", 20},        // 2024-06-05 11:10 UTC
      {1717585800 + 45 * 60, "20240605105000.000000+000", 65},
      {1717585800 - 75 * 60, "20240605105000.000000+000", 0},  // 09:55: the text lies ahead
      {1717585800, "20240605105030.000000+000", 19},        // part minutes are not counted
      {1717546200, "20240604235000.000000+000", 20},        // 00:10 after midnight
      {1717546200, "20240603001000.000000+000", 2880},      // two days
      {1717546200, "20230605001000.000000+000", 366 * 1440},  // a year, 29 February 2024 included
      {1717585800 + 45 * 60, "20240605164000.000000+330", 45},  // another zone: 11:10 UTC
      {1717585800, "20250101000000.000000+000", 0},          // a later year
  };
  for (const auto& c : cases) {
    cimtest::PinnedClock pinned(c.present);
    EXPECT_EQ(CommonFunctions::calculateTimeDifference(c.text), c.minutes) << c.present << " " << c.text;
  }
  // A malformed text still throws; it is not turned into 0 like a future one.
  EXPECT_THROW(CommonFunctions::calculateTimeDifference("2024060510"), std::out_of_range);
  EXPECT_THROW(CommonFunctions::calculateTimeDifference(""), std::out_of_range);
}

TEST(DateAndTime, CarriesItsText) {
  DateAndTime empty;
  EXPECT_EQ(empty.getDateAndTimeStringValue(), "");
  DateAndTime value("20110304050607.000008+330");
  DateAndTime copy(value);
  // The text is stored without being parsed, so any string is accepted, and the earlier copy keeps
  // its own.
  value.setDateAndTimeStringValue("not checked");
  EXPECT_EQ(value.getDateAndTimeStringValue(), "not checked");
  EXPECT_EQ(copy.getDateAndTimeStringValue(), "20110304050607.000008+330");
}
