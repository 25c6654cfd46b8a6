#include "adt/adt_date.h"

#include <gtest/gtest.h>

using adt::Date;
using adt::DateTime;
using adt::TimeInfo;

TEST(Date, DayNumbers)
{
    EXPECT_EQ(Date(1900, 1, 1).value, 2);
    EXPECT_EQ(Date(1899, 12, 30).value, 0);
    EXPECT_EQ(Date(1970, 1, 1).value, 25569);
    EXPECT_EQ(Date(2000, 3, 1).value, 36586);
    EXPECT_EQ(Date(1900, 3, 1).value, 61);
    EXPECT_EQ(adt::DaysInMonth(2, 1900), 28);
    EXPECT_EQ(adt::DaysInMonth(2, 2000), 29);
    EXPECT_EQ(adt::DaysInMonth(13, 2000), 0);
}

TEST(Date, Decoding)
{
    struct Case {
        double value;
        int year, month, day, hour, min, sec, msec;
    } cases[] = {
        {-693593, 1, 1, 1, 0, 0, 0, 0},
        {-693594, 0, 0, 0, 0, 0, 0, 0},
        {45000.999999999, 2023, 3, 16, 0, 0, 0, 0},
        {45000.75, 2023, 3, 15, 18, 0, 0, 0},
        {-1.25, 1899, 12, 29, 6, 0, 0, 0},
        {36585.5, 2000, 2, 29, 12, 0, 0, 0},
        {1e300, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        TimeInfo ti;
        DateTime(c.value).Decode(&ti);
        EXPECT_EQ(ti.year, c.year) << c.value;
        EXPECT_EQ(ti.month, c.month) << c.value;
        EXPECT_EQ(ti.day, c.day) << c.value;
        EXPECT_EQ(ti.hour, c.hour) << c.value;
        EXPECT_EQ(ti.min, c.min) << c.value;
        EXPECT_EQ(ti.sec, c.sec) << c.value;
        EXPECT_EQ(ti.msec, c.msec) << c.value;
    }
    EXPECT_EQ(DateTime(45000.999999999).DateOf().value, 45001);

    // Every day of four centuries survives the round trip.
    for (int n = 0; n < 146097; ++n) {
        TimeInfo ti;
        Date(n).Decode(&ti);
        ASSERT_EQ(adt::CreateDate(ti), n);
    }
}
