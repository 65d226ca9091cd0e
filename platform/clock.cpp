#include "platform/clock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "platform/folder_watch.h"

namespace platform {
namespace {

constexpr qint64 msecs_per_day = 86400000;

const QDate& epoch() {
    static const QDate day(1899, 12, 30);
    return day;
}

// The local day and second of a second of the system clock, as localtime_r gives them; the ticks ask for the
// time many times within one second.
struct LocalSecond {
    time_t utc = -1;
    unsigned zone = 0;  // zone_readings when it was worked out
    DateTime day = 0;
    qint64 msecs = 0;  // since the start of the day, at the start of the second
};

thread_local LocalSecond last_second;
// How many times the zone was looked at again: a new zone gives the same second another local time.
std::atomic<unsigned> zone_readings{0};

// localtime_r reads the zone once and then keeps its rules until tzset() looks again; Qt's local time looks
// at the zone file at every conversion.
class SystemClock : public Clock {
public:
    DateTime now() const override {
        timespec moment{};
        ::clock_gettime(CLOCK_REALTIME, &moment);
        const unsigned zone = zone_readings.load(std::memory_order_relaxed);
        if (moment.tv_sec != last_second.utc || zone != last_second.zone) {
            std::tm local{};
            ::localtime_r(&moment.tv_sec, &local);
            last_second = {moment.tv_sec, zone,
                           static_cast<DateTime>(epoch().daysTo(QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday))),
                           ((local.tm_hour * 60LL + local.tm_min) * 60 + local.tm_sec) * 1000};
        }
        const qint64 msecs = last_second.msecs + moment.tv_nsec / 1000000;
        return last_second.day + static_cast<DateTime>(msecs) / msecs_per_day;
    }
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

// glibc's tzset() looks at the zone file's status at every call. Without TZ the zone is the file
// /etc/localtime, which a change of zone replaces: its folder's watch tells when to look, and a quiet
// folder costs nothing. TZ is taken at every call, and at the first call after it went; tzset() then reads
// no file unless TZ changed.
void follow_time_zone() {
    static FolderWatch zone_folder("/etc", FolderWatch::Reading::when_event_loop_says);
    static bool zone_variable = false;
    const bool had_zone_variable = std::exchange(zone_variable, std::getenv("TZ") != nullptr);
    if (!zone_variable && !had_zone_variable && zone_folder.watching()) {
        const auto changes = zone_folder.changes();
        if (changes && std::find(changes->begin(), changes->end(), "localtime") == changes->end()) return;
    }
    ::tzset();
    ++zone_readings;
}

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
    return QDateTime(epoch().addDays(days), QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)), Qt::UTC);
}

DateTime make_date_time(int year, int month, int day, int hour, int minute, int second) {
    return to_date_time(QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC));
}

}  // namespace platform
