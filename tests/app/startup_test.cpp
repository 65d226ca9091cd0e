#include "app/startup.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <functional>

#include "app/start_delay.h"
#include "engine/tick_driver.h"
#include "korvint/scratch_file.h"
#include "korvint/single_instance.h"
#include "korvint/text_store.h"
#include "korvint/updater_list.h"
#include "platform/program_folder.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/signing_key.h"

using testing_support::cp1251;
using testing_support::read_bytes;

namespace {

class Startup : public testing_support::EngineTest {};

}  // namespace

TEST_F(Startup, FirstStartCreatesTheSettingsAndTheDefaultList) {
    app::load_program_lists(engine);
    EXPECT_EQ(engine.lists.settings.lines.size(), 14u);
    EXPECT_TRUE(std::filesystem::exists(folder.native() / "Программа.ini~"));
    EXPECT_EQ(read_bytes(folder.native() / "Список песен.txt"),
              "?:\\WINDOWS\\Media\\flourish.mid\r\n?:\\WINDOWS\\Media\\onestop.mid\r\n?:\\WINDOWS\\Media\\town.mid\r\n");
    EXPECT_EQ(engine.lists.queue.path, folder.file("Список песен, ожидающих к воспроизведению.txt"));
}

TEST_F(Startup, FirstStartWritesTheUpdaterList) {
    setenv("MELODRONIK_UPDATE_HOST", "updates.test", 1);
    korvint::load_updater_list();
    app::load_program_lists(engine);
    EXPECT_EQ(read_bytes(folder.native() / "internet.ini"),
              cp1251("http://updates.test/my_program/vestnovik\r\n\r\nhttp://updates.test/my_program/melodronik\r\n"
                     "<file name='melodronik' caption='Мелодроник' size='1438208' data='20190716'>\r\n"));
    unsetenv("MELODRONIK_UPDATE_HOST");
    korvint::updater_list.clear();
}

// The updater notes its arguments; it is started in the background by a primary copy with CheckBox2 on.
TEST_F(Startup, SignedUpdaterStartsHiddenWithThePrimaryCopyAndCheckBox2) {
    const testing_support::SigningKey publisher;
    setenv("MELODRONIK_UPDATE_KEY", publisher.public_hex().c_str(), 1);
    const std::filesystem::path marker = folder.native() / "started.txt";
    testing_support::write_bytes(folder.native() / "vestnovik.exe",
                                 publisher.signed_file("#!/bin/sh\necho \"[$*]\" > '" + marker.string() + "'\nexit 0\n"));
    korvint::save_list({"CheckBox2.Checked=1"}, folder.file("Программа.ini"));
    app::load_program_lists(engine);
    app::start_engine(engine);
    for (int i = 0; i < 500 && !std::filesystem::exists(marker); ++i) usleep(10000);
    for (int i = 0; i < 500 && read_bytes(marker).empty(); ++i) usleep(10000);
    EXPECT_EQ(read_bytes(marker), "[/hide]\n");
    unsetenv("MELODRONIK_UPDATE_KEY");
    korvint::updater_list.clear();
}

TEST_F(Startup, SecondCopyWritesNothingAndAddsNoSongs) {
    korvint::primary_copy = false;
    app::load_program_lists(engine);
    korvint::primary_copy = true;
    EXPECT_FALSE(std::filesystem::exists(folder.native() / "Программа.ini"));
    EXPECT_FALSE(std::filesystem::exists(folder.native() / "Список песен.txt"));
    EXPECT_TRUE(engine.lists.current.lines.empty());
    EXPECT_TRUE(std::filesystem::exists(folder.native() / "internet.ini")) << "the one file a second copy writes";
}

TEST_F(Startup, ListNamedInTheSettingsIsUsedWhenItExists) {
    korvint::save_list({cp1251("Файл списка песен=Мой список песен.txt")}, folder.file("Программа.ini"));
    app::load_program_lists(engine);
    EXPECT_EQ(engine.lists.current.path, folder.file("Список песен.txt")) << "a missing file gives the default list";
    korvint::save_list({"+++?:\\x.mp3"}, folder.file("Мой список песен.txt"));
    app::load_program_lists(engine);
    EXPECT_EQ(engine.lists.current.path, folder.file("Мой список песен.txt"));
    EXPECT_EQ(engine.lists.current.lines, (korvint::TextList{"+++?:\\x.mp3"}));
}

TEST_F(Startup, EngineStartPreparesTheQueueInThePrimaryCopy) {
    app::load_program_lists(engine);
    app::start_engine(engine);
    EXPECT_EQ(file_lines(engine.lists.queue.path).size(), 50u) << "random mode, N = 50 by default";
    EXPECT_TRUE(engine.timers.housekeeping);
    EXPECT_FALSE(engine.timers.playback);
}

TEST_F(Startup, StartDelayCountsDownAndStartsPlayback) {
    const struct {
        const char* delay;
        int seconds_at_start;
    } cases[] = {{"0", 0}, {"90", 90}, {"abc", 0}, {"90000", 3600}};
    for (const auto& c : cases) {
        const platform::DateTime deadline = app::delay_deadline({cp1251("Задержка=") + c.delay});
        EXPECT_EQ(app::seconds_left(clock.now(), deadline), c.seconds_at_start) << c.delay;
    }
    EXPECT_EQ(app::seconds_left(clock.now() + 1, clock.now()), 0);
    EXPECT_EQ(app::countdown_text(7), cp1251("Задержка воспроизведения.\rОсталось секунд: 7"));

    engine.lists.settings.lines = {"CheckBox1.Checked=0"};
    app::start_playback(engine);
    EXPECT_EQ(korvint::read_player_state(engine.scratch_path()), "Pause");
    EXPECT_TRUE(engine.timers.playback);
    EXPECT_TRUE(engine.timers.display);
    engine.lists.settings.lines = {};
    app::start_playback(engine);
    EXPECT_EQ(korvint::read_player_state(engine.scratch_path()), "Play");
}

// Lists replaced by folders at start: the default tunes play, the queue is made anew, and each file has
// its one line in the error log; the housekeeping tick keeps the tunes.
TEST_F(Startup, ListsThatCannotBeReadStartWithTheDefaultTunes) {
    for (const char* name : {"Список песен.txt", "Список песен, ожидающих к воспроизведению.txt", "Список последних песен.txt"}) {
        std::filesystem::create_directory(folder.native() / name);
    }
    app::load_program_lists(engine);
    app::start_engine(engine);
    ASSERT_EQ(engine.lists.current.lines.size(), 3u);
    EXPECT_EQ(engine.lists.current.lines[0], "?:\\WINDOWS\\Media\\flourish.mid");
    EXPECT_EQ(engine.lists.queue.lines.size(), 50u);
    const korvint::TextList log = file_lines(folder.file("Ошибки программы.txt"));
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].rfind(cp1251("Невозможно прочитать файл: ") + engine.lists.current.path + " (", 0), 0u) << log[0];
}

// A program folder that cannot be written is named at start on the standard error stream at once; the
// box's text is handed back for the running program to show, and no box holds the start.
TEST_F(Startup, ProgramFolderThatCannotBeWrittenIsNamedAtStart) {
    EXPECT_FALSE(app::unwritable_program_folder_notice()) << "a folder that can be written";
    const struct {
        const char* what;
        bool make_read_only;
    } cases[] = {{"a program folder that is not there (not even root can write it)", false}, {"a read-only folder", true}};
    for (const auto& c : cases) {
        if (c.make_read_only && ::geteuid() == 0) continue;
        SCOPED_TRACE(c.what);
        const std::filesystem::path program = folder.native() / "program";
        if (c.make_read_only) {
            std::filesystem::create_directory(program);
            std::filesystem::permissions(program, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        }
        platform::set_executable_path(program / "melodronik");
        testing::internal::CaptureStderr();
        const auto notice = app::unwritable_program_folder_notice();
        const std::string said = testing::internal::GetCapturedStderr();
        platform::set_executable_path(folder.native() / "melodronik");
        EXPECT_TRUE(dialogs.messages.empty()) << "no box before the music plays";
        ASSERT_TRUE(notice);
        const std::string text = cp1251("Папка программы закрыта для записи: ") + cp1251(program.string());
        EXPECT_EQ(notice->rfind(text, 0), 0u) << platform::to_utf8(*notice);
        EXPECT_NE(said.find("Папка программы закрыта для записи: " + program.string()), std::string::npos) << said;
    }
}

// A drive table in which no drive holds the program folder finds none of the program's files: the
// program refuses it before anything else, naming the folder.
TEST_F(Startup, DriveTableWithoutTheProgramFolderIsRefused) {
    EXPECT_FALSE(app::program_folder_problem());
    folder.set_drives("C=/nowhere/drive_c");
    const auto problem = app::program_folder_problem();
    folder.set_drives("C=" + (folder.native() / "drive_c").string() + ";Z=/");
    ASSERT_TRUE(problem);
    EXPECT_NE(problem->find("MELODRONIK_DRIVES"), std::string::npos) << *problem;
    EXPECT_NE(problem->find(folder.native().string()), std::string::npos) << *problem;
}

namespace {

// A number too long for 64 bits in a file the program reads: in the settings file, in the record of the
// first song, or in a line of the scratch file.
struct TooLongNumber {
    const char* place;
    std::string settings_line = {};
    std::string first_record = {};
    int scratch_line = -1;
    std::string scratch_text = {};
};

void PrintTo(const TooLongNumber& number, std::ostream* out) { *out << number.place; }

// Twenty digits; each case has a value of its own, since a value's message comes once an hour.
std::string twenty_digits(char last) { return "1234567890123456789" + std::string(1, last); }

const TooLongNumber too_long_numbers[] = {
    {"Form1Left", "Form1.Left=" + twenty_digits('0')},
    {"LoadTime", cp1251("Загрузка=") + twenty_digits('1')},
    {"SongCount", cp1251("Количество песен=") + twenty_digits('2')},
    {"ResumePosition", "MediaPlayer1.Position=" + twenty_digits('3')},
    {"Delay", cp1251("Задержка=") + twenty_digits('4')},
    {"RecordSize", "", "+++?:\\a.mp3:>" + twenty_digits('5') + "|1000"},
    {"RecordDuration", "", "+++?:\\a.mp3:>4|" + twenty_digits('6')},
    {"SeekRequest", "", "", korvint::scratch_position_line, "Position=" + twenty_digits('7')},
    {"Heartbeat", "", "", korvint::scratch_heartbeat_line, "1e400"},
};

class TooLongNumbers : public testing_support::EngineTest, public testing::WithParamInterface<TooLongNumber> {
protected:
    // How often each of the program's ticks has run, as seen after every tick.
    struct TicksSeen {
        int songs_opened = 0;  // by the playback tick
        int blinks = 0;        // of the tray icons, at every housekeeping tick
        int timetable_rows = 0;  // rows that the timetable tick added
    };

    void watch_ticks(engine::TickDriver& driver) {
        driver.after_tick = [&] {
            const auto opened = std::count_if(media.calls.begin(), media.calls.end(),
                                              [](const std::string& call) { return call.rfind("Open ", 0) == 0; });
            seen.songs_opened = static_cast<int>(opened);
            if (engine.tray.blink != blink) ++seen.blinks;
            blink = engine.tray.blink;
            if (engine.timetable.lines.size() > timetable_size) ++seen.timetable_rows;
            timetable_size = engine.timetable.lines.size();
        };
    }

    // The program's timers, with the playing song and the clock moving along, until the condition holds or
    // three seconds have passed.
    bool run_timers_until(const std::function<bool()>& done) {
        QElapsedTimer limit;
        limit.start();
        while (!done() && limit.elapsed() < 3000) {
            media.advance(100);
            clock.advance_seconds(0.1);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QThread::msleep(5);
        }
        return done();
    }

    TicksSeen seen;
    bool blink = false;
    size_t timetable_size = 0;
};

}  // namespace

// Nobody may be at the screen. Such a number reads as 0; its message comes from the event loop, never from
// inside a tick or the start-up: every tick runs on under the box, and the songs change.
TEST_P(TooLongNumbers, NeverHoldTheMusic) {
    const TooLongNumber& c = GetParam();
    platform::set_executable_path(folder.native() / "too_long_numbers");  // no running process is another copy
    play_songs({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}, 1000);
    if (!c.settings_line.empty()) {
        engine.lists.settings.lines.push_back(c.settings_line);
        korvint::save_list(engine.lists.settings.lines, engine.lists.settings.path);
    }
    if (!c.first_record.empty()) {
        korvint::TextList records = engine.lists.current.lines;
        records[0] = c.first_record;
        set_current_list(records);
    }
    if (c.scratch_line >= 0) korvint::write_scratch_line(engine.scratch_path(), c.scratch_line, c.scratch_text);

    dialogs.while_showing = [&] {
        const TicksSeen at_box = seen;
        EXPECT_TRUE(run_timers_until([&] {
            // Two of each: a tick that waits for the box may have done its first before the box opened.
            return seen.songs_opened >= at_box.songs_opened + 2 && seen.blinks >= at_box.blinks + 2 &&
                   seen.timetable_rows >= at_box.timetable_rows + 2;
        })) << "the ticks go on under the box: " << seen.songs_opened - at_box.songs_opened << " "
            << seen.blinks - at_box.blinks << " " << seen.timetable_rows - at_box.timetable_rows;
    };
    // The start-up's readings, before the timers run.
    korvint::check_primary_copy();
    ASSERT_TRUE(korvint::primary_copy);
    app::delay_deadline(engine.lists.settings.lines);
    engine::TickDriver driver(engine);
    watch_ticks(driver);
    driver.start_playback();
    run_timers_until([&] { return seen.songs_opened >= 6 && !dialogs.messages.empty(); });

    ASSERT_EQ(dialogs.messages.size(), 1u);
    const std::string value = c.scratch_line == korvint::scratch_heartbeat_line ? "1E400" : "12345678901234567";
    EXPECT_NE(dialogs.messages[0].text.find("'" + value), std::string::npos) << platform::to_utf8(dialogs.messages[0].text);
    EXPECT_GE(seen.songs_opened, 6) << "the songs change";
    EXPECT_TRUE(engine.timers.playback);
}

INSTANTIATE_TEST_SUITE_P(Startup, TooLongNumbers, testing::ValuesIn(too_long_numbers),
                         [](const testing::TestParamInfo<TooLongNumber>& info) { return std::string(info.param.place); });
