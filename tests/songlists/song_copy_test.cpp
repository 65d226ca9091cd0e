#include <gtest/gtest.h>

#include "songlists/song_copy.h"

#include "tests/support/program_folder_fixture.h"

using testing_support::cp1251;

TEST(SongCopy, EverySongIsTriedAndTheFailuresAreListed) {
    testing_support::ProgramFolder folder;
    const std::filesystem::path card = folder.make_native_folder("card");
    folder.set_drives("C=" + (folder.native() / "drive_c").string() + ";Z=/;F=" + card.string() + ":removable");
    testing_support::write_bytes(folder.native() / "drive_c" / "Music" / "Rock" / "a.mp3", "aaa");
    testing_support::write_bytes(folder.native() / "drive_c" / "Music" / "c.wav", "ccc");
    testing_support::write_bytes(card / "c.wav", "old");
    std::vector<std::string> shown;
    const korvint::TextList not_copied = songlists::copy_songs_to_drive(
        {"+++?:\\Music\\Rock\\a.mp3:>3|0", "+-+?:\\Music\\gone.mp3", "?:\\Music\\c.wav"}, 'F',
        [&](const std::string& text) { shown.push_back(text); });
    EXPECT_EQ(shown, (std::vector<std::string>{"0 / 3", "1 / 3", cp1251("2 / 3 (не скопировано: 1)")}));
    EXPECT_EQ(not_copied, korvint::TextList{"?:\\Music\\gone.mp3"}) << "a missing song keeps its stored path";
    EXPECT_EQ(testing_support::read_bytes(card / "a.mp3"), "aaa") << "into the root, whatever folder it came from";
    EXPECT_EQ(testing_support::read_bytes(card / "c.wav"), "ccc") << "a file of the same name is replaced";
    EXPECT_EQ(songlists::copy_result_text(not_copied.size()), cp1251("Не удалось скопировать 1 песен!"));
    EXPECT_EQ(songlists::copy_result_text(0), cp1251("Операция копирования выполнена удачно!"));
}

TEST(SongCopy, ADriveThatCannotBeWrittenFailsEverySong) {
    testing_support::ProgramFolder folder;
    folder.set_drives("C=" + (folder.native() / "drive_c").string() + ";Z=/;F=/proc/no-such-card:removable");
    testing_support::write_bytes(folder.native() / "drive_c" / "a.mp3", "aaa");
    testing_support::write_bytes(folder.native() / "drive_c" / "b.mp3", "bbb");
    EXPECT_EQ(songlists::copy_songs_to_drive({"?:\\a.mp3", "?:\\b.mp3"}, 'F', nullptr),
              (korvint::TextList{"C:\\a.mp3", "C:\\b.mp3"}));
}
