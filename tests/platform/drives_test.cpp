#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/cp1251.h"
#include "platform/drives.h"
#include "platform/file_lookups.h"
#include "platform/program_folder.h"
#include "tests/support/program_folder_fixture.h"

namespace fs = std::filesystem;
using namespace platform;
using testing_support::ProgramFolder;

TEST(Drives, DescriptionGivesLettersRootsTypesAndLabels) {
    const auto table = DriveTable::from_description(
        "C=/opt/m/drive_c;d=/media/stick:removable;E=/mnt/cd:cdrom:ДИСК;F=/x:floppy;bad;G=;R=/dev/shm/r:ramdisk");
    ASSERT_EQ(table.drives().size(), 4u);
    EXPECT_EQ(table.find('R')->type, DriveType::ramdisk);
    EXPECT_EQ(table.find('c')->root, "/opt/m/drive_c");
    EXPECT_EQ(table.find('D')->type, DriveType::removable);
    EXPECT_EQ(table.find('E')->type, DriveType::cdrom);
    EXPECT_EQ(table.find('E')->label, cp1251("ДИСК"));
    EXPECT_EQ(table.find('C')->type, DriveType::fixed);
    EXPECT_EQ(table.find('F'), nullptr);  // an unknown type leaves the drive out
}

TEST(Drives, NativePathMatchesFoldersWithoutLetterCaseWhenNoExactOneExists) {
    ProgramFolder folder;
    folder.make_native_folder("Музыка/Rock");
    folder.make_native_folder("музыка");
    const auto table = DriveTable::from_description("M=" + folder.native().string());
    EXPECT_EQ(table.native_path(cp1251("M:\\Музыка\\Rock\\a.mp3")), folder.native() / "Музыка/Rock/a.mp3");
    EXPECT_EQ(table.native_path(cp1251("M:\\музыка\\x")), folder.native() / "музыка/x");  // exact first
    EXPECT_EQ(table.native_path(cp1251("m:\\Музыка\\ROCK\\..\\rock\\A.MP3")), folder.native() / "Музыка/Rock/A.MP3");
    EXPECT_EQ(table.native_path(cp1251("M:\\..\\..\\музыка")), folder.native() / "музыка");
    EXPECT_EQ(table.native_path(cp1251("M:\\Нет\\Rock")), folder.native() / "Нет/Rock");
    EXPECT_EQ(table.native_path("Q:\\a"), std::nullopt);
    EXPECT_EQ(table.native_path("relative\\a"), std::nullopt);
}

// A list holds "?" for each character of a name that Windows-1251 cannot hold; the stored name still finds
// its file when one entry of the folder, and only one, reads so.
TEST(Drives, QuestionMarksFindTheOneEntryWhoseNameWindows1251CannotHold) {
    ProgramFolder folder;
    for (const char* name : {"Édith.flac", "日本.mp3", "中国.mp3", "Ñandú/日.mp3", "?b.mp3", "Éb.mp3", "Ab.mp3"}) {
        testing_support::write_bytes(folder.native() / name, "x");
    }
    const auto table = DriveTable::from_description("M=" + folder.native().string());
    const struct {
        const char* stored;
        const char* native;
    } cases[] = {
        {"M:\\?dith.flac", "Édith.flac"},        // one entry reads so
        {"M:\\?DITH.FLAC", "Édith.flac"},        // without letter case, as every name
        {"M:\\??.mp3", "??.mp3"},                // two entries read so: neither is taken
        {"M:\\?b.mp3", "?b.mp3"},                // the exact name first
        {"M:\\?and?\\?.mp3", "Ñandú/日.mp3"},    // a folder too
        {"M:\\?andu\\?.mp3", "?andu/?.mp3"},     // "?" stands only for what Windows-1251 cannot hold
        {"M:\\ab.mp3", "Ab.mp3"},                // a name without "?" as before
    };
    for (const auto& c : cases) EXPECT_EQ(table.native_path(cp1251(c.stored)), folder.native() / c.native) << c.stored;
    EXPECT_EQ(entry_named(folder.native(), "?dith.flac"), folder.native() / "Édith.flac");
    EXPECT_EQ(entry_named(folder.native(), "??.mp3"), std::nullopt);
}

// The table keeps how it spelt a drive path natively, not what stood there: a folder made or removed in
// the exact spelling changes the answer at the next question, as it did when each question was worked out.
TEST(Drives, AnswersFollowTheDiskAfterTheSamePathWasAskedBefore) {
    ProgramFolder folder;
    folder.make_native_folder("МУЗЫКА");
    const auto table = DriveTable::from_description("M=" + folder.native().string());
    const std::string asked = cp1251("M:\\Музыка\\a.mp3");
    const struct {
        const char* made;
        const char* removed;
        const char* native;
    } steps[] = {
        {nullptr, nullptr, "МУЗЫКА/a.mp3"},  // only another letter case stands there
        {"Музыка", nullptr, "Музыка/a.mp3"},  // the exact spelling, once it is there
        {nullptr, "Музыка", "МУЗЫКА/a.mp3"},  // and the other case again when it is gone
        {nullptr, "МУЗЫКА", "Музыка/a.mp3"},  // nothing there: the path as spelt
    };
    for (const auto& step : steps) {
        if (step.made) folder.make_native_folder(step.made);
        if (step.removed) fs::remove(folder.native() / step.removed);
        EXPECT_EQ(table.native_path(asked), folder.native() / step.native) << step.native;
    }
    EXPECT_EQ(table.drive_path(folder.native() / "Музыка/a.mp3"), asked);
    EXPECT_EQ(table.drive_path(folder.native() / "Музыка/a.mp3"), asked);
}

TEST(Drives, DrivePathTakesTheLongestRoot) {
    const auto table = DriveTable::from_description("C=/opt/m/drive_c;D=/media/stick;Z=/");
    EXPECT_EQ(table.drive_path("/opt/m/drive_c/WINDOWS/Media/town.mid"), "C:\\WINDOWS\\Media\\town.mid");
    EXPECT_EQ(table.drive_path("/opt/m/program"), "Z:\\opt\\m\\program");
    EXPECT_EQ(table.drive_path("/media/stick"), "D:\\");
    EXPECT_EQ(table.drive_path("/media/sticky/a"), "Z:\\media\\sticky\\a");
    EXPECT_EQ(table.drive_path("/media/stick/Песни/a.mp3"), cp1251("D:\\Песни\\a.mp3"));
    EXPECT_EQ(table.drive_path("/media/stick/日本.mp3"), std::nullopt);
    EXPECT_EQ(DriveTable::from_description("C=/opt").drive_path("/usr"), std::nullopt);
}

TEST(Drives, SystemTableHasTheProgramDriveAndTheRoot) {
    const auto table = DriveTable::from_system("/opt/melodronik");
    EXPECT_EQ(table.find('C')->root, "/opt/melodronik/drive_c");
    EXPECT_EQ(table.find('Z')->root, "/");
    for (const Drive& drive : table.drives()) {
        EXPECT_TRUE(drive.letter == 'C' || drive.letter == 'Z' || (drive.letter >= 'D' && drive.letter <= 'Y'));
    }
}

TEST(Drives, TableInForceFollowsTheVariableAndTheProgramFolder) {
    ProgramFolder folder("E=/mnt/cd:cdrom");
    EXPECT_EQ(drive_table().find('C')->root, folder.native() / "drive_c");
    EXPECT_EQ(drive_table().find('E')->type, DriveType::cdrom);
    setenv("MELODRONIK_DRIVES", "C=/elsewhere", 1);
    EXPECT_EQ(drive_table().find('E'), nullptr);
    unsetenv("MELODRONIK_DRIVES");
    EXPECT_EQ(drive_table().find('C')->root, folder.native() / "drive_c");
    EXPECT_NE(drive_table().find('Z'), nullptr);
}

// A name that the folder does not hold exactly costs a listing once; while the folder's entries stay as
// they were, the answer stands without listing it again, and a new entry is found at the next look.
TEST(Drives, AFolderIsListedAgainOnlyWhenItsEntriesChanged) {
    ProgramFolder folder;
    const fs::path music = folder.make_native_folder("Музыка");
    testing_support::write_bytes(music / "ёлка.mp3", "1");
    // A folder changed just now is listed once within a tick, and again at the next.
    for (int tick = 0; tick < 2; ++tick) {
        const LookupScope lookups;
        const std::uint64_t listed = folder_listings();
        EXPECT_EQ(entry_named(music, cp1251("Ёлка.MP3")), music / "ёлка.mp3");
        EXPECT_EQ(entry_named(music, cp1251("Ёлка.MP3")), music / "ёлка.mp3");
        EXPECT_EQ(folder_listings(), listed + 1);
    }
    // Changes within the coarse steps of the file system's time stamps are not told apart: the folder is
    // left to settle first.
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    const struct {
        const char* name;
        std::optional<fs::path> found;
    } cases[] = {{"Ёлка.MP3", music / "ёлка.mp3"}, {"График работы.txt", std::nullopt}};
    for (const auto& c : cases) {
        EXPECT_EQ(entry_named(music, cp1251(c.name)), c.found) << c.name;
        const std::uint64_t listed = folder_listings();
        EXPECT_EQ(entry_named(music, cp1251(c.name)), c.found) << c.name;
        EXPECT_EQ(folder_listings(), listed) << c.name;
    }
    testing_support::write_bytes(music / "график РАБОТЫ.txt", "1");
    EXPECT_EQ(entry_named(music, cp1251("График работы.txt")), music / "график РАБОТЫ.txt");
    fs::remove(music / "ёлка.mp3");
    EXPECT_EQ(entry_named(music, cp1251("Ёлка.MP3")), std::nullopt);
}
