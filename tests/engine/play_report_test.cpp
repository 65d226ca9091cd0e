#include "engine/play_report.h"

#include "engine/housekeeping.h"
#include "engine/playback_tick.h"
#include "korvint/csv_file.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using testing_support::cp1251;

namespace {

class PlayReport : public testing_support::EngineTest {
protected:
    PlayReport() {
        play_songs({"a", "b", "c", "d"}, 60000);
        media.tags[resolved("a")] = {cp1251("Песня; \"первая\""), cp1251("Ёлка"), "RUA011900001", ""};
    }

    // The user's "Next", carried out at once.
    void skip() {
        give_player_command(engine, command_next);
        housekeeping_tick(engine);
        playback_tick(engine);
    }

    std::vector<korvint::CsvRecord> report(const char* month = "2026.12") const {
        return korvint::read_csv_file(folder.file(std::string("Отчет о воспроизведении ") + month + ".csv"));
    }
    static korvint::CsvRecord line(const char* start, const char* end, const char* seconds, const std::string& song,
                                   const platform::MediaTags& tags, const char* how, const char* date = "15.12.2026") {
        return {date, start, end, seconds, song + ".mp3", stored(song), tags.title, tags.artist, tags.isrc, cp1251(how)};
    }
};

}  // namespace

TEST_F(PlayReport, PlayedSkippedFailedAndInterruptedSongsAreReported) {
    run_ticks(60);  // a to its end, from 12:00:00
    run_ticks(10);  // b for ten seconds, then skipped
    skip();
    run_ticks(5);   // c for five seconds, then it stands still until the watchdog gives it up
    run_ticks(10.05, true);
    run_ticks(0.5);  // d for half a second: too short for the report, then skipped
    skip();
    run_ticks(30);   // a again, until the program closes
    report_song_at_closing(engine);
    const std::vector<korvint::CsvRecord> expected{
        {cp1251("Дата"), cp1251("Начало"), cp1251("Конец"), cp1251("Секунд звучания"), cp1251("Файл"),
         cp1251("Путь в списке"), cp1251("Название"), cp1251("Исполнитель"), "ISRC", cp1251("Как закончилась")},
        line("12:00:00", "12:01:00", "60", "a", media.tags[resolved("a")], "до конца"),
        line("12:01:00", "12:01:10", "10", "b", {}, "пропущена"),
        line("12:01:10", "12:01:25", "5", "c", {}, "ошибка"),
        line("12:01:25", "12:01:55", "30", "a", media.tags[resolved("a")], "закрытие программы"),
    };
    EXPECT_EQ(report(), expected);
}

TEST_F(PlayReport, SongsGoToTheFileOfTheMonthTheyBeganIn) {
    clock.set(platform::make_date_time(2026, 12, 31, 23, 59, 30));
    run_ticks(60.5);  // a from 23:59:30 to 00:00:30, b from then on
    run_ticks(10);
    report_song_at_closing(engine);
    ASSERT_EQ(report("2026.12").size(), 2u);
    EXPECT_EQ(report("2026.12")[1][0], "31.12.2026");
    ASSERT_EQ(report("2027.01").size(), 2u);
    EXPECT_EQ(report("2027.01")[1][0], "01.01.2027");
    EXPECT_EQ(report("2027.01")[1][4], "b.mp3");
}
