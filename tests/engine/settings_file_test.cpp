#include <gtest/gtest.h>

#include "engine/settings_file.h"
#include "korvint/text_store.h"
#include "tests/support/program_folder_fixture.h"

using namespace engine;
using testing_support::cp1251;
using testing_support::ProgramFolder;
using testing_support::read_bytes;
using testing_support::write_bytes;

namespace {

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

TEST(SettingsFile, FirstStartWritesTheCanonicalLayoutTwice) {
    ProgramFolder folder;
    const korvint::TextList settings = normalize_settings_file(settings_file_path(), true);
    EXPECT_EQ(settings.size(), 14u);
    EXPECT_EQ(read_bytes(folder.native() / "Программа.ini"), canonical_file("0"));
    EXPECT_EQ(read_bytes(folder.native() / "Программа.ini~"), canonical_file("0"));
}

TEST(SettingsFile, StartUpKeepsValuesAndThePositionOnlyInTheMainFile) {
    ProgramFolder folder;
    write_bytes(folder.native() / "Программа.ini",
                cp1251("Form1.Left=300\r\nold junk\r\nMediaPlayer1.Position=61000\r\nЗадержка=5\r\nЗадержка=7\r\n"));
    const korvint::TextList settings = normalize_settings_file(settings_file_path(), true);
    EXPECT_EQ(korvint::get_line(settings, 2), "Form1.Left=300");
    EXPECT_EQ(korvint::get_line(settings, 10), cp1251("Задержка=7")) << "the later of two lines wins";
    EXPECT_EQ(read_bytes(folder.native() / "Программа.ini").find("old junk"), std::string::npos);
    EXPECT_NE(read_bytes(folder.native() / "Программа.ini").find("MediaPlayer1.Position=61000\r\n"), std::string::npos);
    EXPECT_NE(read_bytes(folder.native() / "Программа.ini~").find("MediaPlayer1.Position=0\r\n"), std::string::npos);
}

TEST(SettingsFile, DamagedMainFileGivesWayToTheBackup) {
    for (const std::string damaged : {"\r\nForm1.Left=5\r\n", " [x]\r\nForm1.Left=5\r\n", ""}) {
        ProgramFolder folder;
        write_bytes(folder.native() / "Программа.ini", damaged);
        write_bytes(folder.native() / "Программа.ini~", "Form1.Left=444\r\nRadioButton=3\r\n");
        const korvint::TextList settings = normalize_settings_file(settings_file_path(), true);
        EXPECT_EQ(korvint::get_line(settings, 2), "Form1.Left=444");
        EXPECT_EQ(korvint::get_line(settings, 4), "RadioButton=3");
        EXPECT_NE(read_bytes(folder.native() / "Программа.ini").find("Form1.Left=444\r\n"), std::string::npos);
    }
}

TEST(SettingsFile, SecondCopyWritesNothing) {
    ProgramFolder folder;
    write_bytes(folder.native() / "Программа.ini", "Form1.Left=5\n");
    const korvint::TextList settings = normalize_settings_file(settings_file_path(), false);
    EXPECT_EQ(korvint::get_line(settings, 2), "Form1.Left=5");
    EXPECT_EQ(settings.size(), 14u);
    EXPECT_EQ(read_bytes(folder.native() / "Программа.ini"), "Form1.Left=5\n");
    EXPECT_FALSE(std::filesystem::exists(folder.native() / "Программа.ini~"));
}

TEST(SettingsFile, ReadersDefaults) {
    EXPECT_EQ(setting_check_box(1).read_default, "0");
    EXPECT_EQ(setting_check_box(1).written_default, "1");
    EXPECT_EQ(setting_song_count().read_default, "50");
    EXPECT_EQ(setting_song_list_file().key, cp1251("Файл списка песен="));
    EXPECT_EQ(setting_load_time().key, cp1251("Загрузка="));
}
