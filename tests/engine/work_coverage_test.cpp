/*
 * Checks how much of the working hours was filled with sound, first as arithmetic on the spans of
 * one day and then as the written report. The arithmetic test hands work intervals and sounding
 * spans straight to cover_day. The other tests write a schedule and a play report or let the
 * engine play, then read the finished report back. The clock decides which days are past, so it is
 * set before the report is brought up to date.
 */
#include "engine/work_coverage.h"

#include "engine/play_report.h"
#include "korvint/csv_file.h"
#include "korvint/text_store.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using testing_support::cp1251;

namespace {

constexpr std::int64_t minute = 60000;
constexpr std::int64_t hour = 60 * minute;

class WorkCoverage : public testing_support::EngineTest {
protected:
    // Parses the report and joins each record again, so that comparisons cover the fields and not
    // the line ends.
    korvint::TextList work_report() const {
        korvint::TextList lines;
        for (const korvint::CsvRecord& record : korvint::read_csv_file(folder.file("Отчет о работе.csv"))) {
            lines.push_back(korvint::csv_line(record));
        }
        return lines;
    }
    void write_play_report(const char* month, const korvint::TextList& lines) const {
        korvint::save_list(lines, folder.file(std::string("Отчет о воспроизведении ") + month + ".csv"));
    }
};

}  // namespace

TEST(CoverDay, SoundingInsideTheWorkIntervalsAndTheLongestSilence) {
    const std::vector<korvint::WorkInterval> work{{8 * hour, 13 * hour}, {14 * hour, 20 * hour}};
    // In the last case the sound inside working hours runs from 9 to 13 and from 14 to 19, which
    // is 9 hours of 11. The hours from 8 and from 19 are equally long silences, and the earlier
    // one is reported.
    const struct {
        const char* name;
        std::vector<DaySpan> sounded;
        DayCoverage expected;
    } cases[] = {
        {"not running at all", {}, {11 * hour, 0, 6 * hour, 14 * hour}},
        {"all day long", {{7 * hour, 21 * hour}}, {11 * hour, 11 * hour, 0, 0}},
        {"a silence in the middle of the afternoon",
         {{8 * hour, 13 * hour}, {14 * hour, 16 * hour}, {16 * hour + 45 * minute, 20 * hour}},
         {11 * hour, 11 * hour - 45 * minute, 45 * minute, 16 * hour}},
        {"overlapping songs count once, the lunch break is no silence",
         {{9 * hour, 12 * hour}, {11 * hour, 13 * hour + 30 * minute}, {13 * hour + 50 * minute, 19 * hour}},
         {11 * hour, 9 * hour, 1 * hour, 8 * hour}},
    };
    for (const auto& c : cases) {
        const DayCoverage got = cover_day(work, c.sounded);
        EXPECT_EQ(got.work_ms, c.expected.work_ms) << c.name;
        EXPECT_EQ(got.sounded_ms, c.expected.sounded_ms) << c.name;
        EXPECT_EQ(got.longest_silence_ms, c.expected.longest_silence_ms) << c.name;
        EXPECT_EQ(got.silence_start_ms, c.expected.silence_start_ms) << c.name;
    }
}

// Monday 14 to Thursday 17 December 2026: played on Monday with a silence, not running on Tuesday, played on
// Wednesday into Thursday's first minutes; the report is brought up to date on Thursday, twice.
TEST_F(WorkCoverage, EachPastDayGetsOneLineFromTheFirstDayOfThePlayReports) {
    korvint::save_list({cp1251("<пн время=\"09.00-18.00\">"), cp1251("<вт время=\"09.00-18.00\">"),
                        cp1251("<ср время=\"22.00-23.59\">")},
                       folder.file("График работы.txt"));
    write_play_report("2026.12", {
        "head;er",
        "14.12.2026;09:00:00;12:00:00;10800;a.mp3;?:\\a.mp3;;;;x",
        "14.12.2026;13:30:00;18:00:00;16200;b.mp3;?:\\b.mp3;;;;x",
        "16.12.2026;23:00:00;23:59:00;3540;c.mp3;?:\\c.mp3;;;;x",
        "16.12.2026;23:59:00;00:01:00;120;d.mp3;?:\\d.mp3;;;;x",
    });
    // Monday sounds for 180 + 270 of 540 minutes, 83,3 %. Wednesday's work ends at 23:59, so the
    // song across midnight adds nothing: 59 of 119 minutes, 49,6 %. Thursday is not over and gets
    // no line.
    clock.set(platform::make_date_time(2026, 12, 17, 10));
    cover_past_days();
    // The second call must add no line for days already written.
    cover_past_days();
    const korvint::TextList expected{
        cp1251("Дата;Рабочих минут;Минут звучания;Доля звучания, %;Самая долгая тишина, минут;Начало тишины"),
        "14.12.2026;540;450;83,3;90;12:00:00",
        "15.12.2026;540;0;0,0;540;09:00:00",
        "16.12.2026;119;59;49,6;60;22:00:00",
    };
    EXPECT_EQ(work_report(), expected);
}

TEST_F(WorkCoverage, TheDaysFirstSongBringsTheReportUpToDate) {
    play_songs({"a"}, 20000);
    clock.set(platform::make_date_time(2026, 12, 14, 23, 59, 0));
    run_ticks(5);
    EXPECT_TRUE(work_report().empty()) << "no past day yet";
    clock.set(platform::make_date_time(2026, 12, 15, 0, 10, 0));
    run_ticks(20);
    ASSERT_EQ(work_report().size(), 2u);
    // This test writes no schedule, and the whole day counts as work: 24 * 60 = 1440 minutes. The
    // comparison stops before the sounding minutes.
    EXPECT_EQ(work_report()[1].substr(0, 15), "14.12.2026;1440");
}
