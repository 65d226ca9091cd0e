#pragma once
// The clock seam. A date-time is the platform's date-time number: days since 1899-12-30 as the whole
// part and the time of day as the fraction, in local time.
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

DateTime to_date_time(const QDateTime& moment);
QDateTime from_date_time(DateTime value);
DateTime make_date_time(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace platform
