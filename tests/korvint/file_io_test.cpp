#include <gtest/gtest.h>

#include <QTemporaryFile>

#include <set>

#include "korvint/file_io.h"
#include "tests/support/program_folder_fixture.h"

using namespace korvint;
using testing_support::ProgramFolder;
using testing_support::write_bytes;
namespace fs = std::filesystem;

namespace {

std::set<std::string> names_in(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

void age(const fs::path& file) { fs::last_write_time(file, fs::file_time_type::clock::now() - std::chrono::minutes(2)); }

}  // namespace

// A copy killed while saving leaves its temporary file; the next start deletes those of the program's own
// names that nobody has written for a minute, and nothing else.
TEST(FileIo, TemporaryFilesOfKilledSavesGoOnceAMinuteOld) {
    const struct {
        const char* name;
        bool temporary;
    } files[] = {
        {"Программа.ini.aB3xYz", true},          {"Программа.ini~.QWERTY", true},
        {"Конфигурация.tmp.3735928559", true},   {"Конфигурация.tmp.1234567", true},
        {"Список песен.txt.Ab12Cd", true},       {"Отчет о работе.csv.zzzzzz", true},
        {"vestnovik.exe.kLmNoP", true},          {"internet.INI.abcdef", true},
        {".melodronik-Xy12Zq", true},            {"Программа.ini", false},
        {"Конфигурация.tmp", false},             {"Песня.mp3.aB3xYz", false},
        {"notes.backup", false},                 {"Программа.ini.aB3x", false},
        {"Программа.ini.aB-xYz", false},         {"Конфигурация.tmp.12345678901", false},
        {"Конфигурация.tmp.", false},            {".melodronik-Xy12Zq9", false},
        {"Список песен.txt.1", false},           {"Программа.ini.20241", false},
    };
    ProgramFolder folder;
    std::set<std::string> kept = names_in(folder.native());
    for (const auto& file : files) {
        EXPECT_EQ(is_temporary_file_name(file.name), file.temporary) << file.name;
        write_bytes(folder.native() / file.name, "x");
        age(folder.native() / file.name);
        if (!file.temporary) kept.insert(file.name);
    }
    // Written a moment ago, perhaps by a copy that is saving now; and names of the pattern that are no files.
    for (const char* name : {"Программа.ini.fResh1", "Список песен.txt.DiR123"}) kept.insert(name);
    write_bytes(folder.native() / "Программа.ini.fResh1", "x");
    fs::create_directory(folder.native() / "Список песен.txt.DiR123");
    age(folder.native() / "Список песен.txt.DiR123");
    write_bytes(folder.native() / "sub" / "Программа.ini.aB3xYz", "x");
    age(folder.native() / "sub" / "Программа.ini.aB3xYz");
    kept.insert("sub");

    EXPECT_EQ(remove_stale_temporary_files(folder.native(), std::chrono::minutes(1)), 9);
    EXPECT_EQ(names_in(folder.native()), kept);
    EXPECT_TRUE(fs::exists(folder.native() / "sub" / "Программа.ini.aB3xYz")) << "only the folder itself";
}

// The names Qt gives a temporary file beside its target, as QSaveFile names the file it puts in place.
TEST(FileIo, QtTemporaryNamesAreTakenForTemporaryFiles) {
    ProgramFolder folder;
    for (int round = 0; round < 20; ++round) {
        QTemporaryFile file(QString::fromStdString((folder.native() / "Программа.ini").string()));
        ASSERT_TRUE(file.open());
        const std::string name = fs::path(file.fileName().toStdString()).filename().string();
        EXPECT_TRUE(is_temporary_file_name(name)) << name;
    }
}

// The scratch file is replaced twenty times a second: through one temporary name for the whole run, which
// the clean-up at start takes for a temporary file. A name that somebody else holds is never written into,
// and a replacement that the caller stops at the last moment leaves the file and no temporary file. The
// settings file, replaced so between its waiting saves, keeps its permissions as a waiting save keeps them.
TEST(FileIo, SharedReplacementsKeepOneTemporaryNameAndWriteIntoNoOtherFile) {
    ProgramFolder folder;
    const fs::path target = folder.native() / "Конфигурация.tmp";
    const std::set<std::string> before = names_in(folder.native());
    std::vector<std::string> temporary;
    const auto note_temporary = [&] {
        for (const std::string& name : names_in(folder.native())) {
            if (!before.count(name) && name != target.filename()) temporary.push_back(name);
        }
        return true;
    };
    for (const char* bytes : {"1\r\n", "2\r\n"}) {
        ASSERT_TRUE(replace_shared_file(target, bytes, 1, AfterCrash::anything, note_temporary));
        EXPECT_EQ(testing_support::read_bytes(target), bytes);
    }
    ASSERT_EQ(temporary.size(), 2u);
    EXPECT_EQ(temporary[0], temporary[1]);
    EXPECT_TRUE(is_temporary_file_name(temporary[0])) << temporary[0];

    write_bytes(folder.native() / temporary[0], "somebody else's");
    const auto shared_by_a_group = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                   fs::perms::group_write;
    fs::permissions(target, shared_by_a_group);
    ASSERT_TRUE(replace_shared_file(target, "3\r\n", 1, AfterCrash::old_or_new, note_temporary));
    EXPECT_EQ(testing_support::read_bytes(target), "3\r\n");
    EXPECT_EQ(fs::status(target).permissions(), shared_by_a_group) << "a file that stays keeps its permissions";
    EXPECT_EQ(testing_support::read_bytes(folder.native() / temporary[0]), "somebody else's");
    fs::remove(folder.native() / temporary[0]);

    EXPECT_FALSE(replace_shared_file(target, "4\r\n", 1, AfterCrash::anything, [] { return false; }));
    EXPECT_EQ(testing_support::read_bytes(target), "3\r\n");
    std::set<std::string> expected = before;
    expected.insert(target.filename().string());
    EXPECT_EQ(names_in(folder.native()), expected);
}
