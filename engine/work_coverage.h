#pragma once
// The work report "Отчет о работе.csv" in the program folder, in the play report's CSV form: one line for
// each past day, exactly once, from the first day of the play reports on, telling the owners how well
// music covered the working hours: the day's work minutes by the schedule, the minutes music sounded
// inside them, their ratio, and the longest silence inside work hours with its start. The schedule is
// the one in force when the line is written.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/engine.h"
#include "korvint/csv_file.h"
#include "korvint/work_schedule.h"

namespace engine {

// A stretch of one day in milliseconds since its midnight, the end not included.
struct DaySpan {
    std::int64_t start = 0;
    std::int64_t end = 0;
};

struct DayCoverage {
    std::int64_t work_ms = 0;
    std::int64_t sounded_ms = 0;  // inside the work intervals
    std::int64_t longest_silence_ms = 0;
    std::int64_t silence_start_ms = 0;
};

// How the spans in which music sounded cover the day's work intervals. Overlaps count once; a silence
// lies inside one work interval.
DayCoverage cover_day(const std::vector<korvint::WorkInterval>& work, std::vector<DaySpan> sounded);

// The moment a play report line's song began to sound, and for how long it sounded; nothing for the header
// or a line a hand has spoilt.
struct Sounding {
    platform::DateTime start = 0;
    std::int64_t ms = 0;
};
std::optional<Sounding> sounding_of(const korvint::CsvRecord& record);

// The columns of a work report line.
enum WorkReportField : size_t { work_date, work_minutes, work_sounded_minutes, work_share, work_longest_silence };

// Appends the lines of the past days that the work report lacks (primary copy; at the closing of the
// program).
void cover_past_days();
// The same, at most once a day (at the day's first song).
void cover_past_days_once_a_day(Engine& engine);

}  // namespace engine
