// The schedule file and the tag-attribute reader: an attribute's value is a piece of the line; a day's
// intervals written into its line read back; the intervals a check keeps pass the check again unchanged;
// any file answers whether the program may work at any moment of a week, and when work begins again.
#include <algorithm>

#include "fuzz/fuzz_target.h"
#include "korvint/date_time_text.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "korvint/work_schedule.h"
#include "platform/cp1251.h"

namespace {

// Monday 1 January 2024, midnight.
constexpr double a_monday = 45292;

std::string blanks_for_tabs(std::string text) {
    std::replace(text.begin(), text.end(), '\t', ' ');
    return text;
}

void check_attribute(const std::string& line, const std::string& tag, const std::string& attribute) {
    const std::string value = korvint::tag_attribute(line, tag, attribute);
    fuzz::require(blanks_for_tabs(line).find(value) != std::string::npos, "an attribute is a piece of its line");
}

void check_day(const korvint::TextList& schedule, const std::string& tag) {
    const korvint::DayLine day = korvint::find_day(schedule, tag);
    fuzz::require(day.index < static_cast<int>(schedule.size()), "a day's line is in the file");
    const korvint::DayCheck check = korvint::check_day_text(day.intervals);
    const korvint::DayCheck again = korvint::check_day_text(check.intervals);
    fuzz::require(again.intervals == check.intervals && again.message.empty(), "kept intervals pass again");
    if (check.intervals.find('"') == std::string::npos) {
        const korvint::DayLine written = korvint::find_day({korvint::day_line(tag, check.intervals)}, tag);
        fuzz::require(written.index == 0 && written.intervals == platform::lower_cp1251(blanks_for_tabs(check.intervals)),
                      "a day's intervals read back");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::silence_dialogs();
    const auto [words, file] = fuzz::two_texts(data, size);
    const korvint::TextList schedule = korvint::split_lines(file);
    const std::string tag = korvint::field_of(words, 1, ' ');
    const std::string attribute = korvint::field_of(words, 2, ' ');
    for (const std::string& line : schedule) check_attribute(line, tag, attribute);
    for (const std::string& weekday : korvint::weekday_tags()) check_day(schedule, weekday);
    // Every hour of a week, and the last millisecond of each day.
    bool works = false;
    for (int hour = 0; hour < 7 * 24; ++hour) works = korvint::may_work_at(schedule, a_monday + hour / 24.0) || works;
    for (int day = 1; day <= 7; ++day) korvint::may_work_at(schedule, a_monday + day - 1.0 / 86400000);
    // Music that the schedule holds begins again inside work hours, never before it was held; a week
    // with an hour of work always has such a moment.
    for (int hour = 0; hour < 7 * 24; hour += 5) {
        const double from = a_monday + hour / 24.0 + 1.0 / 86400;
        const auto start = korvint::next_work_start(schedule, from);
        fuzz::require(!start || (*start >= from && korvint::may_work_at(schedule, *start)), "work begins inside work hours");
        fuzz::require(start || !works, "a week with work hours has a next start");
    }
    return 0;
}
