/*
 * Copies songs from the temporary drive C: to a folder that plays the card, then checks three
 * things: the files on the card, the returned list of songs that were not copied, and the progress
 * texts. One failed song does not end the copy, while a refusal from the last argument, a function
 * asked during the copy, does. Most tests pass null for the progress function.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "songlists/song_copy.h"

#include "tests/support/program_folder_fixture.h"

using testing_support::cp1251;

TEST(SongCopy, EverySongIsTriedAndTheFailuresAreListed) {
    testing_support::ProgramFolder folder;
    const std::filesystem::path card = folder.make_native_folder("card");
    testing_support::write_bytes(folder.native() / "drive_c" / "Music" / "Rock" / "a.mp3", "aaa");
    testing_support::write_bytes(folder.native() / "drive_c" / "Music" / "c.wav", "ccc");
    testing_support::write_bytes(card / "c.wav", "old");
    std::vector<std::string> shown;
    // gone.mp3 is never created and stands between two good songs, so c.wav arrives only if the
    // copy goes on after a failure.
    const korvint::TextList not_copied = songlists::copy_songs_to_drive(
        {"+++?:\\Music\\Rock\\a.mp3:>3|0", "+-+?:\\Music\\gone.mp3", "?:\\Music\\c.wav"}, card,
        [&](const std::string& text) { shown.push_back(text); });
    // The text is shown before each song and counts the songs already tried: at "2 / 3" two are
    // done, and one of them failed. Nothing is shown after the last song.
    EXPECT_EQ(shown, (std::vector<std::string>{"0 / 3", "1 / 3", cp1251("2 / 3 (не скопировано: 1)")}));
    EXPECT_EQ(not_copied, korvint::TextList{"?:\\Music\\gone.mp3"}) << "a missing song keeps its stored path";
    EXPECT_EQ(testing_support::read_bytes(card / "a.mp3"), "aaa") << "into the root, whatever folder it came from";
    EXPECT_EQ(testing_support::read_bytes(card / "c.wav"), "ccc") << "a file of the same name is replaced";
    EXPECT_EQ(songlists::copy_result_text(not_copied.size()), cp1251("Не удалось скопировать 1 песен!"));
    EXPECT_EQ(songlists::copy_result_text(0), cp1251("Операция копирования выполнена удачно!"));
}

// A card refuses "?" in a name, and the list's "?" could stand for another character of another song there.
TEST(SongCopy, ANameThatWindows1251CannotHoldIsCopiedUnderTheFilesOwnName) {
    testing_support::ProgramFolder folder;
    const std::filesystem::path card = folder.make_native_folder("card");
    testing_support::write_bytes(folder.native() / "drive_c" / "Music" / "日本" / "Édith.flac", "song");
    // This name fits "?dith.flac" as well. It would be overwritten if the pattern were applied to
    // the card and not just to the source folder.
    testing_support::write_bytes(card / "Ñdith.flac", "another song");
    EXPECT_TRUE(songlists::copy_songs_to_drive({"?:\\Music\\??\\?dith.flac:>4"}, card, nullptr).empty());
    EXPECT_EQ(testing_support::read_bytes(card / "Édith.flac"), "song");
    EXPECT_EQ(testing_support::read_bytes(card / "Ñdith.flac"), "another song");
}

TEST(SongCopy, ADriveThatCannotBeWrittenFailsEverySong) {
    testing_support::ProgramFolder folder;
    testing_support::write_bytes(folder.native() / "drive_c" / "a.mp3", "aaa");
    testing_support::write_bytes(folder.native() / "drive_c" / "b.mp3", "bbb");
    // Folders cannot be created under /proc, so every write fails whoever runs the test. Both
    // source files exist, and the returned paths therefore carry the drive C: where they were
    // found, unlike the "?" kept for a missing song.
    EXPECT_EQ(songlists::copy_songs_to_drive({"?:\\a.mp3", "?:\\b.mp3"}, "/proc/no-such-card", nullptr),
              (korvint::TextList{"C:\\a.mp3", "C:\\b.mp3"}));
}

// What a card can hold under a song's name, and what a copy leaves there: only a file that may be written
// is replaced; nothing is ever written through a link, and no temporary file stays.
TEST(SongCopy, NothingOnTheCardIsWrittenThroughAndOnlyAWritableFileIsReplaced) {
    testing_support::ProgramFolder folder;
    const std::filesystem::path card = folder.make_native_folder("card");
    const std::filesystem::path outside = folder.make_native_folder("outside");
    testing_support::write_bytes(outside / "kept.mp3", "outside");
    // One song and the obstacle that waits for it on the card. All the cases go through a single
    // call, so a refused song must not disturb the next one.
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;  // what stands on the card under the name
        bool copied;
    };
    const std::vector<Case> cases{
        {"free.mp3", [](const auto&) {}, true},
        {"old.mp3", [](const auto& at) { testing_support::write_bytes(at, "old"); }, true},
        {"link.mp3", [&](const auto& at) { std::filesystem::create_symlink(outside / "kept.mp3", at); }, false},
        {"dangling.mp3", [&](const auto& at) { std::filesystem::create_symlink(outside / "made.mp3", at); }, false},
        {"readonly.mp3",
         [](const auto& at) {
             testing_support::write_bytes(at, "old");
             std::filesystem::permissions(at, std::filesystem::perms::owner_read);
         },
         false},
        {"folder.mp3", [](const auto& at) { std::filesystem::create_directory(at); }, false},
    };
    korvint::TextList records, expected_not_copied;
    for (const Case& c : cases) {
        testing_support::write_bytes(folder.native() / "drive_c" / c.name, "new");
        // The obstacle is made under the very name that the copy will want to use.
        c.make(card / c.name);
        records.push_back(std::string("?:\\") + c.name);
        // The source is there in every case, so a refused song is returned with its found drive,
        // "C:", and not with the "?" of its record.
        if (!c.copied) expected_not_copied.push_back(std::string("C:\\") + c.name);
    }
    EXPECT_EQ(songlists::copy_songs_to_drive(records, card, nullptr), expected_not_copied);
    for (const Case& c : cases) {
        const std::filesystem::path at = card / c.name;
        // Links are ruled out first, because reading through one would show the contents of the
        // file it points to.
        const bool replaced = !std::filesystem::is_symlink(at) && testing_support::read_bytes(at) == "new";
        EXPECT_EQ(replaced, c.copied) << c.name;
    }
    EXPECT_EQ(testing_support::read_bytes(outside / "kept.mp3"), "outside");
    // Writing through the dangling link would have created this file.
    EXPECT_FALSE(std::filesystem::exists(outside / "made.mp3"));
    EXPECT_EQ(testing_support::read_bytes(card / "readonly.mp3"), "old");
    // Each case leaves exactly one entry, whether the song was copied or its obstacle stayed, so
    // the six cases must give six entries; a leftover temporary file would be a seventh.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(card), std::filesystem::directory_iterator()),
              static_cast<std::ptrdiff_t>(cases.size()))
        << "no temporary file stays";
}

// A copy told to stop ends after the block it has written: that song is not copied and leaves nothing on the
// card, and the songs after it are not tried.
TEST(SongCopy, ACopyToldToStopLeavesNothingHalfWritten) {
    testing_support::ProgramFolder folder;
    const std::filesystem::path card = folder.make_native_folder("card");
    testing_support::write_bytes(folder.native() / "drive_c" / "a.mp3", "aaa");
    testing_support::write_bytes(folder.native() / "drive_c" / "b.mp3", std::string(2 * 61440, 'b'));
    testing_support::write_bytes(folder.native() / "drive_c" / "c.mp3", "ccc");
    int blocks = 0;
    // The function is asked once for a.mp3 (1 < 2, go on) and once within b.mp3 (2 < 2 is false,
    // stop). Only b.mp3 is returned as not copied: c.mp3 was never tried and is not reported.
    EXPECT_EQ(songlists::copy_songs_to_drive({"?:\\a.mp3", "?:\\b.mp3", "?:\\c.mp3"}, card, nullptr,
                                             [&] { return ++blocks < 2; }),
              korvint::TextList{"C:\\b.mp3"});
    EXPECT_EQ(blocks, 2);
    EXPECT_EQ(testing_support::read_bytes(card / "a.mp3"), "aaa");
    // Just a.mp3 may remain; a part of b.mp3 or a temporary file would raise the count.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(card), std::filesystem::directory_iterator()), 1);
}
