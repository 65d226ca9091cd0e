#include "app/startup.h"

#include <unistd.h>

#include "app/start_delay.h"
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
