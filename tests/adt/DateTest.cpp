#include "adt/adt_date.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdlib>

using namespace adt;

TEST(Date, DayNumbersFollowTheGregorianCalendar)
{
    EXPECT_EQ(Date(1900, 1, 1).value, 2);
    EXPECT_EQ(Date(1899, 12, 30).value, 0);
    EXPECT_EQ(Date(1970, 1, 1).value, 25569);
    EXPECT_EQ(Date(2000, 3, 1).value, 36586);
    EXPECT_EQ(Date(1900, 3, 1).value, 61);
    EXPECT_EQ(Date(1, 1, 1).value, -693593);
    Date d;
    d.Set(1, 3, 2000); // day first
    EXPECT_EQ(d.value, 36586);
    EXPECT_EQ(Date(1900, 1, 1).DayOfWeek(), 1);
    EXPECT_EQ(Date(0).DayOfWeek(), 6);
    EXPECT_EQ(Date(-1).DayOfWeek(), 5);
}

TEST(Date, DecodesEveryDayBack)
{
    // Every day of four centuries round-trips, 29 February included.
    for (int n = -2000; n < 146097; n += 1) {
        TimeInfo ti;
        Date(n).Decode(&ti);
        ASSERT_TRUE(ValidDate(ti.day, ti.month, ti.year)) << n;
        ASSERT_EQ(Date(ti.year, ti.month, ti.day).value, n);
    }
    TimeInfo ti;
    Date(-693593).Decode(&ti);
    EXPECT_EQ(ti.year, 1);
    EXPECT_EQ(ti.month, 1);
    EXPECT_EQ(ti.day, 1);
    Date(-693594).Decode(&ti);
    EXPECT_EQ(ti.year, 0);
    EXPECT_EQ(ti.day, 0);
    EXPECT_EQ(Date(-693594).Year(), 0);

    // Day numbers from outside may lie at the ends of the range: they decode without overflow.
    for (int n : {INT_MAX, INT_MAX - 1, INT_MIN}) {
        Date(n).Decode(&ti);
        EXPECT_TRUE(n < 0 ? ti.year == 0 : ValidDate(ti.day, ti.month, ti.year)) << n;
        EXPECT_GE(Date(n).DayOfWeek(), 1);
        EXPECT_LE(Date(n).DayOfWeek(), 7);
    }
    EXPECT_EQ(Date(INT_MAX).Year(), 5881510);
    Date far(5000000, 7, 15);
    EXPECT_EQ(far.Year(), 5000000);
    EXPECT_EQ(far.Day(), 15);
    DateTime(2147483000.25).Decode(&ti);
    EXPECT_EQ(ti.hour, 6);
}

TEST(Date, DateTimeFractionsRoundToMilliseconds)
{
    TimeInfo ti;
    DateTime(45000.999999999).Decode(&ti);
    EXPECT_EQ(Date(ti).value, 45001);
    EXPECT_EQ(ti.hour + ti.min + ti.sec + ti.msec, 0);
    EXPECT_EQ(DateTime(45000.999999999).DateOf().value, 45001);

    DateTime(45000.75).Decode(&ti);
    EXPECT_EQ(ti.hour, 18);
    EXPECT_EQ(ti.min, 0);

    DateTime(-1.25).Decode(&ti);
    EXPECT_EQ(ti.year, 1899);
    EXPECT_EQ(ti.month, 12);
    EXPECT_EQ(ti.day, 29);
    EXPECT_EQ(ti.hour, 6);
    TimeInfo back = ti;
    EXPECT_DOUBLE_EQ(CreateDateTime(back), -1.25);

    DateTime(36585.5).Decode(&ti);
    EXPECT_EQ(ti.month * 100 + ti.day, 229);
    DateTime(1e300).Decode(&ti);
    EXPECT_EQ(ti.year + ti.month + ti.day + ti.hour, 0);
    EXPECT_EQ(DateTime(NAN).DateOf().value, 0);

    tm rec;
    DateTime(25569.5).Decode(&rec);
    EXPECT_EQ(rec.tm_year, 70);
    EXPECT_EQ(rec.tm_hour, 12);
    EXPECT_EQ(DateTime(rec).value, 25569.5);
}

TEST(Date, CalendarRulesAndNames)
{
    EXPECT_EQ(DaysInMonth(2, 1900), 28);
    EXPECT_EQ(DaysInMonth(2, 2000), 29);
    EXPECT_EQ(DaysInMonth(13, 2000), 0);
    EXPECT_FALSE(ValidDate(29, 2, 2023));
    EXPECT_TRUE(ValidDate(29, 2, 2024));
    EXPECT_STREQ(MonthName(0), "");
    EXPECT_STREQ(MonthName(13), "");
    EXPECT_STREQ(MonthName(5), "Май");
}

TEST(Date, FileTimesAndUnixTimes)
{
    EXPECT_EQ(DateTime::windowsFileEpochTimestampToUnixTimestamp(116444736000000000ul), 0);
    EXPECT_EQ(DateTime::unixTimestampToWindowsFileEpochTimestamp(1), 116444736010000000ull);
    EXPECT_EQ(DateTime(25570.5).asUnixTimestamp(false), 86400 + 43200);
    EXPECT_EQ(DateTime(25569.0).asWindowsFileEpochTimestamp(false), 116444736000000000ull);
}

TEST(Date, CurrentTimeComesFromTheClockSource)
{
    static const ClockSource fixed{nullptr, [] { return int64_t(86400000) * 3 + 3600000; }};
    setenv("TZ", "UTC", 1);
    tzset();
    SetClockSource(&fixed);
    DateTime now = CurrentDateTime();
    SetClockSource(nullptr);
    EXPECT_DOUBLE_EQ(now.value, 25569 + 3 + 1.0 / 24);
    EXPECT_EQ(TimeZoneDeltaSeconds(), 0);
}
