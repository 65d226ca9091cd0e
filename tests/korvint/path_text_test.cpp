/*
 * The tests check the conversion between native paths, which the user types and sees as Unicode,
 * and the drive paths in cp1251 that the program stores. The fixture maps drive letters to folders
 * inside a temporary program folder, so the results depend on that map and not on the machine's
 * own drives. Typed text goes one way through typed_path; stored paths and log lines come back
 * through shown_path and shown_line. Text that fits no drive passes with its path unchanged, apart
 * from the change of encoding.
 */
#include <gtest/gtest.h>

#include "korvint/path_text.h"
#include "tests/support/program_folder_fixture.h"

using namespace korvint;
using testing_support::cp1251;
using testing_support::ProgramFolder;

namespace {

QString utf8(const std::string& text) { return QString::fromStdString(text); }

// A program folder whose drive E: holds the home folder "home/me" with a song, and whose stick D: has a
// label; no drive holds the rest of the file system.
class PathText : public testing::Test {
protected:
    // The body runs after the members below are initialised, so root can be used here.
    PathText() {
        folder.set_drives("C=" + root + "/drive_c;D=" + root + "/media/stick:removable:STICK;E=" + root + "/home");
        folder.make_native_folder("home/me/Music");
        folder.make_native_folder("media/stick");
        testing_support::write_bytes(folder.native() / "home/me/Music/a.mp3", "x");
    }

    // Declared first because root and home are initialised from it; members are built in the order
    // of declaration.
    ProgramFolder folder;
    const std::string root = folder.native().string();
    testing_support::HomeFolder home{folder.native() / "home/me"};
};

}  // namespace

TEST_F(PathText, TypedPathsBecomeDrivePaths) {
    const struct {
        QString typed;
        std::string drive_path;
    } cases[] = {
        {"", ""},
        {utf8(root + "/home/me/Music"), "E:\\me\\Music"},
        {utf8(" " + root + "/home/me/Music/ "), "E:\\me\\Music"},
        {QString::fromUtf8("~/Музыка"), cp1251("E:\\me\\Музыка")},
        {"~", "E:\\me"},
        {"E:\\me\\Music", "E:\\me\\Music"},
        {"?:\\me\\Music\\a.mp3", "?:\\me\\Music\\a.mp3"},
        {"/elsewhere/Music", "/elsewhere/Music"},
        {utf8(root + "/home/me/Édith"), "E:\\me\\?dith"},
        {utf8(root + "/home/me/日本/Édith.flac"), "E:\\me\\??\\?dith.flac"},
        {utf8(root + "/elsewhere/Édith"), root + "/elsewhere/?dith"},
        {"~other/Music", "~other/Music"},
        {"Music", "Music"},
    };
    for (const auto& c : cases) EXPECT_EQ(typed_path(c.typed), c.drive_path) << c.typed.toStdString();
}

TEST_F(PathText, DrivePathsAreShownNative) {
    const struct {
        // A file that exists is shown in its real spelling, whatever the letter case stored. "?:"
        // means that the drive is not known: the song is looked for on the drives, and "…" stands
        // for the drive if none has it. D: is mapped, so even a missing folder gets its mount
        // point, while Q: has none and stays as it is.
        std::string path;
        QString shown;
    } cases[] = {
        {"", ""},
        {"E:\\me\\Music", utf8(root + "/home/me/Music")},
        {"e:\\ME\\music\\A.MP3", utf8(root + "/home/me/Music/a.mp3")},
        {"?:\\me\\Music\\a.mp3", utf8(root + "/home/me/Music/a.mp3")},
        {cp1251("?:\\Пропавшая\\b.mp3"), QString::fromUtf8("…/Пропавшая/b.mp3")},
        {cp1251("D:\\Песни"), QString::fromUtf8((root + "/media/stick/Песни").c_str())},
        {"Q:\\x", "Q:\\x"},
        {cp1251("Готово!"), QString::fromUtf8("Готово!")},
    };
    for (const auto& c : cases) EXPECT_EQ(shown_path(c.path), c.shown) << c.path;
}

TEST_F(PathText, ErrorLogLinesShowTheirPathNative) {
    const std::string stamp = " (16.12.2026 12:00:00)";
    const struct {
        // Just the path inside the line is converted; the message before it and the line number or
        // time stamp after it stay. A colon alone does not make a path, as the last case shows.
        std::string line;
        QString shown;
    } cases[] = {
        {cp1251("Невозможно записать файл: E:\\me\\Список.txt") + stamp,
         QString::fromUtf8(("Невозможно записать файл: " + root + "/home/me/Список.txt" + stamp).c_str())},
        {cp1251("procedure Unit2.player: <3> Невозможно открыть файл: ?:\\me\\Music\\a.mp3") + stamp,
         QString::fromUtf8(("procedure Unit2.player: <3> Невозможно открыть файл: " + root + "/home/me/Music/a.mp3" + stamp).c_str())},
        {cp1251("Слишком длинная строка в списке песен (не песня): E:\\me\\a.txt, строка 3") + stamp,
         QString::fromUtf8(("Слишком длинная строка в списке песен (не песня): " + root + "/home/me/a.txt, строка 3" + stamp).c_str())},
        {cp1251("procedure TForm1.Timer1Timer: <1> Деление на ноль") + stamp,
         QString::fromUtf8(("procedure TForm1.Timer1Timer: <1> Деление на ноль" + stamp).c_str())},
    };
    for (const auto& c : cases) EXPECT_EQ(shown_line(c.line), c.shown) << c.line;
}

TEST_F(PathText, ADriveShowsItsLetterMountPointAndLabel) {
    const struct {
        // The label stands in brackets after the mount point and is left out, brackets included,
        // when it is empty.
        platform::Drive drive;
        std::string caption;
    } cases[] = {
        {{'D', root + "/media/stick", platform::DriveType::removable, cp1251("КАРТА")},
         "D: " + root + cp1251("/media/stick [КАРТА]")},
        {{'Z', "/", platform::DriveType::fixed, ""}, "Z: /"},
    };
    for (const auto& c : cases) EXPECT_EQ(drive_caption(c.drive), c.caption);
}
