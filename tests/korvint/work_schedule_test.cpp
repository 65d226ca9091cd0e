/*
 * Checks the weekly working hours, held as text lines with a weekday and its time intervals.
 * may_work_at, work_intervals and next_work_start read such lines for a given moment, while
 * check_day_text examines the text of one day and find_day and day_line find and build a line.
 * Reading is lenient and the check is strict: 25.00 is read as midnight but refused by the check.
 * A day without a line is open all day, which decides many of the expected results.
 */
#include <gtest/gtest.h>

#include <optional>

#include "korvint/date_time_text.h"
#include "korvint/work_schedule.h"
#include "tests/support/program_folder_fixture.h"
#include "tests/support/recording_dialogs.h"

using namespace korvint;
using testing_support::cp1251;

namespace {

// 2026-12-14 is a Monday.
platform::DateTime monday_at(int hour, int minute, int second = 0) {
    // The result counts days, with the time as a fraction: Monday noon is 46370.5, and adding 1
    // gives 46371.5, Tuesday noon. The tests reach other weekdays this way.
    return platform::make_date_time(2026, 12, 14, hour, minute, second);
}

}  // namespace

TEST(WorkSchedule, MayWorkAtTheTimesOfTheDay) {
    // Tuesday stands before Monday here, so a lookup by position instead of by the day's name
    // would fail.
    const TextList two_intervals{cp1251("<вт время=\"10.00-11.00\">"),
                                 cp1251("<пн время=\"08.00-13.00; 14.00-20.00\">")};
    // Both ends of an interval belong to it, to the second: 13:00:00 is still working time and
    // 13:00:01 is not. An interval across midnight such as 22.00-02.00 admits neither 23:00 nor
    // 01:00, whereas an empty time text restricts nothing.
    const struct {
        TextList schedule;
        platform::DateTime moment;
        bool may_work;
    } cases[] = {
        {two_intervals, monday_at(8, 0), true},
        {two_intervals, monday_at(7, 59, 59), false},
        {two_intervals, monday_at(13, 0), true},
        {two_intervals, monday_at(13, 0, 1), false},
        {two_intervals, monday_at(13, 30), false},
        {two_intervals, monday_at(14, 30), true},
        {two_intervals, monday_at(20, 0, 0), true},
        {two_intervals, monday_at(20, 0, 1), false},
        {two_intervals, monday_at(20, 0, 30), false},
        {two_intervals, monday_at(10, 30) + 1, true},  // Tuesday
        {two_intervals, monday_at(12, 0) + 1, false},
        {two_intervals, monday_at(3, 0) + 2, true},  // Wednesday has no line
        {{cp1251("<пн время=\"\">")}, monday_at(3, 0), true},
        {{cp1251("<пн время=\"22.00-02.00\">")}, monday_at(23, 0), false},
        {{cp1251("<пн время=\"22.00-02.00\">")}, monday_at(1, 0), false},
        {{cp1251("<ПН ВРЕМЯ=\"08.00-09.00\">")}, monday_at(8, 30), true},
        {{cp1251("<пн время=\"xx.00-09.00\">")}, monday_at(0, 0), true},  // text that is no time counts as midnight
        {{cp1251("<пн время=\"25.00-09.00\">")}, monday_at(0, 0), true},
        {{cp1251("<пн время=\"8 .  -09.00\">")}, monday_at(8, 0), true},
        {{cp1251("<пн время=\"8 .  -09.00\">")}, monday_at(7, 59), false},
        {{}, monday_at(3, 0), true},
    };
    int row = 0;
    for (const auto& c : cases) EXPECT_EQ(may_work_at(c.schedule, c.moment), c.may_work) << "row " << row++;
}

TEST(WorkSchedule, WorkIntervalsOfADay) {
    // Interval bounds are milliseconds from midnight, so 08.00 is 8 * 3600000 = 28800000 and the
    // end of the day is 24 * hour.
    constexpr std::int64_t hour = 3600000;
    // Turns the intervals into pairs, which compare and print without further help. The noon
    // passed in only picks the weekday: 09.00-10.00 is returned although it is already over by
    // then.
    const auto intervals = [](const TextList& schedule) {
        std::vector<std::pair<std::int64_t, std::int64_t>> found;
        for (const WorkInterval& interval : work_intervals(schedule, monday_at(12, 0))) found.emplace_back(interval.start, interval.end);
        return found;
    };
    using Found = std::vector<std::pair<std::int64_t, std::int64_t>>;
    EXPECT_EQ(intervals({cp1251("<пн время=\"08.00-13.00; 14.00-20.00\">")}), (Found{{8 * hour, 13 * hour}, {14 * hour, 20 * hour}}));
    EXPECT_EQ(intervals({}), (Found{{0, 24 * hour}})) << "no line: the whole day";
    EXPECT_EQ(intervals({cp1251("<пн время=\"22.00-02.00; 09.00-10.00\">")}), (Found{{9 * hour, 10 * hour}}))
        << "an interval that ends before it starts admits nothing";
}

TEST(WorkSchedule, DayTextCheck) {
    testing_support::RecordingDialogs dialogs;
    // An interval in which no digit has been filled in. The check drops it without a message,
    // wherever it stands among the others.
    const std::string empty = "  .  -  .  ";
    const struct {
        // The intervals expected are those accepted before the first error. With 09.00-24.00 in
        // second place only 08.00-20.00 is kept, and 10.00-11.00 after it is lost although it is
        // well formed.
        std::string text, intervals, message;
    } cases[] = {
        {"08.00-13.00; 14.00-20.00", "08.00-13.00; 14.00-20.00", ""},
        {"08.00-13.00; " + empty + "; 14.00-20.00", "08.00-13.00; 14.00-20.00", ""},
        {empty + "; " + empty, "", ""},
        {"", "", ""},
        {"8 .  -20.00", "8 .  -20.00", ""},
        {"25.00-20.00", "", cp1251("\"25.00\" - неверно записаны часы!")},
        {"24.60-20.00", "", cp1251("\"24.60\" - неверно записаны часы и минуты!")},
        {"08.75-20.00", "", cp1251("\"08.75\" - неверно записаны минуты!")},
        {"08.00-20.00; 09.00-24.00; 10.00-11.00", "08.00-20.00", cp1251("\"24.00\" - неверно записаны часы!")},
        {"  .  -25.00", "", ""},  // an empty start: the end is not checked
        {" 8.  -20.00", " 8.  -20.00", ""},
    };
    for (const auto& c : cases) {
        const DayCheck check = check_day_text(c.text);
        EXPECT_EQ(check.intervals, c.intervals) << c.text;
        EXPECT_EQ(check.message, c.message) << c.text;
    }
    // The check hands its message back in the result and shows no dialog itself; that is left to
    // the caller.
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(WorkSchedule, DayLinesAreFoundWithoutLetterCase) {
    // Two lines name the same day, and the first one wins. It is written in capitals, so an exact
    // comparison would find index 2 instead of 1.
    const TextList schedule{"other", cp1251("<ПТ время=\"08.00-09.00\">"), cp1251("<пт время=\"10.00-11.00\">")};
    const DayLine friday = find_day(schedule, cp1251("пт"));
    EXPECT_EQ(friday.index, 1);
    EXPECT_EQ(friday.intervals, "08.00-09.00");
    EXPECT_EQ(find_day(schedule, cp1251("сб")).index, -1);
    // An empty text still makes a line, and such a line leaves the day unrestricted, as an absent
    // line does.
    EXPECT_EQ(day_line(cp1251("сб"), ""), cp1251("<сб время=\"\">"));
}

// Where music that the schedule holds begins again: at once inside working hours, else at the earliest
// start ahead, today or on a later day; never when no day has a working hour.
TEST(WorkSchedule, NextWorkStart) {
    // Monday's intervals are out of order, so the earliest start has to be searched for and not
    // taken from the first interval. Tuesday's only interval admits nothing, so from Monday
    // 20:00:01 the search passes over it and ends on Wednesday at 09:30.
    const TextList hours{cp1251("<пн время=\"14.00-20.00; 08.00-13.00\">"), cp1251("<вт время=\"22.00-02.00\">"),
                         cp1251("<ср время=\"09.30-18.00\">")};
    // All seven days need a line here, because a day left out would be open from midnight and give
    // a start.
    const TextList no_hours{cp1251("<пн время=\"22.00-02.00\">"), cp1251("<вт время=\"22.00-02.00\">"),
                            cp1251("<ср время=\"22.00-02.00\">"), cp1251("<чт время=\"22.00-02.00\">"),
                            cp1251("<пт время=\"22.00-02.00\">"), cp1251("<сб время=\"22.00-02.00\">"),
                            cp1251("<вс время=\"22.00-02.00\">")};
    // From Monday 10:00 the next start is Monday 08:00 a week later, so the search has to reach
    // seven days ahead and look at the starting weekday a second time.
    const TextList only_monday{cp1251("<пн время=\"08.00-09.00\">"), cp1251("<вт время=\"22.00-02.00\">"),
                               cp1251("<ср время=\"22.00-02.00\">"), cp1251("<чт время=\"22.00-02.00\">"),
                               cp1251("<пт время=\"22.00-02.00\">"), cp1251("<сб время=\"22.00-02.00\">"),
                               cp1251("<вс время=\"22.00-02.00\">")};
    const struct {
        const char* name;
        TextList schedule;
        platform::DateTime from;
        std::optional<platform::DateTime> start;
    } cases[] = {
        {"inside the hours", hours, monday_at(8, 30), monday_at(8, 30)},
        {"before the first interval", hours, monday_at(6, 0), monday_at(8, 0)},
        {"in the break, intervals out of order", hours, monday_at(13, 30), monday_at(14, 0)},
        {"a second after the end", hours, monday_at(20, 0, 1), monday_at(9, 30) + 2},
        {"a day without a line", hours, monday_at(19, 0) + 2, monday_at(0, 0) + 3},
        {"no schedule", {}, monday_at(3, 0), monday_at(3, 0)},
        {"no working hour on any day", no_hours, monday_at(12, 0), std::nullopt},
        {"the same weekday a week later", only_monday, monday_at(10, 0), monday_at(8, 0) + 7},
    };
    for (const auto& c : cases) {
        const std::optional<platform::DateTime> start = next_work_start(c.schedule, c.from);
        // Stops the test on a mismatch, so the expected start is not read below when it is empty.
        ASSERT_EQ(start.has_value(), c.start.has_value()) << c.name;
        if (start) {
            // Compared as text because the moments are floating-point day counts, and two ways of
            // adding up the same moment can differ in the last bit.
            EXPECT_EQ(stamp_text(*start), stamp_text(*c.start)) << c.name;
        }
    }
}
