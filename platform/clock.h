#pragma once
// The clock seam. A date-time is the platform's date-time number: days since 1899-12-30 as the whole
// part and the time of day as the fraction, in local time: the face of the wall clock, with no zone.
#include <QDateTime>

namespace platform {

using DateTime = double;

class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() const = 0;
};

// A clock that tests set and move by hand.
class SettableClock : public Clock {
public:
    explicit SettableClock(DateTime start = 0) : now_(start) {}
    DateTime now() const override { return now_; }
    void set(DateTime value) { now_ = value; }
    void advance_seconds(double seconds) { now_ += seconds / 86400.0; }

private:
    DateTime now_;
};

// The current local date-time from the installed clock (the system clock unless a test installed one).
DateTime now();

// Installs a clock; nullptr brings back the system clock. The caller keeps the clock alive while installed.
void install_clock(const Clock* clock);

// The system clock keeps the local zone's rules as last looked at: a conversion reads no zone file. This
// looks at the zone again (the TZ variable, the zone file when it changed); the ticks call it.
void follow_time_zone();

// The date and time that a QDateTime shows, and back. A QDateTime made here is in UTC, with no zone to
// look up or to move a time that the local zone skips: it only carries the date and the time of day.
DateTime to_date_time(const QDateTime& moment);
QDateTime from_date_time(DateTime value);
DateTime make_date_time(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace platform
