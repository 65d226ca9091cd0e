#pragma once
// Working hours per weekday, kept in "График работы.txt" as one line a day:
//   <пн время="08.00-13.00; 14.00-20.00">
// Up to six intervals hh.mm-hh.mm joined by "; "; no line or no intervals means the whole day.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvint/text_list.h"
#include "platform/clock.h"

namespace korvint {

struct DayLine {
    int index = -1;          // the day's line, -1 when the file has none
    std::string intervals;   // its intervals text, empty when none
};

// The first line whose lower-cased text begins with "<" + tag, and its "время" value.
DayLine find_day(const TextList& schedule, const std::string& tag);
// The same with the value of another attribute (a schedule of another kind in the same form).
DayLine find_day(const TextList& schedule, const std::string& tag, const std::string& attribute);

// "<tag время="intervals">"
std::string day_line(const std::string& tag, const std::string& intervals);

struct DayCheck {
    std::string intervals;  // the valid intervals, joined by "; "
    std::string message;    // the first faulty time's message, empty when none was found
};

// Checks the text of a day's field (intervals of 11 characters, 13 apart, blanks where nothing was typed).
// Empty intervals are skipped; the check stops at the first faulty time.
DayCheck check_day_text(const std::string& text);

// A stretch of working hours in milliseconds since midnight, both bounds included.
struct WorkInterval {
    std::int64_t start = 0;
    std::int64_t end = 0;
};

// The working hours of the day's weekday in the order the file gives them; the whole day (0 to 24:00) when
// it names none. An interval whose end lies before its start is left out: it never admits a moment.
std::vector<WorkInterval> work_intervals(const TextList& schedule, platform::DateTime day);

// Whether the moment lies in its weekday's working hours; bounds are inclusive to the millisecond.
bool may_work_at(const TextList& schedule, platform::DateTime moment);

// The first moment from `from` on that lies in working hours: `from` itself inside them, else the earliest
// start of an interval ahead within a week. None when no day of the week has a working hour.
std::optional<platform::DateTime> next_work_start(const TextList& schedule, platform::DateTime from);

}  // namespace korvint
