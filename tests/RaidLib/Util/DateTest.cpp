/*
 * Checks a calendar date class: how its constructors clamp parts, how its setters reject values,
 * and how dates compare and print. The fixture installs a manual clock around each test, and a
 * part that a constructor is not given comes from that clock, so the expected numbers stay fixed.
 * Most part-by-part checks go through one helper, whose label names the failing case.
 */
#include "RaidLib/Util/Date.h"

#include <gtest/gtest.h>

#include "RaidLib/Util/SystemClock.h"

using namespace STORLIB_NS;

namespace {

// Runs under TZ=UTC with the clock standing at 2023-11-14 22:13:20.
class DateTest : public ::testing::Test {
 protected:
  void SetUp() override { setSystemClock(&clock_); }
  // The clock was installed by address, so the pointer is withdrawn before clock_ is destroyed
  // with the fixture.
  void TearDown() override { setSystemClock(nullptr); }
  ManualClock clock_{1700000000};
};

// Months count from 0 and years from 1900, so {10, 14, 123, ...} is 14 November 2023.
struct Parts {
  int month, day, year, hour, minutes, seconds;
};

void expectParts(const Date& d, const Parts& p, const char* what) {
  EXPECT_EQ(d.getMonth(), p.month) << what;
  EXPECT_EQ(d.getDay(), p.day) << what;
  EXPECT_EQ(d.getYear(), p.year) << what;
  EXPECT_EQ(d.getHour(), p.hour) << what;
  EXPECT_EQ(d.getMinutes(), p.minutes) << what;
  EXPECT_EQ(d.getSeconds(), p.seconds) << what;
}


TEST_F(DateTest, ConstructorsClampTheirParts) {
  struct Case {
    const char* what;
    Date date;
    Parts expected;
  } cases[] = {
      {"now", Date(), {10, 14, 123, 22, 13, 20}},
      {"3-part month 12 becomes January", Date(12, 15, 110), {0, 15, 110, 22, 13, 20}},
      {"6-part month 12 becomes December", Date(12, 15, 110, 10, 20, 30), {11, 15, 110, 10, 20, 30}},
      {"day 0 and year 50", Date(1, 0, 50), {1, 1, 70, 22, 13, 20}},
      {"day 32 becomes 31", Date(2, 32, 100), {2, 31, 100, 22, 13, 20}},  // 31 March 2000
      {"time parts clamp", Date(0, 31, 120, 25, 61, 75), {0, 31, 120, 23, 59, 59}},
  };
  for (const Case& c : cases) expectParts(c.date, c.expected, c.what);
  EXPECT_EQ(Date(0, 31, 120, 25, 61, 75).getTime(), 1580515199);  // 2020-01-31 23:59:59
  EXPECT_EQ(Date().getTime(), 1700000000);
}

TEST_F(DateTest, SettersIgnoreOutOfRangeValuesAndNormalise) {
  Date d(3, 15, 120, 12, 0, 0);  // 15 April 2020, 12:00:00
  const Parts april{3, 15, 120, 12, 0, 0};
  struct Ignored {
    const char* what;
    void (Date::*set)(unsigned int);
    unsigned int value;
  } ignored[] = {
      {"month 12", &Date::setMonth, 12}, {"hour 24", &Date::setHour, 24},     {"day 0", &Date::setDay, 0},
      {"day 32", &Date::setDay, 32},     {"year 69", &Date::setYear, 69},     {"minutes 60", &Date::setMinutes, 60},
      {"seconds 60", &Date::setSeconds, 60},
  };
  for (const Ignored& i : ignored) {
    (d.*i.set)(i.value);
    expectParts(d, april, i.what);
  }
  // Only positive times are accepted: 0 and -5 leave the date alone, while 1 is taken further
  // down.
  d.setTime(0);
  d.setTime(-5);
  expectParts(d, april, "setTime 0 and below");

  d.setDay(31);  // April has 30 days
  expectParts(d, {4, 1, 120, 12, 0, 0}, "31 April is 1 May");
  // From 1 May 2020 12:00:00 these calls walk to 1 January 1970. The time value is already 0 after
  // setHour(0), and setSeconds(59) must still work from there.
  d.setYear(70);
  d.setMonth(0);
  d.setDay(1);
  d.setHour(0);
  d.setMinutes(0);
  d.setSeconds(59);
  EXPECT_EQ(d.getTime(), 59);

  d.setTime(1);
  expectParts(d, {0, 1, 70, 0, 0, 1}, "setTime 1");
  EXPECT_EQ(d.toString(), "Thu Jan  1 00:00:01 1970\n");
}

TEST_F(DateTest, ComparesByTimeValue) {
  Date a(5, 1, 121, 8, 0, 0);
  Date b(5, 1, 121, 8, 0, 0);
  Date later(5, 1, 121, 8, 0, 1);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a != b);
  EXPECT_FALSE(a.before(b));
  EXPECT_FALSE(a.after(b));
  EXPECT_TRUE(a.before(later));
  EXPECT_TRUE(later.after(a));
  EXPECT_TRUE(a != later);

  Date copy(later);
  EXPECT_TRUE(copy == later);
  a = later;
  expectParts(a, {5, 1, 121, 8, 0, 1}, "assigned");

  // Moves the clock one minute on, from 22:13:20 to 22:14:20. The default constructor reads the
  // clock when it runs, so refreshed must be built after this call.
  clock_.advanceMs(60000);
  Date refreshed;
  EXPECT_TRUE(refreshed.after(Date(10, 14, 123, 22, 13, 20)));
  EXPECT_EQ(refreshed.toString(), "Tue Nov 14 22:14:20 2023\n");
}

}  // namespace
