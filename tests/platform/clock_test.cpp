#include <gtest/gtest.h>

#include "platform/clock.h"

using namespace platform;

TEST(Clock, DateTimeIsDaysSinceTheEpochWithTimeAsFraction) {
    EXPECT_DOUBLE_EQ(make_date_time(1899, 12, 30), 0.0);
    EXPECT_DOUBLE_EQ(make_date_time(2026, 12, 15, 12), 46371.5);
    EXPECT_DOUBLE_EQ(make_date_time(2026, 12, 15, 18), 46371.75);
    const QDateTime back = from_date_time(46371.75);
    EXPECT_EQ(back.date(), QDate(2026, 12, 15));
    EXPECT_EQ(back.time(), QTime(18, 0));
}

TEST(Clock, AMomentJustBelowASecondKeepsThatSecond) {
    const DateTime below_by_float_error = make_date_time(2026, 12, 15, 10, 0, 5) - 1e-11;
    EXPECT_EQ(from_date_time(below_by_float_error).time(), QTime(10, 0, 5));
    const DateTime almost = make_date_time(2026, 12, 15, 23, 59, 59) + 0.9994 / 86400.0;
    EXPECT_EQ(from_date_time(almost).time(), QTime(23, 59, 59, 999));
    const DateTime rounded_up = make_date_time(2026, 12, 15, 23, 59, 59) + 0.9999 / 86400.0;
    EXPECT_EQ(from_date_time(rounded_up), QDateTime(QDate(2026, 12, 16), QTime(0, 0)));
}

TEST(Clock, InstalledClockReplacesTheSystemClock) {
    SettableClock clock(make_date_time(2026, 1, 1, 8));
    install_clock(&clock);
    clock.advance_seconds(90);
    EXPECT_EQ(from_date_time(now()).time(), QTime(8, 1, 30));
    install_clock(nullptr);
    EXPECT_NEAR(now(), to_date_time(QDateTime::currentDateTime()), 1.0 / 86400);
}
