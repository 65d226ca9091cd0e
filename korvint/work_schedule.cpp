/*
 * Reads and checks the weekly working hours and answers whether, or from when, work is allowed.
 * Typed text goes through check_day_text and day_line; stored lines go from find_day through
 * work_intervals, which may_work_at and next_work_start both build on. Intervals are cut out by
 * fixed character positions, so the widths below must agree with the written form "hh.mm-hh.mm; ".
 * No state is kept between calls: the schedule is searched again for each day asked about.
 */
#include "korvint/work_schedule.h"

#include <algorithm>
#include <cmath>

#include "korvint/conversions.h"
#include "korvint/date_time_text.h"
#include "korvint/text_helpers.h"
#include "platform/cp1251.h"

namespace korvint {
namespace {

using platform::lower_cp1251;

constexpr size_t interval_length = 11;
constexpr size_t interval_step = 13;  // an interval and the "; " after it
constexpr size_t time_length = 5;
constexpr size_t end_time_offset = 6;
constexpr std::int64_t whole_day_ms = 86400000;
constexpr int days_in_week = 7;

// Three outcomes: valid; not valid with a message, a faulty time; not valid without one, a blank
// that the caller skips.
struct TimeCheck {
    bool valid = false;
    std::string message;
};

// A time "hh.mm" as typed: four or more blanks mean nothing was typed (not valid, no message).
TimeCheck check_time(const std::string& time) {
    if (std::count(time.begin(), time.end(), ' ') >= 4) return {};
    const std::int64_t hours = safe_int(time.substr(0, 2));
    // The length test is needed because substr throws when its start lies beyond the end of the
    // text.
    const std::int64_t minutes = safe_int(time.size() > 3 ? time.substr(3, 2) : "");
    static const std::string hours_wrong = platform::cp1251("\"%s\" - неверно записаны часы");
    static const std::string and_minutes = platform::cp1251(" и минуты");
    static const std::string minutes_wrong = platform::cp1251("\"%s\" - неверно записаны минуты");
    std::string message;
    if (hours > 23) {
        // "25.70" gets the hours message with the minutes added, "08.70" the minutes message
        // alone.
        message = fill_template(hours_wrong, {time}) + (minutes > 59 ? and_minutes : "");
    } else if (minutes > 59) {
        message = fill_template(minutes_wrong, {time});
    }
    if (message.empty()) return {true, {}};
    return {false, message + "!"};
}

// Milliseconds since midnight of "hh.mm"; midnight when the hour or the minute is out of range.
std::int64_t time_of_day_ms(const std::string& time) {
    const std::int64_t hours = safe_int(time.substr(0, 2));
    const std::int64_t minutes = safe_int(time.size() > 3 ? time.substr(3, 2) : "");
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return 0;
    // "08.30" gives (8 * 60 + 30) * 60000 = 30600000. The latest time that can be written is
    // "23.59", 86340000, as hour 24 is out of range.
    return (hours * 60 + minutes) * 60000;
}

std::string part(const std::string& text, size_t start, size_t length) {
    return start < text.size() ? text.substr(start, length) : "";
}

}  // namespace

DayLine find_day(const TextList& schedule, const std::string& tag) {
    static const std::string attribute = platform::cp1251("время");
    return find_day(schedule, tag, attribute);
}

DayLine find_day(const TextList& schedule, const std::string& tag, const std::string& attribute) {
    const std::string opening = "<" + lower_cp1251(tag);
    for (size_t i = 0; i < schedule.size(); ++i) {
        const std::string line = lower_cp1251(schedule[i]);
        // The value is cut from the lower-cased line, so it comes back in small letters. The first
        // matching line wins, even when its value is empty.
        if (line.rfind(opening, 0) == 0) return {static_cast<int>(i), tag_attribute(line, lower_cp1251(tag), attribute)};
    }
    return {};
}

std::string day_line(const std::string& tag, const std::string& intervals) {
    static const std::string pattern = platform::cp1251("<%s время=\"%s\">");
    return fill_template(pattern, {tag, intervals});
}

DayCheck check_day_text(const std::string& text_in) {
    DayCheck result;
    std::string text = text_in;
    while (!text.empty()) {
        const std::string interval = text.substr(0, interval_length);
        TimeCheck check = check_time(part(interval, 0, time_length));
        // The end is looked at only after a valid start, so an interval with a blank start is
        // skipped whatever its end holds.
        if (check.valid) check = check_time(part(interval, end_time_offset, time_length));
        if (!check.message.empty()) {
            // Intervals accepted before the faulty one stay in the result, so a caller has to look
            // at the message first.
            result.message = check.message;
            return result;
        }
        if (check.valid) result.intervals += (result.intervals.empty() ? "" : "; ") + interval;
        // "08.00-13.00; 14.00-20.00" loses 13 characters and leaves "14.00-20.00"; the last erase
        // stops at the end of the text.
        text.erase(0, interval_step);
    }
    return result;
}

std::vector<WorkInterval> work_intervals(const TextList& schedule, platform::DateTime day) {
    std::string intervals = find_day(schedule, weekday_tag(day)).intervals;
    // Only an empty text means the whole day. When intervals are written but all are dropped
    // below, the list comes back empty and the day has no working hours.
    if (intervals.empty()) return {{0, whole_day_ms}};
    std::vector<WorkInterval> found;
    for (; !intervals.empty(); intervals.erase(0, std::min(interval_step, intervals.size()))) {
        const WorkInterval interval{time_of_day_ms(part(intervals, 0, time_length)),
                                    time_of_day_ms(part(intervals, end_time_offset, time_length))};
        if (interval.start <= interval.end) found.push_back(interval);
    }
    return found;
}

bool may_work_at(const TextList& schedule, platform::DateTime moment) {
    // The conversion rounds to the millisecond, so 08.00, a third of a day that a double cannot
    // hold exactly, still meets its bound.
    const std::int64_t now_ms = platform::from_date_time(moment).time().msecsSinceStartOfDay();
    const auto intervals = work_intervals(schedule, moment);
    return std::any_of(intervals.begin(), intervals.end(),
                       [now_ms](const WorkInterval& interval) { return interval.start <= now_ms && now_ms <= interval.end; });
}

std::optional<platform::DateTime> next_work_start(const TextList& schedule, platform::DateTime from) {
    if (may_work_at(schedule, from)) return from;
    const platform::DateTime today = std::floor(from);
    // Today's later intervals first, then the following days; a week on, today's weekday comes again.
    for (int day = 0; day <= days_in_week; ++day) {
        std::optional<platform::DateTime> earliest;
        for (const WorkInterval& interval : work_intervals(schedule, today + day)) {
            // With "08.00-13.00; 14.00-20.00" and `from` at 13.30, the start at 08.00 is already
            // past, and 14.00 gives today + 50400000 / 86400000.
            const platform::DateTime start = today + day + static_cast<double>(interval.start) / whole_day_ms;
            // The file may list intervals in any order, so the smallest start ahead is kept rather
            // than the first one found.
            if (start > from && (!earliest || start < *earliest)) earliest = start;
        }
        if (earliest) return earliest;
    }
    return std::nullopt;
}

}  // namespace korvint
