#pragma once
// An engine on the real GStreamer players in a temporary program folder, with generated songs on its
// drive C: the rig of the real-audio tests and benchmarks. The audio goes to "fakesink sync=true".
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "korvint/scratch_file.h"
#include "platform/gst_measuring_player.h"
#include "platform/gst_media_player.h"
#include "tests/support/program_folder_fixture.h"

namespace testing_support {

class RealEngine {
public:
    // Makes the songs ("a.wav", ...) of the given length in drive_c\Music, lists them in the current list
    // and the play queue in that order, and sets the player state to ">Play". `player` may wrap the real
    // playback player (a timing decorator, say); nullptr uses it directly. mp3 songs get the header that
    // states their length only when asked.
    RealEngine(const std::vector<std::string>& songs, double seconds, platform::MediaPlayer* player = nullptr,
               bool mp3_length_header = false);
    ~RealEngine();

    static std::string stored_path(const std::string& song) { return "?:\\Music\\" + song; }

    ProgramFolder folder;
    platform::GstMediaPlayer gst_player;
    platform::GstMeasuringPlayer measuring;
    std::unique_ptr<korvint::ScratchFile> scratch;
    std::unique_ptr<engine::Engine> engine;
};

}  // namespace testing_support
