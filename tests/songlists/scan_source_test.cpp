/*
 * Checks which folder is offered for scanning a song list again, and the texts shown when a chosen
 * folder cannot be used. The temporary program folder keeps its drive C: in the subfolder drive_c,
 * so stored paths such as "C:\M" and native ones describe the same place.
 */
#include <gtest/gtest.h>

#include "songlists/scan_source.h"

#include "tests/support/program_folder_fixture.h"

using namespace songlists;
using testing_support::cp1251;

TEST(ScanSource, TheOfferedFolderIsTheDeepestThatHoldsEverySong) {
    testing_support::ProgramFolder folder;
    // Folders are compared as whole names: Ab and Ac share a letter, but the answer is C:\M.
    // Letter case is ignored and the first song's spelling is kept. Lines without a path are
    // passed over, while songs on different drives give an empty answer.
    const struct {
        korvint::TextList list;
        std::string offered;
    } cases[] = {
        {{"+++?:\\M\\Rock\\a.mp3:>1|2", "?:\\M\\Jazz\\b.mp3"}, "C:\\M"},
        {{"?:\\M\\Ab\\a.mp3", "?:\\M\\Ac\\b.mp3"}, "C:\\M"},
        {{"?:\\M\\Rock\\a.mp3", "?:\\m\\ROCK\\b.mp3"}, "C:\\M\\Rock"},
        {{"?:\\M\\Rock\\a.mp3", "?:\\M\\Rock\\Live\\b.mp3"}, "C:\\M\\Rock"},
        {{"?:\\M\\Rock\\Live\\a.mp3", "?:\\M\\Rock\\b.mp3"}, "C:\\M\\Rock"},
        {{"?:\\a.mp3", "?:\\M\\b.mp3"}, "C:\\"},
        {{"", "+-+", "?:\\M\\a.mp3"}, "C:\\M"},
        {{"?:\\M\\a.mp3", "D:\\M\\b.mp3"}, ""},
        {{"", "+-+"}, ""},
        {{}, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(source_folder_of(c.list), c.offered) << c.list.size() << " " << c.offered;
}

// The drive letter is the one under which the first song is found now.
TEST(ScanSource, TheOfferedFolderIsOnTheDriveThatHoldsTheSongs) {
    testing_support::ProgramFolder folder;
    const std::filesystem::path card = folder.make_native_folder("card");
    // Each drive is a letter and its native folder, parted by ";". Only a.mp3 is created, on E:,
    // and so E: replaces the "?" of both records.
    folder.set_drives("C=" + (folder.native() / "drive_c").string() + ";E=" + card.string() + ":removable");
    std::filesystem::create_directories(card / "Music" / "Rock");
    testing_support::write_bytes(card / "Music" / "Rock" / "a.mp3", "song");
    EXPECT_EQ(source_folder_of({"?:\\Music\\Rock\\a.mp3", "?:\\Music\\b.mp3"}), "E:\\Music");
}

// The messages name the folder as a person reads it, in native form.
TEST(ScanSource, AFolderThatIsNotThereOrHasNoSongIsRefused) {
    testing_support::ProgramFolder folder;
    testing_support::write_bytes(folder.native() / "drive_c" / "song.mp3", "song");
    const std::string drive_c = (folder.native() / "drive_c").string();
    // An empty text means that the folder can be scanned.
    EXPECT_EQ(unscannable_folder("C:\\"), "");
    EXPECT_EQ(unscannable_folder("C:\\Nowhere"), cp1251("Папка не найдена:\r" + drive_c + "/Nowhere\rСписок песен не изменен."));
    // A path that exists but is a file gets the same refusal as a missing one.
    EXPECT_EQ(unscannable_folder("C:\\song.mp3"), cp1251("Папка не найдена:\r" + drive_c + "/song.mp3\rСписок песен не изменен."));
    // Q: stands for no native folder here, so the message keeps the path as it was given.
    EXPECT_EQ(unscannable_folder("Q:\\Music"), cp1251("Папка не найдена:\rQ:\\Music\rСписок песен не изменен."));
    EXPECT_EQ(no_songs_in("C:\\"), cp1251("В папке нет песен:\r" + drive_c + "\rСписок песен не изменен."));
}
