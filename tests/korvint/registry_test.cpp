#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "korvint/registry.h"
#include "korvint/scratch_file.h"
#include "korvint/text_store.h"
#include "tests/support/program_folder_fixture.h"

using namespace korvint;
using testing_support::cp1251;
using testing_support::ProgramFolder;
using testing_support::let_the_clock_move;
using testing_support::overwrite_in_place;
using testing_support::read_bytes;

TEST(Registry, ValuesAreKeptPerKeyAndMissingOnesReadEmpty) {
    ProgramFolder folder;
    EXPECT_EQ(registry_read("Melodronik", "MediaPlayerFlags"), "");
    registry_write("Melodronik", "MediaPlayerFlags", ">Play");
    program_registry_write("Unit7Edit1Text", cp1251("Список песен.txt"));
    EXPECT_EQ(registry_read("Melodronik", "MediaPlayerFlags"), ">Play");
    EXPECT_EQ(program_registry_read("Unit7Edit1Text"), cp1251("Список песен.txt"));
    EXPECT_EQ(registry_read("melodronik", "Unit7Edit1Text"), cp1251("Список песен.txt"))
        << "the program's key is the executable's bare name";
    // This value was written under "Melodronik", while the program's own key is "melodronik": keys
    // that differ in letter case are separate.
    EXPECT_EQ(program_registry_read("MediaPlayerFlags"), "");
}

// The store is a file rewritten whole at each change: a value written again unchanged touches nothing.
TEST(Registry, SameValueIsNotWrittenAgain) {
    ProgramFolder folder;
    const auto store = folder.native() / "registry" / "Melodronik" / "registry.ini";
    registry_write("Melodronik", "MediaPlayerFlags", "Play");
    // Reading the write time of a missing file would throw, so the test stops here instead.
    ASSERT_TRUE(std::filesystem::exists(store));
    const auto written = std::filesystem::last_write_time(store);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // longer than the file system's clock step
    registry_write("Melodronik", "MediaPlayerFlags", "Play");
    EXPECT_EQ(std::filesystem::last_write_time(store), written);
    registry_write("Melodronik", "MediaPlayerFlags", "Pause");
    EXPECT_NE(std::filesystem::last_write_time(store), written);
    EXPECT_EQ(registry_read("Melodronik", "MediaPlayerFlags"), "Pause");
}

// The store's file is parsed again only when its identity changed; another copy's change of the same size
// within the same second is still seen.
TEST(Registry, ValueAnotherCopyChangedIsSeen) {
    ProgramFolder folder;
    const auto store = folder.native() / "registry" / "Melodronik" / "registry.ini";
    registry_write("Melodronik", "MediaPlayerFlags", "Play");
    EXPECT_EQ(registry_read("Melodronik", "MediaPlayerFlags"), "Play");
    // Read again before the change, so that a kept value exists which could wrongly hide it.
    EXPECT_EQ(registry_read("Melodronik", "MediaPlayerFlags"), "Play");
    let_the_clock_move();
    std::string bytes = read_bytes(store);
    // Both texts have five characters, so the size stays the same and cannot give the change away.
    bytes.replace(bytes.find("=Play"), 5, "=Stop");
    overwrite_in_place(store, bytes);
    EXPECT_EQ(registry_read("Melodronik", "MediaPlayerFlags"), "Stop");
    // The value kept in memory must go with the file.
    std::filesystem::remove(store);
    EXPECT_EQ(registry_read("Melodronik", "MediaPlayerFlags"), "") << "a deleted store holds nothing";
}

TEST(PlayerState, RequestInTheScratchFileWinsOverTheRegistry) {
    ProgramFolder folder;
    const std::string scratch = scratch_file_path();
    write_player_state(scratch, ">Play");
    // The state belongs to the second line, so a new file gets an empty first one.
    EXPECT_EQ(read_bytes(folder.native() / "Конфигурация.tmp"), "\r\n>Play\r\n") << "created with an empty line 1";
    EXPECT_EQ(registry_read("Melodronik", "MediaPlayerFlags"), ">Play");

    // The two places now hold different texts, so the value read tells which of them it came from.
    registry_write("Melodronik", "MediaPlayerFlags", "Pause");
    write_file_line(scratch, 1, ">Next");
    EXPECT_EQ(read_player_state(scratch), ">Next");
    // Without the ">" it is no request, so the registry's "Pause" is the answer.
    write_file_line(scratch, 1, "Play");
    EXPECT_EQ(read_player_state(scratch), "Pause") << "a plain status in the file leaves the registry in charge";
    write_file_line(scratch, 1, "");
    EXPECT_EQ(read_player_state(scratch), "Pause");
}

// The engine writes the player state at every command and song change, mostly as both places already hold
// it: nothing is written then, in the scratch file as in the registry.
TEST(PlayerState, StateWrittenAgainUnchangedTouchesNeitherPlace) {
    ProgramFolder folder;
    const std::string scratch = scratch_file_path();
    const auto scratch_file = folder.native() / "Конфигурация.tmp";
    const auto store = folder.native() / "registry" / "Melodronik" / "registry.ini";
    write_player_state(scratch, "Play");
    const auto scratch_before = identity_of(scratch_file);
    const auto store_before = identity_of(store);
    // Two missing files would compare as equal below, and the test would pass without showing
    // anything.
    ASSERT_TRUE(scratch_before && store_before);
    // Without this a rewrite could get the same time as the first write and go unnoticed.
    let_the_clock_move();
    write_player_state(scratch, "Play");
    EXPECT_EQ(identity_of(scratch_file), scratch_before);
    EXPECT_EQ(identity_of(store), store_before);
    // The ">" alone makes the text differ, so both places have to be written.
    write_player_state(scratch, ">Play");
    EXPECT_NE(identity_of(scratch_file), scratch_before);
    EXPECT_NE(identity_of(store), store_before);
    EXPECT_EQ(read_player_state(scratch), ">Play");
}
