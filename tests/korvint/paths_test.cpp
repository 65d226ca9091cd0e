/*
 * The tests cover the splitting of drive paths, the search for files and the basic file operations
 * on real files in a temporary program folder. Paths go in as cp1251 drive paths, and the effect
 * is checked through native paths. By default the folder lies on drive Z:, which stands for the
 * root of the file system; one test sets its own drives. Letter case does not matter when a file
 * is looked up, though the native file system may tell cases apart.
 */
#include <gtest/gtest.h>

#include "korvint/paths.h"
#include "tests/support/program_folder_fixture.h"

namespace fs = std::filesystem;
using namespace korvint;
using testing_support::cp1251;
using testing_support::ProgramFolder;
using testing_support::read_bytes;
using testing_support::write_bytes;

TEST(Paths, PathSplitsIntoFolderBareNameAndExtension) {
    const struct {
        // bare is what split_path gives and bare_name what bare_name_of gives. They differ for
        // "name..": split_path cuts at the last dot and leaves "name.", while file_name_of and
        // bare_name_of drop both dots. A dot in a folder's name, as in "Mu.sic", starts no
        // extension.
        std::string path, folder, bare, extension, file_name, bare_name;
    } cases[] = {
        {"C:\\Music\\song.mp3", "C:\\Music", "song", "mp3", "song.mp3", "song"},
        {"C:\\Music\\my.song.mp3", "C:\\Music", "my.song", "mp3", "my.song.mp3", "my.song"},
        {"C:\\Mu.sic\\song", "C:\\Mu.sic", "song", "", "song", "song"},
        {"C:/a/b.txt", "C:/a", "b", "txt", "b.txt", "b"},
        {"C:\\Music\\", "C:\\Music", "", "", "", ""},
        {"song.mp3", "", "song", "mp3", "song.mp3", "song"},
        {"C:\\a\\name..", "C:\\a", "name.", "", "name", "name"},
        {"", "", "", "", "", ""},
    };
    for (const auto& c : cases) {
        const PathParts parts = split_path(c.path);
        EXPECT_EQ(parts.folder, c.folder) << c.path;
        EXPECT_EQ(parts.bare_name, c.bare) << c.path;
        EXPECT_EQ(parts.extension, c.extension) << c.path;
        EXPECT_EQ(folder_of(c.path), c.folder) << c.path;
        EXPECT_EQ(extension_of(c.path), c.extension) << c.path;
        EXPECT_EQ(file_name_of(c.path), c.file_name) << c.path;
        EXPECT_EQ(bare_name_of(c.path), c.bare_name) << c.path;
    }
}

TEST(Paths, ProgramFolderIsTheExecutablesFolder) {
    ProgramFolder folder;
    EXPECT_EQ(exe_file_name(), "melodronik");
    // A native folder /a/b is expected as Z:\a\b.
    std::string expected = "Z:" + folder.native().string();
    for (char& c : expected) {
        if (c == '/') c = '\\';
    }
    EXPECT_EQ(exe_folder(), expected);
    EXPECT_EQ(exe_path(), expected + "\\melodronik");
}

TEST(Paths, FilePresenceIgnoresLetterCaseAndFolders) {
    ProgramFolder folder;
    write_bytes(folder.native() / "Музыка/Ёлка.MP3", "12345");
    // A folder named like a song must not pass for a file.
    folder.make_native_folder("Музыка/Папка.mp3");
    const struct {
        std::string path;
        bool present;
    } cases[] = {
        {cp1251("Z:\\Музыка\\Ёлка.MP3"), true},
        {cp1251("Z:\\МУЗЫКА\\ёлка.mp3"), true},
        {cp1251("Z:\\Музыка\\Папка.mp3"), false},
        {cp1251("Z:\\Музыка\\Ёлка"), false},
        {cp1251("Z:\\Нет\\Ёлка.MP3"), false},
        {cp1251("Q:\\Музыка\\Ёлка.MP3"), false},
        {cp1251("Ёлка.MP3"), false},
    };
    for (const auto& c : cases) {
        // "Z:" in the table is short for the program folder: its two characters are replaced by
        // the folder's drive path. The other paths are passed as written.
        const std::string path = c.path[0] == 'Z' ? folder.drive_path() + c.path.substr(2) : c.path;
        EXPECT_EQ(file_present(path), c.present) << c.path;
        // A file that is not found has size 0, so 0 alone does not tell a missing file from an
        // empty one.
        EXPECT_EQ(file_size_of(path), c.present ? 5 : 0) << c.path;
    }
}

TEST(Paths, LocateFileTriesTheDrivesInTurn) {
    ProgramFolder folder;
    const fs::path c = folder.native() / "drive_c";
    const fs::path e = folder.make_native_folder("e");
    const fs::path a = folder.make_native_folder("a");
    // town.mid lies on both C: and E:, so the letter found shows the order of the search.
    folder.set_drives("C=" + c.string() + ";A=" + a.string() + ";E=" + e.string() + ";Z=" + folder.native().string());
    write_bytes(e / "Music/only-e.mp3", "x");
    write_bytes(c / "WINDOWS/Media/town.mid", "x");
    write_bytes(e / "WINDOWS/Media/town.mid", "x");
    write_bytes(a / "floppy.mp3", "x");
    write_bytes(folder.native() / "on-z.mp3", "x");
    const struct {
        // The stored letter is tried first, then the others. A hit changes nothing but the letter,
        // in upper case, and keeps the rest as stored: "c:\music\ONLY-E.mp3" becomes
        // "E:\music\ONLY-E.mp3". Without a hit the text comes back unchanged, even with its small
        // letter.
        std::string stored, located;
    } cases[] = {
        {"?:\\Music\\only-e.mp3", "E:\\Music\\only-e.mp3"},
        {"c:\\music\\ONLY-E.mp3", "E:\\music\\ONLY-E.mp3"},
        {":\\Music\\only-e.mp3", "E:\\Music\\only-e.mp3"},
        {"?:\\WINDOWS\\Media\\town.mid", "C:\\WINDOWS\\Media\\town.mid"},
        {"F:\\WINDOWS\\Media\\town.mid", "C:\\WINDOWS\\Media\\town.mid"},  // F, G ... Z, then C
        {"?:\\floppy.mp3", "?:\\floppy.mp3"},                                 // A only as the first letter
        {"a:\\floppy.mp3", "A:\\floppy.mp3"},
        {"?:\\on-z.mp3", "Z:\\on-z.mp3"},
        {"d:\\nowhere.mp3", "d:\\nowhere.mp3"},
        {"b:\\nowhere.mp3", "b:\\nowhere.mp3"},
        {"", ""},
        {"Music\\x.mp3", "Music\\x.mp3"},
    };
    for (const auto& k : cases) EXPECT_EQ(locate_file(k.stored), k.located) << k.stored;
}

TEST(Paths, RelativePathsLieUnderTheProgramFolder) {
    ProgramFolder folder;
    const std::string base = folder.drive_path();
    EXPECT_EQ(locate_file(".\\songs\\a.mp3"), base + "\\songs\\a.mp3");
    // A leading backslash without a drive means the program folder, not the root of a drive.
    EXPECT_EQ(locate_file("\\songs\\a.mp3"), base + "\\songs\\a.mp3");
    EXPECT_EQ(locate_file("./songs/a.mp3"), base + "\\songs\\a.mp3");
    // Each ".." drops one folder: from Z:\a\b\c two of them lead to Z:\a. The file need not exist.
    EXPECT_EQ(locate_file("..\\..\\a.mp3"), folder_of(folder_of(base)) + "\\a.mp3");
    EXPECT_EQ(locate_file("."), base);
    EXPECT_EQ(locate_file(".."), folder_of(base));
}

TEST(Paths, MakeFoldersCreatesEveryFolderAlongThePath) {
    ProgramFolder folder;
    const std::string path = folder.file("a\\b\\в");
    // True means that the last folder was created by this call, so false does not prove that the
    // folder is missing.
    EXPECT_TRUE(make_folders(path));
    EXPECT_TRUE(fs::is_directory(folder.native() / "a/b/в"));
    EXPECT_FALSE(make_folders(path)) << "the last folder was there already";
    EXPECT_FALSE(make_folders("Q:\\x"));
}

TEST(Paths, CopyFileCopiesWholeFilesIntoNewFolders) {
    ProgramFolder folder;
    // 3 * 61440 + 17 = 184337 bytes, so the size is no multiple of 61440 and a lost tail would
    // show.
    std::string big(61440 * 3 + 17, '\0');
    // Cut to a byte, i * 7 runs through all 256 values, zero and line ends included, so a copy
    // that treats the song as text would be noticed.
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    write_bytes(folder.native() / "Песня.mp3", big);
    EXPECT_TRUE(copy_file(folder.file("ПЕСНЯ.mp3"), folder.file("stick\\new\\Песня.mp3")));
    EXPECT_EQ(read_bytes(folder.native() / "stick/new/Песня.mp3"), big);
    // Opening the target for writing first would empty the song before it is read.
    EXPECT_TRUE(copy_file(folder.file("Песня.mp3"), folder.file("Песня.mp3"))) << "a copy onto itself keeps it";
    EXPECT_EQ(read_bytes(folder.native() / "Песня.mp3"), big);
    EXPECT_FALSE(copy_file(folder.file("нет.mp3"), folder.file("x.mp3")));
    // A failed copy must not leave an empty target behind.
    EXPECT_FALSE(fs::exists(folder.native() / "x.mp3"));
    EXPECT_FALSE(copy_file(folder.file("Песня.mp3"), "Q:\\x.mp3"));
}

TEST(Paths, DeleteFileFindsTheFileWithoutLetterCase) {
    ProgramFolder folder;
    write_bytes(folder.native() / "Песня.mp3", "x");
    folder.make_native_folder("Папка");
    EXPECT_TRUE(delete_file(folder.file("ПЕСНЯ.MP3")));
    EXPECT_FALSE(fs::exists(folder.native() / "Песня.mp3"));
    EXPECT_FALSE(delete_file(folder.file("Песня.mp3")));
    EXPECT_FALSE(delete_file(folder.file("Папка"))) << "folders are not files";
}
