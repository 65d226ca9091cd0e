#include "engine/housekeeping.h"

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "engine/play_queue.h"
#include "engine/settings_file.h"
#include "engine/playback_tick.h"
#include "korvint/error_log.h"
#include "korvint/pin_lock.h"
#include "korvint/scratch_file.h"
#include "korvint/text_store.h"
#include "platform/work_area.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using testing_support::cp1251;

namespace {

class Housekeeping : public testing_support::EngineTest {
protected:
    Housekeeping() {
        platform::set_work_area_provider([] { return platform::WorkArea{0, 0, 1024, 768}; });
        korvint::TextList records;
        for (const char* song : {"a", "b", "c", "d", "e"}) {
            make_song_file(std::string("?:\\") + song + ".mp3");
            records.push_back(std::string("+++?:\\") + song + ".mp3");
        }
        set_current_list(records);
        set_queue({"?:\\a.mp3", "?:\\b.mp3", "?:\\a.mp3", "?:\\a.mp3"});
        write_settings("RadioButton=1");
        engine.started = true;
        housekeeping_tick(engine);
        playback_tick(engine);  // opens a
    }
    ~Housekeeping() override { platform::set_work_area_provider(nullptr); }

    void write_settings(const std::string& extra) {
        korvint::save_list({"Form1.Left=100", "Form1.Top=50", extra, "CheckBox3.Checked=1"}, engine.lists.settings.path);
    }
    std::string state() const { return korvint::read_player_state(engine.scratch_path()); }
};

}  // namespace

TEST_F(Housekeeping, PressOnThePlayerPictureGivesTheCommandOfItsButton) {
    const struct {
        int x;
        const char* state;
    } cases[] = {{0, ">Play"}, {29, ">Play"}, {95, ">Next"}, {185, ">Back"}, {269, ">Eject"}, {270, ""}};
    for (const auto& c : cases) {
        engine.state.user_command = false;
        give_player_command(engine, c.x);
        EXPECT_EQ(state(), c.state) << c.x;
        EXPECT_TRUE(engine.state.user_command);
    }
}

TEST_F(Housekeeping, CommandsAreCarriedOutAndTheStateWrittenBack) {
    EXPECT_EQ(media.Mode(), platform::MediaMode::playing);
    give_player_command(engine, command_stop);
    housekeeping_tick(engine);
    EXPECT_EQ(media.Mode(), platform::MediaMode::stopped);
    EXPECT_EQ(state(), "Stop");
    give_player_command(engine, command_pause);
    housekeeping_tick(engine);
    EXPECT_EQ(media.Mode(), platform::MediaMode::playing) << "Pause on a stopped player plays";
    EXPECT_EQ(state(), "Play");
    media.SetPosition(30000);
    give_player_command(engine, command_previous);
    housekeeping_tick(engine);
    EXPECT_EQ(media.Position(), 0);
    give_player_command(engine, command_back);
    housekeeping_tick(engine);
    EXPECT_EQ(state(), "Play") << "Back with no recent songs changes only the state";
    EXPECT_EQ(file_lines(engine.lists.queue.path).front(), "?:\\a.mp3");
}

TEST_F(Housekeeping, SeekRequestFromTheScratchFileMovesThePlayingSong) {
    housekeeping_tick(engine);
    korvint::write_file_line(engine.scratch_path(), 3, "Position=60000");
    housekeeping_tick(engine);
    EXPECT_EQ(media.Position(), 60000);
    EXPECT_EQ(media.Mode(), platform::MediaMode::playing);
    EXPECT_EQ(korvint::read_file_line(engine.scratch_path(), 3), "60000");
    EXPECT_EQ(korvint::read_file_line(engine.scratch_path(), 2), "180000");
    EXPECT_EQ(korvint::read_entry(file_lines(engine.lists.settings.path), "MediaPlayer1.Position=", ""), "60000");
}

TEST_F(Housekeeping, EditedPlayModeRebuildsTheQueueWithinOneTick) {
    write_settings("RadioButton=3");
    housekeeping_tick(engine);
    EXPECT_EQ(engine.options.mode, PlayMode::shuffle);
    const korvint::TextList queue = file_lines(engine.lists.queue.path);
    ASSERT_EQ(queue.size(), 5u);
    EXPECT_EQ(queue[0], "?:\\a.mp3");
    EXPECT_EQ(queue[1], "?:\\b.mp3");
    EXPECT_EQ(std::set<std::string>(queue.begin(), queue.end()).size(), 5u);
    EXPECT_NE(korvint::read_file_line(engine.lists.settings.path + "~", 0), "") << "the change was stored with backup";
}

TEST_F(Housekeeping, MiniWindowFollowsTheFileInsideTheWorkAreaUnlessItIsMoved) {
    EXPECT_EQ(engine.mini.left, 100);
    korvint::save_list({"Form1.Left=5000", "Form1.Top=-20", "RadioButton=1", "CheckBox3.Checked=1"},
                       engine.lists.settings.path);
    housekeeping_tick(engine);
    EXPECT_EQ(engine.mini.left, 1024 - engine.mini.width);
    EXPECT_EQ(engine.mini.top, 0);
    engine.mini.moving = true;
    write_settings("RadioButton=1");
    housekeeping_tick(engine);
    EXPECT_EQ(engine.mini.left, 1024 - engine.mini.width);
}

TEST_F(Housekeeping, TrayIconsCarryTheSongsAndBlinkTheState) {
    engine.lists.recent.lines = {"?:\\e.mp3"};
    housekeeping_tick(engine);
    const bool first_blink = engine.tray.blink;
    EXPECT_EQ(engine.tray.icons[1].tip, cp1251("Мелодроник - воспроизведение: a.mp3"));
    EXPECT_EQ(engine.tray.icons[4].tip, cp1251("Мелодроник - следующая мелодия: b.mp3"));
    EXPECT_EQ(engine.tray.icons[6].tip, cp1251("Мелодроник - предыдущая песня: e.mp3"));
    EXPECT_EQ(engine.tray.icons[0].tip, cp1251("Мелодроник"));
    housekeeping_tick(engine);
    EXPECT_NE(engine.tray.blink, first_blink);
    const int blinking = engine.tray.blink ? engine.tray.icons[1].picture : 10;
    housekeeping_tick(engine);
    EXPECT_EQ(engine.tray.icons[1].picture, blinking == 10 ? 1 : 10) << "the playing icon blinks once a second";
    EXPECT_EQ(engine.tray.icons[2].picture, 2);
}

TEST_F(Housekeeping, LockedProgramKeepsItsSettingsAndCommandsWait) {
    korvint::lock_pin = "1234";
    write_settings("RadioButton=2");
    give_player_command(engine, command_stop);
    housekeeping_tick(engine);
    korvint::lock_pin.clear();
    EXPECT_EQ(media.Mode(), platform::MediaMode::playing);
    EXPECT_EQ(state(), ">Stop");
    EXPECT_EQ(korvint::read_entry(file_lines(engine.lists.settings.path), "RadioButton=", ""), "1")
        << "the locked copy writes back its settings unchanged";
}

// The song count is read as typed, as a 64-bit number; the queue and the timetable use at most 10,000,
// and a clamped value is logged once.
TEST_F(Housekeeping, SongCountIsReadWholeAndClampedForTheQueue) {
    const struct {
        const char* typed;
        std::int64_t read;
        int used;
    } cases[] = {{"99999999999", 99999999999, 10000}, {"1x5", 15, 15}, {"10001", 10001, 10000},
                 {"10000", 10000, 10000}, {"-3000000000", -3000000000, 0}, {"abc", 0, 0}};
    for (const auto& c : cases) {
        write_settings(cp1251("Количество песен=") + c.typed);
        housekeeping_tick(engine);
        housekeeping_tick(engine);
        EXPECT_EQ(engine.options.song_count_read, c.read) << c.typed;
        EXPECT_EQ(engine.options.song_count, c.used) << c.typed;
    }
    EXPECT_EQ(file_lines(korvint::error_log_path()).size(), 2u) << "99999999999 and 10001, each once";
    EXPECT_EQ(korvint::read_entry(file_lines(engine.lists.settings.path), cp1251("Количество песен="), ""), "abc")
        << "the stored text stays as typed";
    write_settings(cp1251("Количество песен=99999999999"));
    housekeeping_tick(engine);
    prepare_queue(engine);
    EXPECT_EQ(engine.lists.queue.lines.size(), 10000u);
}

// A command that another process wrote into the player state (a second copy, a script) is the user's
// and plays outside work hours; the engine's own ">Play", written at a song end and after a seek, is not.
TEST_F(Housekeeping, CommandsFromElsewhereAreTheUsersButTheEnginesOwnPlayIsNot) {
    schedule_allows = false;
    media.advance(180000);
    playback_tick(engine);  // a ended; b opened outside work hours
    housekeeping_tick(engine);
    EXPECT_EQ(media.FileName(), "C:\\b.mp3");
    EXPECT_NE(media.Mode(), platform::MediaMode::playing) << "the engine's own >Play at the song end";
    EXPECT_EQ(state(), "Play") << "the wish to play stands until work hours begin";
    korvint::write_file_line(engine.scratch_path(), 3, "Position=60000");
    housekeeping_tick(engine);
    housekeeping_tick(engine);
    EXPECT_EQ(media.Position(), 60000);
    EXPECT_NE(media.Mode(), platform::MediaMode::playing) << "the engine's own >Play after a seek";
    set_player_state(">Play");  // another copy or a script
    housekeeping_tick(engine);
    EXPECT_EQ(media.Mode(), platform::MediaMode::playing);
    EXPECT_EQ(state(), "Play");
}

// "Back" gives the same result whether the housekeeping tick runs or battery saving has it off (then the
// command runs both ticks at once): the previous song plays, and queue and recent songs stay in step.
TEST_F(Housekeeping, BackGivesTheSameResultWithHousekeepingOff) {
    for (const bool housekeeping_on : {true, false}) {
        set_queue({"?:\\c.mp3", "?:\\d.mp3"});
        engine.lists.recent.lines = {"?:\\a.mp3", "?:\\b.mp3", "?:\\e.mp3"};
        korvint::save_list(engine.lists.recent.lines, engine.lists.recent.path);
        engine.player.SetFileName("");
        playback_tick(engine);  // opens c
        engine.timers.housekeeping = housekeeping_on;
        give_player_command(engine, command_back);
        if (housekeeping_on) {
            housekeeping_tick(engine);
            playback_tick(engine);
        }
        const char* name = housekeeping_on ? "on" : "off";
        EXPECT_EQ(media.FileName(), "C:\\a.mp3") << name;
        const korvint::TextList queue = file_lines(engine.lists.queue.path);
        EXPECT_EQ(korvint::TextList(queue.begin(), queue.begin() + 3),
                  (korvint::TextList{"?:\\a.mp3", "?:\\c.mp3", "?:\\d.mp3"})) << name << ", then the random mode's songs";
        EXPECT_EQ(file_lines(engine.lists.recent.path), (korvint::TextList{"?:\\b.mp3", "?:\\e.mp3"})) << name;
    }
}

// A hand edit that changes the mode and a check box at once: both are taken, and the file keeps both.
TEST_F(Housekeeping, ModeAndCheckBoxEditedTogetherAreBothKept) {
    const std::array<bool, 4> before = engine.options.check_boxes;
    const auto on = [](bool value) { return std::string(value ? "1" : "0"); };
    korvint::save_list({"Form1.Left=100", "Form1.Top=50", "RadioButton=3", "CheckBox1.Checked=" + on(!before[0]),
                        "CheckBox3.Checked=1", "CheckBox4.Checked=" + on(!before[3])},
                       engine.lists.settings.path);
    housekeeping_tick(engine);
    EXPECT_EQ(engine.options.mode, PlayMode::shuffle);
    EXPECT_EQ(engine.options.check_boxes, (std::array<bool, 4>{!before[0], false, true, !before[3]}));
    const korvint::TextList saved = file_lines(engine.lists.settings.path);
    EXPECT_EQ(korvint::read_entry(saved, "RadioButton=", ""), "3");
    EXPECT_EQ(korvint::read_entry(saved, "CheckBox1.Checked=", ""), on(!before[0]));
    EXPECT_EQ(korvint::read_entry(saved, "CheckBox4.Checked=", ""), on(!before[3]));
    EXPECT_EQ(file_lines(engine.lists.queue.path).size(), 5u) << "the queue was rebuilt by the new mode";
}

// The settings and the current list are read again at every tick: a file replaced by a folder leaves what
// is in memory, with one line in the error log; a deleted list is an empty list.
TEST_F(Housekeeping, FilesThatCannotBeReadAreKeptAndADeletedListIsEmpty) {
    engine.timers.timetable = false;
    write_settings("RadioButton=2");
    housekeeping_tick(engine);
    const korvint::TextList records = engine.lists.current.lines;
    for (const char* name : {"Программа.ini", "Список песен.txt"}) {
        std::filesystem::remove(folder.native() / name);
        std::filesystem::create_directory(folder.native() / name);
    }
    for (int tick = 0; tick < 3; ++tick) housekeeping_tick(engine);
    EXPECT_EQ(engine.options.mode, PlayMode::list_order);
    EXPECT_EQ(engine.lists.current.lines, records);
    const korvint::TextList log = file_lines(folder.file("Ошибки программы.txt"));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].rfind(cp1251("Невозможно прочитать файл: ") + engine.lists.settings.path + " (", 0), 0u) << log[0];
    EXPECT_EQ(log[1].rfind(cp1251("Невозможно прочитать файл: ") + engine.lists.current.path + " (", 0), 0u) << log[1];
    const auto list = folder.native() / "Список песен.txt";
    std::filesystem::remove(list);
    housekeeping_tick(engine);
    EXPECT_TRUE(engine.lists.current.lines.empty());
}

// A paused program runs its ticks all day: they write no file whose content stays the same (settings,
// lists, queue, scratch file, registry store).
TEST_F(Housekeeping, PausedProgramWritesNothing) {
    give_player_command(engine, command_pause);
    housekeeping_tick(engine);
    playback_tick(engine);
    ASSERT_EQ(media.Mode(), platform::MediaMode::paused);
    const auto identities = [&] {
        std::map<std::string, std::pair<std::uintmax_t, std::filesystem::file_time_type>> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.native())) {
            if (entry.is_regular_file()) files[entry.path().string()] = {entry.file_size(), entry.last_write_time()};
        }
        return files;
    };
    const auto before = identities();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // longer than the file system's clock step
    for (int tick = 1; tick <= 20; ++tick) {
        playback_tick(engine);
        if (tick % 10 == 0) housekeeping_tick(engine);
    }
    EXPECT_EQ(identities(), before);
}

// A text editor saves the settings file at random moments while the program plays: between two ticks, and
// inside a tick, after it read the file and before it saved it (the moments the player is asked for its
// position). Every edit stays, and the program's own change, the play position, goes into the edited file.
TEST_F(Housekeeping, HandEditsOfTheSettingsFileAreNeverLost) {
    media.default_length = 4000;  // songs end, and their ends save the settings too
    engine.timers.playback = true;
    give_player_command(engine, command_next);
    const std::string delay = cp1251("Задержка=");
    std::mt19937 random(25);
    int edits = 0;
    const auto edit = [&] {
        // As an editor saves: the file as it is now, one value changed, a new file put in its place, at a
        // moment of its own (a second apart, whatever the test's pace).
        korvint::TextList lines = file_lines(engine.lists.settings.path);
        korvint::write_entry(lines, delay, std::to_string(++edits));
        const auto file = folder.native() / "Программа.ini";
        const auto saved = folder.native() / "editor.tmp";
        testing_support::write_bytes(saved, korvint::join_lines(lines));
        std::filesystem::last_write_time(saved, std::filesystem::file_time_type::clock::now() - std::chrono::hours(1) +
                                                    std::chrono::seconds(edits));
        std::filesystem::rename(saved, file);
    };
    media.on_position = [&] {
        if (edits < 200 && random() % 16 == 0) edit();
    };
    while (edits < 200) {
        if (random() % 2 == 0) edit();
        run_ticks(0.5);
        const korvint::TextList saved = file_lines(engine.lists.settings.path);
        ASSERT_EQ(korvint::read_entry(saved, delay, ""), std::to_string(edits)) << "edit lost";
        ASSERT_EQ(korvint::read_entry(saved, setting_position().key, ""),
                  korvint::read_entry(engine.lists.settings.lines, setting_position().key, ""));
    }
    media.on_position = nullptr;
    const auto opened = std::count_if(media.calls.begin(), media.calls.end(),
                                      [](const std::string& call) { return call.rfind("Open ", 0) == 0; });
    EXPECT_GT(opened, 5) << "songs went on";
}

// Somebody deletes the settings file, or empties it, while the program runs: the program writes its
// settings back whole, never an empty file.
TEST_F(Housekeeping, SettingsFileGoneOrEmptiedIsWrittenBackWhole) {
    for (const bool deleted : {true, false}) {
        SCOPED_TRACE(deleted ? "deleted" : "emptied");
        korvint::save_list(canonical_layout({"Form1.Left=100", "Form1.Top=50", "RadioButton=2", cp1251("Задержка=9")}),
                           engine.lists.settings.path);
        housekeeping_tick(engine);
        const korvint::TextList before = engine.lists.settings.lines;
        const auto file = folder.native() / "Программа.ini";
        if (deleted) std::filesystem::remove(file);
        else testing_support::write_bytes(file, "");
        std::filesystem::remove(folder.native() / "Программа.ini~");
        housekeeping_tick(engine);
        const korvint::TextList saved = file_lines(engine.lists.settings.path);
        EXPECT_EQ(saved.size(), 14u);
        EXPECT_EQ(saved, engine.lists.settings.lines);
        for (const char* key : {"Form1.Left=", "RadioButton=", "Задержка=", "CheckBox3.Checked="}) {
            EXPECT_EQ(korvint::read_entry(saved, cp1251(key), "?"), korvint::read_entry(before, cp1251(key), "!")) << key;
        }
        EXPECT_EQ(engine.options.mode, PlayMode::list_order);
    }
}
