#pragma once
// An engine on a fake player in a temporary program folder: the lists have their usual files, the clock
// is settable, dialogs are recorded and the schedule answers what the test says.
#include <gtest/gtest.h>

#include <memory>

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

    ProgramFolder folder;
    RecordingDialogs dialogs;
    platform::SettableClock clock;
    FakeMediaPlayer media;
    FakeMeasuringPlayer measuring;
    bool schedule_allows = true;
    engine::Engine engine;
    std::unique_ptr<korvint::TKonfiguratsiya> scratch;
};

}  // namespace testing_support
