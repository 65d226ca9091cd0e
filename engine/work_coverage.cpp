/*
 * Measures, for each finished day, how much of the work hours had music, and appends the result to
 * a CSV report. cover_past_days drives it: it finds the first reported day, collects the dates
 * already written, and for each day that is lacking passes the work intervals and the sounded
 * spans to cover_day, whose result work_report_line turns into text. One PlayReports object serves
 * the whole run, so a monthly report is parsed once however many days need it. The dates in the
 * report itself are the record of what is done, so a repeated run adds only what is lacking.
 */
#include "engine/work_coverage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>

#include "engine/play_report.h"
#include "korvint/conversions.h"
#include "korvint/csv_file.h"
#include "korvint/date_time_text.h"
#include "korvint/paths.h"
#include "korvint/single_instance.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"

namespace engine {
namespace {

using platform::cp1251;

constexpr std::int64_t ms_per_day = 86400000;
constexpr double ms_per_minute = 60000;

using Day = int;  // a date-time's whole days

Day day_of(platform::DateTime moment) { return static_cast<Day>(std::floor(moment)); }

// Gives sorted spans that neither overlap nor touch, and drops empty or reversed ones; cover_day
// relies on this to count no millisecond twice. {0,10}, {5,20} and {20,30} become {0,30}.
std::vector<DaySpan> merged(std::vector<DaySpan> spans) {
    std::sort(spans.begin(), spans.end(), [](const DaySpan& a, const DaySpan& b) { return a.start < b.start; });
    std::vector<DaySpan> result;
    for (const DaySpan& span : spans) {
        if (span.end <= span.start) continue;
        if (!result.empty() && span.start <= result.back().end) {
            // The maximum matters when a span lies wholly inside the one before it: taking its end
            // would shorten the result.
            result.back().end = std::max(result.back().end, span.end);
        } else {
            result.push_back(span);
        }
    }
    return result;
}

// The play reports as far as they are read in one bringing up to date.
class PlayReports {
public:
    const std::vector<Sounding>& of_file(const std::string& path) {
        // A path is entered even when its file yields no sounding, so it is not read again. The
        // returned reference stays valid while other files are added, because a std::map does not
        // move its elements.
        auto [found, added] = files_.try_emplace(path);
        if (added) {
            for (const korvint::CsvRecord& record : korvint::read_csv_file(path)) {
                if (const auto sounding = sounding_of(record)) found->second.push_back(*sounding);
            }
        }
        return found->second;
    }

    // The spans of the day in which music sounded; a song that began the day before counts with its part.
    std::vector<DaySpan> sounded_on(Day day) {
        std::vector<DaySpan> spans;
        // The set drops the second path when both days share a file, which would otherwise give
        // each of its soundings twice.
        for (const std::string& path : std::set<std::string>{play_report_path(day - 1), play_report_path(day)}) {
            for (const Sounding& sounding : of_file(path)) {
                const std::int64_t start = std::llround((sounding.start - day) * ms_per_day);
                // Clips the sounding to this day. A song of 300000 ms begun at 23:58 the day
                // before starts at -120000 and counts here as {0,180000}; the day before gets the
                // other 120000. Soundings of other days come out empty or reversed and are left
                // out below.
                const DaySpan span{std::max<std::int64_t>(start, 0), std::min(start + sounding.ms, ms_per_day)};
                if (span.start < span.end) spans.push_back(span);
            }
        }
        return spans;
    }

private:
    std::map<std::string, std::vector<Sounding>> files_;
};

// The first day of the play reports: that of the first line of the earliest month's file.
std::optional<Day> first_reported_day(PlayReports& reports) {
    const auto folder = korvint::native_path_of(korvint::exe_folder());
    if (!folder) return std::nullopt;
    const std::string prefix = cp1251("Отчет о воспроизведении ");
    const size_t name_length = prefix.size() + std::string("yyyy.mm.csv").size();
    std::optional<std::string> earliest;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(*folder, error)) {
        const auto name = platform::from_utf8(entry.path().filename().string());
        if (!name || name->rfind(prefix, 0) != 0 || name->size() != name_length) continue;
        // Year and month stand in fixed width with the year first, so the smallest name is the
        // earliest month.
        if (!earliest || *name < *earliest) earliest = *name;
    }
    if (!earliest) return std::nullopt;
    const std::vector<Sounding>& lines = reports.of_file(korvint::in_exe_folder(*earliest));
    if (lines.empty()) return std::nullopt;
    // of_file has already left out the header and unreadable lines, so the front is the first line
    // that holds a real moment.
    return day_of(lines.front().start);
}

std::string minutes_text(std::int64_t ms) { return std::to_string(std::llround(static_cast<double>(ms) / ms_per_minute)); }

std::string clock_text(std::int64_t ms) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                  static_cast<int>(ms / 1000 % 60));
    return text;
}

std::string ratio_text(const DayCoverage& coverage) {
    // A day without work time gets 0 instead of a division by zero. 400 sounded minutes of 480
    // give "83,3".
    const double percent = coverage.work_ms > 0 ? 100.0 * static_cast<double>(coverage.sounded_ms) / static_cast<double>(coverage.work_ms) : 0;
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", percent);
    std::string result = text;
    std::replace(result.begin(), result.end(), '.', ',');  // as a Russian spreadsheet reads a number
    return result;
}

const korvint::CsvRecord& work_report_header() {
    static const korvint::CsvRecord header{cp1251("Дата"), cp1251("Рабочих минут"), cp1251("Минут звучания"),
                                           cp1251("Доля звучания, %"), cp1251("Самая долгая тишина, минут"),
                                           cp1251("Начало тишины")};
    return header;
}

// The fields must keep the order of work_report_header, and the date must stay first and in
// date_text's form, because cover_past_days recognises a written day by it. The start of the
// silence stays empty when there was none, since 0 would read as midnight.
korvint::CsvRecord work_report_line(Day day, const DayCoverage& coverage) {
    return {korvint::date_text(day), minutes_text(coverage.work_ms), minutes_text(coverage.sounded_ms),
            ratio_text(coverage), minutes_text(coverage.longest_silence_ms),
            coverage.longest_silence_ms > 0 ? clock_text(coverage.silence_start_ms) : ""};
}

}  // namespace

std::optional<Sounding> sounding_of(const korvint::CsvRecord& record) {
    // A record too short to hold the seconds is refused before its fields are accessed.
    if (record.size() <= report_seconds_field) return std::nullopt;
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    if (std::sscanf(record[report_date_field].c_str(), "%2d.%2d.%4d", &day, &month, &year) != 3 ||
        std::sscanf(record[report_start_field].c_str(), "%2d:%2d:%2d", &hour, &minute, &second) != 3) {
        return std::nullopt;  // the header, or a line a hand has spoilt
    }
    // Numbers alone are not enough: a date such as 31.02 passes the reading above but is no
    // calendar day.
    const QDate date(year, month, day);
    if (!date.isValid()) return std::nullopt;
    return Sounding{platform::make_date_time(year, month, day, hour, minute, second),
                    korvint::safe_int(record[report_seconds_field]) * 1000};
}

// Walks each work span from sound to sound and takes the gaps between them as silences. With work
// from 9:00 to 18:00 and music from 8:50 to 10:00 and from 12:00 to 17:00, work is 9 hours, music
// 6, and the gaps are 0, 2 and 1 hours, so the longest silence is 2 hours from 10:00.
DayCoverage cover_day(const std::vector<korvint::WorkInterval>& work, std::vector<DaySpan> sounded) {
    std::vector<DaySpan> work_spans;
    for (const korvint::WorkInterval& interval : work) work_spans.push_back({interval.start, interval.end});
    const std::vector<DaySpan> sounding = merged(std::move(sounded));
    DayCoverage coverage;
    const auto silence = [&coverage](std::int64_t from, std::int64_t to) {
        // Of equally long silences the earliest is kept; empty gaps never count.
        if (to - from <= coverage.longest_silence_ms) return;
        coverage.longest_silence_ms = to - from;
        coverage.silence_start_ms = from;
    };
    for (const DaySpan& span : merged(std::move(work_spans))) {
        coverage.work_ms += span.end - span.start;
        std::int64_t quiet_since = span.start;
        for (const DaySpan& sound : sounding) {
            const std::int64_t from = std::max(sound.start, span.start);
            const std::int64_t to = std::min(sound.end, span.end);
            if (from >= to) continue;
            silence(quiet_since, from);
            coverage.sounded_ms += to - from;
            quiet_since = to;
        }
        // The stretch after the last sound, or the whole span when nothing sounded in it.
        silence(quiet_since, span.end);
    }
    return coverage;
}

void cover_past_days() {
    if (!korvint::primary_copy) return;
    PlayReports reports;
    const auto first = first_reported_day(reports);
    if (!first) return;
    const std::string path = korvint::in_exe_folder(cp1251("Отчет о работе.csv"));
    std::set<std::string> written;
    for (const korvint::CsvRecord& record : korvint::read_csv_file(path)) written.insert(record.front());
    korvint::TextList schedule;
    korvint::load_list(schedule, korvint::in_exe_folder(cp1251("График работы.txt")));
    // Today is left out because it is not over, and a written day is not corrected later.
    for (Day day = *first; day < day_of(platform::now()); ++day) {
        if (written.count(korvint::date_text(day))) continue;
        const DayCoverage coverage = cover_day(korvint::work_intervals(schedule, day), reports.sounded_on(day));
        // A failed append ends the run; the day stays out of the report, so the next run tries it
        // again.
        if (!korvint::append_csv_record(path, work_report_header(), work_report_line(day, coverage))) return;
    }
}

void cover_past_days_once_a_day(Engine& engine) {
    const Day today = day_of(platform::now());
    if (engine.state.coverage_day == today) return;
    // The day is marked before the work, so a failed run is not repeated from here until the date
    // changes.
    engine.state.coverage_day = today;
    cover_past_days();
}

}  // namespace engine
