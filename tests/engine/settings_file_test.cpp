/*
 * Checks how the settings file is brought into its fixed layout at start and how later saves reach
 * the disk. normalize_settings_file reads the main file, or its backup with "~" at the end of the
 * name when the main one is damaged, and returns the 14 lines in memory; its second argument
 * decides whether the files are written too. save_settings then takes those lines again and again
 * while the program runs. The tests compare raw bytes, so line endings and the Cyrillic encoding
 * count as well. The saving test also replaces the global clock and save observer, which it must
 * hand back at its end.
 */
#include <gtest/gtest.h>

#include "engine/settings_file.h"
#include "platform/clock.h"
#include "korvint/text_store.h"
#include "tests/support/program_folder_fixture.h"

using namespace engine;
using testing_support::cp1251;
using testing_support::ProgramFolder;
using testing_support::read_bytes;
using testing_support::write_bytes;

namespace {

// Gives the expected bytes with just the position left open. The literals pass through cp1251
// because the file is in that encoding; the position is digits, which are the same bytes in both.
std::string canonical_file(const std::string& position) {
    return cp1251("[Программа: Мелодроник]\r\n"
                  "[Настройки пользователя программы]\r\n"
                  "Form1.Left=1\r\n"
                  "Form1.Top=1\r\n"
                  "RadioButton=1\r\n"
                  "CheckBox1.Checked=1\r\n"
                  "CheckBox2.Checked=0\r\n"
                  "CheckBox3.Checked=1\r\n"
                  "CheckBox4.Checked=1\r\n"
                  "MediaPlayer1.Position=") +
           position +
           cp1251("\r\n"
                  "Задержка=0\r\n"
                  "Загрузка=0\r\n"
                  "Количество песен=50\r\n"
                  "Файл списка песен=Список песен.txt\r\n");
}

}  // namespace

// With no file present the defaults are written to the main file and the backup alike.
TEST(SettingsFile, FirstStartWritesTheCanonicalLayoutTwice) {
    ProgramFolder folder;
    const korvint::TextList settings = normalize_settings_file(settings_file_path(), true);
    EXPECT_EQ(settings.size(), 14u);
    EXPECT_EQ(read_bytes(folder.native() / "Программа.ini"), canonical_file("0"));
    EXPECT_EQ(read_bytes(folder.native() / "Программа.ini~"), canonical_file("0"));
}

TEST(SettingsFile, StartUpKeepsValuesAndThePositionOnlyInTheMainFile) {
    ProgramFolder folder;
    // The input has no headings and lacks most keys, yet its values count. They move to their
    // fixed places: Form1.Left to index 2, after the two headings, and the delay to index 10.
    write_bytes(folder.native() / "Программа.ini",
                cp1251("Form1.Left=300\r\nold junk\r\nMediaPlayer1.Position=61000\r\nЗадержка=5\r\nЗадержка=7\r\n"));
    const korvint::TextList settings = normalize_settings_file(settings_file_path(), true);
    EXPECT_EQ(korvint::get_line(settings, 2), "Form1.Left=300");
    EXPECT_EQ(korvint::get_line(settings, 10), cp1251("Задержка=7")) << "the later of two lines wins";
    EXPECT_EQ(read_bytes(folder.native() / "Программа.ini").find("old junk"), std::string::npos);
    EXPECT_NE(read_bytes(folder.native() / "Программа.ini").find("MediaPlayer1.Position=61000\r\n"), std::string::npos);
    // The backup gets position 0 although the main file keeps 61000, so a start from the backup
    // begins the song anew.
    EXPECT_NE(read_bytes(folder.native() / "Программа.ini~").find("MediaPlayer1.Position=0\r\n"), std::string::npos);
}

TEST(SettingsFile, DamagedMainFileGivesWayToTheBackup) {
    // The samples have an empty first line, a first line that begins with a space, and no content.
    // The 5 in the first two must lose to the backup's 444, although that line itself is readable.
    for (const std::string damaged : {"\r\nForm1.Left=5\r\n", " [x]\r\nForm1.Left=5\r\n", ""}) {
        ProgramFolder folder;
        write_bytes(folder.native() / "Программа.ini", damaged);
        write_bytes(folder.native() / "Программа.ini~", "Form1.Left=444\r\nRadioButton=3\r\n");
        const korvint::TextList settings = normalize_settings_file(settings_file_path(), true);
        EXPECT_EQ(korvint::get_line(settings, 2), "Form1.Left=444");
        EXPECT_EQ(korvint::get_line(settings, 4), "RadioButton=3");
        // The main file is repaired on disk too, not just in the returned lines.
        EXPECT_NE(read_bytes(folder.native() / "Программа.ini").find("Form1.Left=444\r\n"), std::string::npos);
    }
}

TEST(SettingsFile, SecondCopyWritesNothing) {
    ProgramFolder folder;
    // The bare \n shows up any rewrite, since the canonical layout ends its lines with \r\n.
    write_bytes(folder.native() / "Программа.ini", "Form1.Left=5\n");
    const korvint::TextList settings = normalize_settings_file(settings_file_path(), false);
    EXPECT_EQ(korvint::get_line(settings, 2), "Form1.Left=5");
    EXPECT_EQ(settings.size(), 14u);
    EXPECT_EQ(read_bytes(folder.native() / "Программа.ini"), "Form1.Left=5\n");
    EXPECT_FALSE(std::filesystem::exists(folder.native() / "Программа.ini~"));
}

TEST(SettingsFile, ReadersDefaults) {
    // The two defaults differ on purpose of use: a reader that finds no line takes 0, while the
    // layout writes 1 for a missing line.
    EXPECT_EQ(setting_check_box(1).read_default, "0");
    EXPECT_EQ(setting_check_box(1).written_default, "1");
    EXPECT_EQ(setting_song_count().read_default, "50");
    EXPECT_EQ(setting_song_list_file().key, cp1251("Файл списка песен="));
    EXPECT_EQ(setting_load_time().key, cp1251("Загрузка="));
}

// The settings file waits for the disk when a value other than the resume position changes, and at least
// once a minute; the resume position alone is replaced without waiting, and so is never the only copy of
// an option. Each step changes a line (or none), lets time pass and saves.
TEST(SettingsFile, OnlyTheResumePositionIsSavedWithoutWaitingForTheDisk) {
    using korvint::Saving;
    ProgramFolder folder;
    platform::SettableClock clock(platform::make_date_time(2026, 12, 16, 12));
    platform::install_clock(&clock);
    std::vector<Saving> seen;
    // The filter leaves out the backup, so the expected lists count saves of the main file alone.
    korvint::set_save_observer([&](const std::filesystem::path& file, Saving saving) {
        if (file.filename() == "Программа.ini") seen.push_back(saving);
    });
    korvint::TextList settings = normalize_settings_file(settings_file_path(), true);
    const std::string position = setting_position().key;
    const std::string delay = setting_delay().key;
    // The steps build on each other, so their order matters. The position saved after the option
    // change is 59 seconds old at the first pause step and nothing is written; two seconds more
    // make 61 and bring one durable save. Once the disk holds it, another 60 idle seconds write
    // nothing. In the last step a plain elapsed time would be negative and put the durable save
    // off for over an hour, so a clock set back counts as due.
    const struct {
        const char* what;
        std::string key;  // empty: nothing changes
        std::string value;
        double seconds;  // passed before the save
        std::vector<Saving> expected;
    } steps[] = {
        {"the song plays on", position, "1000", 0, {Saving::unwaited}},
        {"half a minute later", position, "31000", 30, {Saving::unwaited}},
        {"an option changes", delay, "5", 1, {Saving::durable}},
        {"the song plays on after it", position, "33000", 1, {Saving::unwaited}},
        {"paused, not yet a minute later", "", "", 59, {}},
        {"paused, a minute later", "", "", 2, {Saving::durable}},
        {"paused, the disk holds it", "", "", 60, {}},
        {"playing again", position, "34000", 0, {Saving::unwaited}},
        {"a minute of playing", position, "94000", 61, {Saving::durable}},
        {"playing on", position, "95000", 1, {Saving::unwaited}},
        {"the clocks go an hour back", position, "96000", -3600, {Saving::durable}},
    };
    for (const auto& step : steps) {
        seen.clear();
        if (!step.key.empty()) korvint::write_entry(settings, step.key, step.value);
        clock.advance_seconds(step.seconds);
        EXPECT_TRUE(save_settings(settings, settings_file_path())) << step.what;
        EXPECT_EQ(seen, step.expected) << step.what;
        // Holds for the steps without a save as well, because the file already has these lines.
        EXPECT_EQ(read_bytes(folder.native() / "Программа.ini"), korvint::join_lines(settings)) << step.what;
    }
    // Closing: what was saved without waiting reaches the disk, once.
    korvint::write_entry(settings, position, "156000");
    // No time has passed since the last durable save, so this one does not wait. The first
    // wait_for_disk below makes it durable and the second finds nothing left to do.
    save_settings(settings, settings_file_path());
    seen.clear();
    EXPECT_TRUE(korvint::wait_for_disk(settings_file_path()));
    EXPECT_TRUE(korvint::wait_for_disk(settings_file_path()));
    EXPECT_EQ(seen, std::vector<Saving>{Saving::durable});
    // The observer and the clock refer to locals of this test and would dangle in later tests. The
    // checks above are EXPECT, which carry on after a failure, so these lines are still reached.
    korvint::set_save_observer(nullptr);
    platform::install_clock(nullptr);
}
