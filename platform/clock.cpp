#include "platform/clock.h"

#include <cmath>

namespace platform {
namespace {

constexpr qint64 msecs_per_day = 86400000;

const QDate& epoch() {
    static const QDate day(1899, 12, 30);
    return day;
}

class SystemClock : public Clock {
public:
    DateTime now() const override { return to_date_time(QDateTime::currentDateTime()); }
};

const Clock& system_clock() {
    static const SystemClock clock;
    return clock;
}

const Clock*& installed_clock() {
    static const Clock* clock = &system_clock();
    return clock;
}

}  // namespace

DateTime now() { return installed_clock()->now(); }

void install_clock(const Clock* clock) { installed_clock() = clock ? clock : &system_clock(); }

DateTime to_date_time(const QDateTime& moment) {
    const DateTime days = static_cast<DateTime>(epoch().daysTo(moment.date()));
    return days + static_cast<DateTime>(moment.time().msecsSinceStartOfDay()) / msecs_per_day;
}

QDateTime from_date_time(DateTime value) {
    // Rounded to the millisecond so that a time just below a whole second does not lose that second.
    const auto total = static_cast<qint64>(std::llround(value * msecs_per_day));
    qint64 days = total / msecs_per_day;
    qint64 msecs = total % msecs_per_day;
    if (msecs < 0) {
        msecs += msecs_per_day;
        --days;
    }
    return QDateTime(epoch().addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

DateTime make_date_time(int year, int month, int day, int hour, int minute, int second) {
    return to_date_time(QDateTime(QDate(year, month, day), QTime(hour, minute, second)));
}

}  // namespace platform
