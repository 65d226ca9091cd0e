#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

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
    EXPECT_EQ(from_date_time(rounded_up), QDateTime(QDate(2026, 12, 16), QTime(0, 0), Qt::UTC));
}

TEST(Clock, InstalledClockReplacesTheSystemClock) {
    SettableClock clock(make_date_time(2026, 1, 1, 8));
    install_clock(&clock);
    clock.advance_seconds(90);
    EXPECT_EQ(from_date_time(now()).time(), QTime(8, 1, 30));
    install_clock(nullptr);
    EXPECT_NEAR(now(), to_date_time(QDateTime::currentDateTime()), 1.0 / 86400);
}

// The system clock keeps the zone's rules between two looks at the zone: a conversion does not read the
// zone file again (which a look at every conversion did, hundreds of times a second), and a changed zone is
// taken at the next look.
TEST(Clock, ZoneIsTakenAtTheNextLookAndNotAtEveryConversion) {
    const char* before = std::getenv("TZ");
    const std::string kept = before ? before : "";
    const auto hours_ahead_of_utc = [] {
        const double wall = now();
        const double utc = to_date_time(QDateTime::currentDateTimeUtc());
        return std::lround((wall - utc) * 24);
    };
    setenv("TZ", "UTC0", 1);
    follow_time_zone();
    EXPECT_EQ(hours_ahead_of_utc(), 0);
    setenv("TZ", "<+05>-5", 1);
    EXPECT_EQ(hours_ahead_of_utc(), 0);
    follow_time_zone();
    EXPECT_EQ(hours_ahead_of_utc(), 5);
    if (before) setenv("TZ", kept.c_str(), 1); else unsetenv("TZ");
    follow_time_zone();
}
