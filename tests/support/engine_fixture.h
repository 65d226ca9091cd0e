#pragma once
// An engine on a fake player in a temporary program folder: the lists have their usual files, the clock
// is settable, dialogs are recorded and the schedule answers what the test says.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "korvint/scratch_file.h"
#include "tests/support/fake_media_player.h"
#include "tests/support/program_folder_fixture.h"
#include "tests/support/recording_dialogs.h"

namespace testing_support {

class EngineTest : public testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;

    // A song file on the program's drive C ("?:\Music\a.mp3" lies at drive_c/Music/a.mp3).
    void make_song_file(const std::string& stored_path);
    // The current list and the queue, set in memory and saved to their files.
    void set_current_list(const korvint::TextList& records);
    void set_queue(const korvint::TextList& paths);
    korvint::TextList file_lines(const std::string& path) const;
    // The player state as another process writes it, seen by the engine from its next tick on.
    void set_player_state(const std::string& state);

    // Songs ("a" is "?:\a.mp3" on drive C) of the given length in the current list and, in that order, in
    // the queue; the engine plays them in list order with the mini window on, the playback tick running.
    void play_songs(const std::vector<std::string>& names, std::int64_t length_ms = 180000);
    static std::string stored(const std::string& name) { return "?:\\" + name + ".mp3"; }
    static std::string resolved(const std::string& name) { return "C:\\" + name + ".mp3"; }
    // The program's ticks for a while: the playback tick every 50 ms and the housekeeping tick every
    // 500 ms, each while the engine has it on, the clock along and the playing song with it, unless it
    // is `stuck`.
    void run_ticks(double seconds, bool stuck = false);

    ProgramFolder folder;
    RecordingDialogs dialogs;
    platform::SettableClock clock;
    FakeMediaPlayer media;
    FakeMeasuringPlayer measuring;
    bool schedule_allows = true;
    engine::Engine engine;
    std::unique_ptr<korvint::ScratchFile> scratch;
};

}  // namespace testing_support
