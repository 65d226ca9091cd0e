#include "engine/playback_tick.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/housekeeping.h"
#include "engine/tick_driver.h"
#include "engine/timetable.h"
#include "korvint/error_log.h"
#include "korvint/paths.h"
#include "korvint/single_instance.h"
#include "korvint/text_store.h"
#include "korvint/work_schedule.h"
#include "platform/file_lookups.h"
#include "platform/keys.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using testing_support::cp1251;

namespace {

class PlaybackTick : public testing_support::EngineTest {
protected:
    PlaybackTick() {
        engine.lists.settings.lines = {"RadioButton=", "CheckBox3.Checked=1"};
        korvint::save_list(engine.lists.settings.lines, engine.lists.settings.path);
        engine.options.mode = PlayMode::none;
        for (const char* song : {"a", "b", "c", "d"}) {
            make_song_file(path(song));
            media.lengths[resolved(song)] = 180000;
        }
        set_current_list({"+++?:\\a.mp3", "+++?:\\b.mp3", "+++?:\\c.mp3", "+++?:\\d.mp3"});
        set_queue({path("a"), path("b"), path("c"), path("d")});
        engine.timers.playback = true;
    }
    static std::string path(const std::string& song) { return "?:\\" + song + ".mp3"; }
    static std::string resolved(const std::string& song) { return "C:\\" + song + ".mp3"; }

    // Lets the playing song run for a while, with the clock along.
    void play_for(double seconds) {
        media.advance(static_cast<std::int64_t>(seconds * 1000));
        clock.advance_seconds(seconds);
    }
    korvint::TextList short_songs() const { return file_lines(folder.file("Короткие песни.txt")); }

    // The ticks as the program runs them for a while: the playback tick every 50 ms, the housekeeping
    // tick every 500 ms, the song and the clock moving along.
    void run_program_for(double seconds) {
        for (int step = 1; step <= static_cast<int>(seconds * 20); ++step) {
            play_for(0.05);
            if (step % 10 == 0) housekeeping_tick(engine);
            playback_tick(engine);
        }
    }
    bool playing() { return media.Mode() == platform::MediaMode::playing; }

    // Runs the program's timers, with the playing song and the clock moving along, until the condition
    // holds or five seconds have passed.
    void run_timers_until(const std::function<bool()>& done) {
        QElapsedTimer limit;
        limit.start();
        while (!done() && limit.elapsed() < 5000) {
            play_for(0.1);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
    }
};

}  // namespace

TEST_F(PlaybackTick, ShortSongIsLoggedAndASkippedOneIsNot) {
    media.lengths[resolved("a")] = 3000;
    playback_tick(engine);
    EXPECT_EQ(media.FileName(), resolved("a"));
    EXPECT_EQ(media.Mode(), platform::MediaMode::playing);
    play_for(3);
    playback_tick(engine);
    EXPECT_EQ(short_songs(), (korvint::TextList{path("a")}));
    EXPECT_EQ(media.FileName(), resolved("b"));
    EXPECT_EQ(engine.hint2.text, cp1251("Идет загрузка следующей мелодии: b.mp3"));

    play_for(1);
    give_player_command(engine, command_next);
    housekeeping_tick(engine);
    playback_tick(engine);
    EXPECT_EQ(media.FileName(), resolved("c"));
    EXPECT_EQ(short_songs().size(), 1u) << "a song skipped with Next is not a short song";
    EXPECT_EQ(file_lines(engine.lists.recent.path), (korvint::TextList{path("b"), path("a")}));
}

// The program gives memory back after each song change: at the first song, at a song's end and at Next.
TEST_F(PlaybackTick, EveryOpenedSongIsAnnounced) {
    std::vector<std::string> opened;
    engine.hooks.song_opened = [&] { opened.push_back(media.FileName()); };
    playback_tick(engine);
    play_for(180);
    playback_tick(engine);
    give_player_command(engine, command_next);
    housekeeping_tick(engine);
    playback_tick(engine);
    EXPECT_EQ(opened, (std::vector<std::string>{resolved("a"), resolved("b"), resolved("c")}));
}

TEST_F(PlaybackTick, RecentSongsStayAtAHundred) {
    korvint::TextList recent;
    for (int i = 0; i < 100; ++i) recent.push_back("?:\\old" + std::to_string(i) + ".mp3");
    engine.lists.recent.lines = recent;
    playback_tick(engine);
    play_for(180);
    playback_tick(engine);
    const korvint::TextList saved = file_lines(engine.lists.recent.path);
    ASSERT_EQ(saved.size(), 100u);
    EXPECT_EQ(saved.front(), path("a"));
    EXPECT_EQ(saved.back(), "?:\\old98.mp3");
}

TEST_F(PlaybackTick, TwoMissingSongsThenAPlayableOneGoesOn) {
    set_current_list({"+++?:\\m1.mp3", "+++?:\\m2.mp3", "+++?:\\a.mp3"});
    set_queue({path("m1"), path("m2"), path("a")});
    for (int tick = 0; tick < 3; ++tick) playback_tick(engine);
    EXPECT_EQ(media.FileName(), resolved("a"));
    EXPECT_EQ(engine.state.failures, 0);
    EXPECT_TRUE(engine.timers.playback);
}

// No other song of the queue or the list opens either.
TEST_F(PlaybackTick, ThreeMissingSongsStopPlaybackAndBringTheRecentSongsBack) {
    set_current_list({"+++?:\\m1.mp3", "+++?:\\m2.mp3", "+++?:\\m3.mp3", "+++?:\\m4.mp3"});
    set_queue({path("m1"), path("m2"), path("m3"), path("m4")});
    engine.lists.recent.lines = {path("c"), path("b"), path("a")};
    for (int tick = 0; tick < 4; ++tick) playback_tick(engine);
    EXPECT_FALSE(engine.timers.playback);
    EXPECT_FALSE(engine.timers.display);
    EXPECT_TRUE(engine.state.failure_stopped);
    EXPECT_EQ(file_lines(engine.lists.queue.path), (korvint::TextList{path("a"), path("b"), path("c"), path("m4")}));
    EXPECT_TRUE(file_lines(engine.lists.recent.path).empty());
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              cp1251("К сожалению, программа \"Мелодроник\" не смогла открыть 3 песни подряд. Поэтому она была "
                     "вынуждена приостановить работу. Для возобновления работы настройте программу и вновь ее "
                     "запустите."));
}

TEST_F(PlaybackTick, BackPlaysThePreviousSongAndThenTheOneThatWasPlaying) {
    set_queue({path("c"), path("d")});
    engine.lists.recent.lines = {path("a"), path("b")};
    playback_tick(engine);
    EXPECT_EQ(media.FileName(), resolved("c"));
    give_player_command(engine, command_back);
    housekeeping_tick(engine);
    EXPECT_EQ(file_lines(engine.lists.queue.path), (korvint::TextList{path("b"), path("a"), path("c"), path("d")}));
    playback_tick(engine);
    EXPECT_EQ(media.FileName(), resolved("a"));
    EXPECT_EQ(engine.hint2.text, cp1251("Идет загрузка предыдущей мелодии: a.mp3"));
    EXPECT_EQ(file_lines(engine.lists.queue.path), (korvint::TextList{path("a"), path("c"), path("d")}));
    EXPECT_EQ(file_lines(engine.lists.recent.path), (korvint::TextList{path("b")}));
}

TEST_F(PlaybackTick, PlayOutsideTheScheduleIsAUserCommandThatPlays) {
    schedule_allows = false;
    playback_tick(engine);
    EXPECT_EQ(media.Mode(), platform::MediaMode::stopped);
    EXPECT_EQ(engine.texts.label1, cp1251("Остановлена по графику!"));
    give_player_command(engine, command_play);
    housekeeping_tick(engine);
    EXPECT_EQ(media.Mode(), platform::MediaMode::playing);
    EXPECT_EQ(korvint::read_player_state(engine.scratch_path()), "Play");
}

// The exit question is for a second copy whose primary copy has ended.
TEST_F(PlaybackTick, DeletedScratchFileBringsTheExitQuestionInASecondCopy) {
    bool closed = false;
    bool restarted = false;
    engine.hooks.close_program = [&] { closed = true; };
    engine.hooks.restart_program = [&] { restarted = true; };
    korvint::primary_copy = false;
    playback_tick(engine);
    std::filesystem::remove(folder.native() / "Конфигурация.tmp");
    dialogs.answers = {2};
    playback_tick(engine);
    korvint::primary_copy = true;
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              cp1251("Пользователь вышел из программы Мелодроник. \rХотите выйти из программы?\rНажмите \"Да\", "
                     "чтобы выйти из нее. \"Нет\" - перезагрузить программу."));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(restarted) << "\"Нет\" starts the program again";
    EXPECT_FALSE(engine.timers.playback);
}

// A clean-up of "*.tmp" files may delete the primary copy's scratch file, also while a box is open (whose
// guard would answer a question asked meanwhile "closed" at once, and the program ended): the file is
// written again at once, the error log says so once, and the music goes on.
TEST_F(PlaybackTick, PrimaryCopyWritesItsDeletedScratchFileAgainAndPlaysOn) {
    bool closed = false;
    engine.hooks.close_program = [&] { closed = true; };
    for (const char* song : {"a", "b", "c", "d"}) media.lengths[resolved(song)] = 2000;
    const auto scratch_file = folder.native() / "Конфигурация.tmp";
    run_program_for(0.5);
    const korvint::TextList before = file_lines(engine.scratch_path());
    std::filesystem::remove(scratch_file);
    playback_tick(engine);
    const korvint::TextList again = file_lines(engine.scratch_path());
    ASSERT_GE(again.size(), 3u);
    EXPECT_EQ(again[korvint::scratch_state_line], before[korvint::scratch_state_line]);
    EXPECT_EQ(again[korvint::scratch_length_line], "2000");

    korvint::error_text = "an earlier failure";
    korvint::log_error(false);
    dialogs.while_showing = [&] {
        std::filesystem::remove(scratch_file);
        run_program_for(4);
    };
    korvint::show_error_report();
    EXPECT_FALSE(closed);
    EXPECT_EQ(dialogs.messages.size(), 1u) << "the report, no question";
    EXPECT_TRUE(engine.timers.playback);
    EXPECT_TRUE(std::filesystem::exists(scratch_file));
    EXPECT_EQ(file_lines(engine.lists.recent.path), (korvint::TextList{path("b"), path("a")})) << "the songs change";
    const korvint::TextList log = file_lines(korvint::error_log_path());
    ASSERT_EQ(log.size(), 2u) << "one line for both deletions, and the earlier failure";
    EXPECT_EQ(log[0].rfind(cp1251("Файл ") + engine.scratch_path() + cp1251(" был удален и создан заново ("), 0), 0u);
}

// A second copy's exit question waits while another box is open: asked now, it would be answered "closed"
// at once, and the copy would end without a question.
TEST_F(PlaybackTick, SecondCopyAsksTheExitQuestionOnceNoOtherBoxIsOpen) {
    bool closed = false;
    engine.hooks.close_program = [&] { closed = true; };
    korvint::primary_copy = false;
    playback_tick(engine);
    korvint::error_text = "an earlier failure";
    korvint::log_error(false);
    dialogs.while_showing = [&] {
        std::filesystem::remove(folder.native() / "Конфигурация.tmp");
        for (int tick = 0; tick < 3; ++tick) playback_tick(engine);
        EXPECT_FALSE(closed) << "not while the report is open";
    };
    korvint::show_error_report();
    dialogs.while_showing = nullptr;
    playback_tick(engine);
    korvint::primary_copy = true;
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[1].text.rfind(cp1251("Пользователь вышел из программы"), 0), 0u);
    EXPECT_TRUE(closed);
    EXPECT_FALSE(std::filesystem::exists(folder.native() / "Конфигурация.tmp")) << "a second copy does not write it";
}

// A copy whose scratch file could never be made, as in a program folder that cannot be written, has not
// lost it: it plays on and asks nothing.
TEST_F(PlaybackTick, ScratchFileThatWasNeverThereBringsNoExitQuestion) {
    std::filesystem::remove(folder.native() / "Конфигурация.tmp");
    std::filesystem::create_directory(folder.native() / "Конфигурация.tmp");
    scratch = std::make_unique<korvint::ScratchFile>();
    engine.scratch = scratch.get();
    for (int tick = 0; tick < 3; ++tick) playback_tick(engine);
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_TRUE(engine.timers.playback);
    EXPECT_EQ(media.FileName(), resolved("a"));
}

// The queue file replaced by a folder: the songs go on in the order that the program holds in memory.
TEST_F(PlaybackTick, QueueThatCannotBeReadPlaysOnFromMemory) {
    playback_tick(engine);
    const auto queue = folder.native() / "Список песен, ожидающих к воспроизведению.txt";
    std::filesystem::remove(queue);
    std::filesystem::create_directory(queue);
    play_for(180);
    playback_tick(engine);
    EXPECT_EQ(media.FileName(), resolved("b"));
    EXPECT_EQ(engine.lists.queue.lines, (korvint::TextList{path("b"), path("c"), path("d")}));
    EXPECT_EQ(file_lines(folder.file("Ошибки программы.txt")).size(), 1u);
}

TEST_F(PlaybackTick, MiniWindowValuesFollowThePosition) {
    const struct {
        std::int64_t length, position;
        const char* times;
        const char* hint1;  // empty: hidden
        const char* seconds_left;
        int seconds_left_x;
    } cases[] = {
        {59000, 10345, "00:00:10,345/00:00:59,000", "Продолжительность этой мелодии: 00:00:59,000", "48", 250 - 13},
        {61000, 12000, "00:00:12/00:01:01", "Продолжительность этой мелодии: 00:01:01", "49", 250 - 13},
        {180000, 5000, "00:00:05/00:03:00", "Воспроизведение мелодии: a.mp3", "", 0},
        {180000, 15000, "00:00:15/00:03:00", "Следующая мелодия: b.mp3", "", 0},
        {180000, 25000, "00:00:25/00:03:00", "", "", 0},
        {180000, 173000, "00:02:53/00:03:00", "", "7", 250 - 7},
        {180000, 138000, "00:02:18/00:03:00", "", "42", 250 - 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.times);
        media.lengths[resolved("a")] = c.length;
        media.SetFileName("");
        set_queue({path("a"), path("b")});
        playback_tick(engine);
        media.SetPosition(c.position);
        engine.hint1 = {};
        engine.hint1.tail = true;
        playback_tick(engine);
        EXPECT_EQ(engine.mini.times_line, c.times);
        EXPECT_EQ(engine.hint1.visible ? engine.hint1.text : "", cp1251(c.hint1));
        EXPECT_EQ(engine.mini.seconds_left, c.seconds_left);
        if (*c.seconds_left) {
            EXPECT_EQ(engine.mini.seconds_left_x, c.seconds_left_x);
        }
        EXPECT_EQ(engine.mini.progress, static_cast<int>(std::lround(250.0 * c.position / c.length)));
    }
    engine.state.calibration_count = 10;
    engine.state.calibration_index = 2;
    playback_tick(engine);
    EXPECT_EQ(engine.mini.times_line, "00:02:18/00:03:00 - 3/10");
    EXPECT_EQ(engine.mini.seconds_left, "") << "no counter during a calibration";
}

TEST_F(PlaybackTick, HiddenKeySequencePausesThePlayingSong) {
    playback_tick(engine);
    housekeeping_tick(engine);
    bool held[platform::key_count] = {true, true, false, false, true};  // Ctrl, Shift, V, F, U: U first does nothing
    platform::set_held_keys_for_tests(held);
    playback_tick(engine);
    EXPECT_EQ(korvint::read_player_state(engine.scratch_path()), "Play");
    for (int key : {2, 3, 4}) {
        std::fill(held + 2, held + 5, false);
        held[key] = true;
        playback_tick(engine);
    }
    platform::set_held_keys_for_tests(nullptr);
    EXPECT_EQ(korvint::read_player_state(engine.scratch_path()), ">Pause");
    housekeeping_tick(engine);
    EXPECT_EQ(media.Mode(), platform::MediaMode::paused);
}

// Through a pause the tick makes the song's progress again only when something it shows changed, yet what
// another copy or a person does is followed at the very next tick, with no housekeeping tick between: a
// seek request, a deleted scratch file, the key chord that plays the song on. So also when each tick is a
// lookup scope over the watched program folder, which keeps what it found until the watch names the file.
TEST_F(PlaybackTick, PausedSongFollowsEveryChangeAtTheNextTick) {
    for (const bool watched : {false, true}) {
        if (watched) {
            platform::keep_lookups_watched(std::make_unique<platform::FolderWatch>(folder.native()));
            const platform::LookupScope lookups;
            const auto scratch = korvint::native_path_of(engine.scratch_path());
            ASSERT_TRUE(scratch && platform::watched_name_version(scratch->parent_path(), "x")) << "the scratch file is watched";
        }
        const auto tick = [&] {
            const platform::LookupScope lookups;
            playback_tick(engine);
        };
        set_player_state("Play");
        run_program_for(1);
        give_player_command(engine, command_pause);
        run_program_for(2);
        ASSERT_EQ(media.Mode(), platform::MediaMode::paused);
        const std::int64_t paused_at = media.Position();
        tick();

        korvint::write_file_line(engine.scratch_path(), korvint::scratch_position_line, "Position=60000");
        tick();
        EXPECT_EQ(media.Position(), 60000);
        EXPECT_EQ(engine.mini.times_line, "00:01:00/00:03:00");
        EXPECT_EQ(korvint::read_file_line(engine.scratch_path(), korvint::scratch_position_line), "60000");
        EXPECT_NE(paused_at, 60000);

        std::filesystem::remove(folder.native() / "Конфигурация.tmp");
        tick();
        EXPECT_EQ(korvint::read_file_line(engine.scratch_path(), korvint::scratch_position_line), "60000");

        bool held[platform::key_count] = {true, true, false, false, false};  // Ctrl, Shift, V, F, U
        for (int key : {2, 3, 4}) {
            std::fill(held + 2, held + 5, false);
            held[key] = true;
            platform::set_held_keys_for_tests(held);
            tick();
        }
        platform::set_held_keys_for_tests(nullptr);
        EXPECT_EQ(korvint::read_player_state(engine.scratch_path()), ">Pause");
        EXPECT_EQ(engine.mini.times_line, "00:01:00/00:03:00");
        housekeeping_tick(engine);
        ASSERT_EQ(media.Mode(), platform::MediaMode::playing);
    }
    platform::keep_lookups_watched(nullptr);
}

TEST_F(PlaybackTick, EmptyListSaysSo) {
    set_current_list({});
    set_queue({});
    playback_tick(engine);
    EXPECT_EQ(engine.hint1.text, cp1251("Список песен пуст!"));
    EXPECT_EQ(engine.timetable.lines, (korvint::TextList{cp1251("Список песен пуст!")}));
    EXPECT_TRUE(engine.mini.list_empty);
}

TEST_F(PlaybackTick, SecondCopyShowsThePrimaryCopysQueue) {
    korvint::primary_copy = false;
    korvint::TextList scratch_lines{"46000,5", "Play", "180000", "15000", "0"};
    korvint::save_list(scratch_lines, engine.scratch_path());
    playback_tick(engine);
    korvint::primary_copy = true;
    EXPECT_EQ(engine.texts.label1, cp1251("Работает в ДЕМО-режиме!"));
    EXPECT_EQ(engine.timetable.lines,
              (korvint::TextList{cp1251("Список случайных мелодий:"), "a.mp3", "b.mp3", "c.mp3", "d.mp3"}));
    EXPECT_EQ(engine.mini.times_line, "00:00:15/00:03:00");
    EXPECT_EQ(engine.mini.song_name, "a.mp3");
    EXPECT_TRUE(media.calls.empty()) << "a second copy plays nothing";
}

// Nobody may be at the screen: the error report of a song that cannot be played stays open, and the
// next songs play underneath it.
TEST_F(PlaybackTick, MusicGoesOnWhileTheErrorReportIsOpen) {
    media.unplayable.insert(resolved("a"));
    for (const char* song : {"b", "c", "d"}) media.lengths[resolved(song)] = 1000;
    bool report_open = false;
    korvint::TextList played_under_report;
    dialogs.while_showing = [&] {
        report_open = true;
        run_timers_until([&] { return file_lines(engine.lists.recent.path).size() >= 2; });
        played_under_report = file_lines(engine.lists.recent.path);
    };
    engine.timers.playback = false;
    TickDriver driver(engine);
    driver.start_playback();
    run_timers_until([&] { return report_open; });
    EXPECT_EQ(played_under_report, (korvint::TextList{path("c"), path("b")}));
    EXPECT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(file_lines(korvint::error_log_path()).size(), 1u);
}

// The schedule is asked again while a song stands open because of it: work hours that begin after the
// song was opened start it, across midnight and a change of weekday too. A song the user stopped or
// paused by hand stays so.
TEST_F(PlaybackTick, SongOpenedOutsideWorkHoursPlaysWhenTheyBegin) {
    const korvint::TextList hours{cp1251("<пн время=\"08.00-20.00\">"), cp1251("<вт время=\"09.00-18.00\">")};
    engine.may_work_now = [&] { return korvint::may_work_at(hours, platform::now()); };
    set_player_state("Play");  // as the start delay leaves it
    const std::string stopped_by_schedule = cp1251("Остановлена по графику!");

    clock.set(platform::make_date_time(2026, 12, 15, 7));  // Tuesday, switched on before work hours
    run_program_for(2);
    EXPECT_EQ(media.FileName(), resolved("a"));
    EXPECT_FALSE(playing());
    EXPECT_EQ(engine.texts.label1, stopped_by_schedule);
    clock.set(platform::make_date_time(2026, 12, 15, 8, 59, 59));
    run_program_for(0.5);
    EXPECT_FALSE(playing());
    clock.advance_seconds(1);
    run_program_for(0.5);
    EXPECT_TRUE(playing()) << "work hours began";
    EXPECT_EQ(engine.texts.label1, "");

    media.lengths[resolved("b")] = 180000;
    media.SetPosition(media.Length() - 5000);
    clock.set(platform::make_date_time(2026, 12, 14, 19, 59, 58));  // Monday evening
    run_program_for(8);
    EXPECT_EQ(media.FileName(), resolved("b")) << "the song playing at the end of work hours finished";
    EXPECT_FALSE(playing()) << "the next one waits";
    clock.set(platform::make_date_time(2026, 12, 15, 8, 59, 59));  // after midnight, Tuesday's hours
    run_program_for(0.5);
    EXPECT_FALSE(playing());
    clock.advance_seconds(1);
    run_program_for(0.5);
    EXPECT_TRUE(playing()) << "the next morning";
}

// While the schedule holds the music, the mini window's song label says so and when the music begins:
// by the time today, with the weekday and the date on another day. A song stopped by hand shows its name.
TEST_F(PlaybackTick, MiniWindowSaysUntilWhenTheScheduleHoldsTheMusic) {
    const korvint::TextList hours{cp1251("<вт время=\"09.00-18.00\">"), cp1251("<ср время=\"10.00-18.00\">")};
    engine.may_work_now = [&] { return korvint::may_work_at(hours, platform::now()); };
    engine.next_work_start = [&](platform::DateTime from) { return korvint::next_work_start(hours, from); };
    set_player_state("Play");
    const std::string held = cp1251("Остановлена по графику");
    const struct {
        const char* name;
        platform::DateTime now;
        std::string until;  // empty: the song plays
    } cases[] = {
        {"before today's hours", platform::make_date_time(2026, 12, 15, 7), cp1251("до 09:00")},
        {"after them", platform::make_date_time(2026, 12, 15, 18, 30), cp1251("до ср 16.12 10:00")},
        {"inside them", platform::make_date_time(2026, 12, 16, 10, 0, 1), ""},
    };
    for (const auto& c : cases) {
        clock.set(c.now);
        run_program_for(1);
        EXPECT_EQ(playing(), c.until.empty()) << c.name;
        EXPECT_EQ(engine.mini.song_name, c.until.empty() ? "a.mp3" : held) << c.name;
        if (!c.until.empty()) {
            EXPECT_EQ(engine.mini.times_line, c.until) << c.name;
        }
    }

    media.SetPosition(media.Length() - 1000);
    clock.set(platform::make_date_time(2026, 12, 16, 18, 30));
    run_program_for(2);
    EXPECT_EQ(media.FileName(), resolved("b"));
    EXPECT_EQ(engine.mini.times_line, cp1251("до чт 17.12 00:00")) << "a day without a line works all day";
    give_player_command(engine, command_stop);
    run_program_for(1);
    EXPECT_FALSE(playing());
    EXPECT_EQ(engine.mini.song_name, "b.mp3") << "stopped by hand, not by the schedule";
}

TEST_F(PlaybackTick, SongHeldByHandOutsideWorkHoursIsNotStartedWhenTheyBegin) {
    const korvint::TextList hours{cp1251("<вт время=\"09.00-18.00\">")};
    engine.may_work_now = [&] { return korvint::may_work_at(hours, platform::now()); };
    set_player_state("Play");
    const struct {
        const char* name;
        std::vector<int> commands;
    } cases[] = {{"stopped", {command_stop}}, {"played by hand, then paused", {command_pause, command_pause}}};
    for (const auto& c : cases) {
        clock.set(platform::make_date_time(2026, 12, 15, 7));
        run_program_for(1);
        for (const int command : c.commands) {
            give_player_command(engine, command);
            run_program_for(1);
        }
        EXPECT_FALSE(playing()) << c.name;
        clock.set(platform::make_date_time(2026, 12, 15, 9, 0, 1));
        run_program_for(1);
        EXPECT_FALSE(playing()) << c.name;
    }
}

// A blank queue head and blank records never stop the music while the list has a song; a list of no
// song at all is an empty list, with one line in the error log.
TEST_F(PlaybackTick, LinesThatAreNoSongNeverStopTheMusic) {
    set_current_list({"", "   ", "+++?:\\b.mp3"});
    set_queue({"", "", ""});
    playback_tick(engine);
    playback_tick(engine);
    EXPECT_EQ(media.FileName(), resolved("b"));
    EXPECT_EQ(engine.state.failures, 0);

    media.SetFileName("");
    set_current_list({"", "+++:>0|0"});
    set_queue({""});
    for (int tick = 0; tick < 5; ++tick) playback_tick(engine);
    EXPECT_EQ(engine.timetable.lines, (korvint::TextList{cp1251("Список песен пуст!")}));
    EXPECT_EQ(file_lines(korvint::error_log_path()).size(), 1u);
    EXPECT_EQ(file_lines(engine.lists.current.path), (korvint::TextList{"", "+++:>0|0"}));
}

// A song that can never be played comes round again and again in a day: its failure is logged once an
// hour, by whichever of the player and the timetable meets it first, and reported with it.
TEST_F(PlaybackTick, UnplayableSongIsLoggedOnceAnHour) {
    korvint::TextList records;
    for (int i = 0; i < 20; ++i) {
        const std::string song = "s" + std::to_string(i);
        make_song_file(path(song));
        records.push_back("+++" + path(song));
        media.lengths[resolved(song)] = 30000;
    }
    set_current_list(records);
    set_queue({});
    engine.options.mode = PlayMode::shuffle;
    engine.options.song_count = 10;
    media.unplayable.insert(resolved("s7"));
    measuring.unplayable.insert(resolved("s7"));
    const auto lines_naming_s7 = [&] {
        const korvint::TextList log = file_lines(korvint::error_log_path());
        return std::count_if(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(resolved("s7")) != std::string::npos;
        });
    };
    const platform::DateTime start = clock.now();
    const auto play_until = [&](double hours) {
        while (clock.now() < start + hours / 24) {
            playback_tick(engine);
            for (int tick = 0; tick < 100 && engine.timers.timetable; ++tick) timetable_tick(engine);
            QCoreApplication::processEvents();
            play_for(30);
        }
    };
    play_until(1);
    EXPECT_EQ(lines_naming_s7(), 1);
    EXPECT_LE(dialogs.messages.size(), 1u) << "a report only with the line (the timetable's line comes without one)";
    EXPECT_GE(measuring.opened[resolved("s7")] + std::count(media.calls.begin(), media.calls.end(), "Open " + resolved("s7")), 4)
        << "the song did come round several times";
    EXPECT_FALSE(engine.state.failure_stopped);
}
