/*
 * Builds an engine over the GStreamer players in a temporary folder. The constructor first sets
 * the process-wide state, then makes the scratch file and the engine, then fills the lists and
 * writes three of them to disk, and last stores the player state. The sink variable and the error
 * log path belong to the process, not to one object, so two rigs alive at once would share them.
 */
#include "tests/support/real_engine.h"

#include <cstdlib>

#include "korvint/error_log.h"
#include "korvint/single_instance.h"
#include "korvint/text_store.h"
#include "tests/support/audio_files.h"

namespace testing_support {

RealEngine::RealEngine(const std::vector<std::string>& songs, double seconds, platform::MediaPlayer* player,
                       bool mp3_length_header) {
    setenv("MELODRONIK_AUDIO_SINK", "fakesink sync=true", 1);
    korvint::primary_copy = true;
    korvint::set_error_log_path(folder.file("Ошибки программы.txt"));
    scratch = std::make_unique<korvint::ScratchFile>();
    engine = std::make_unique<engine::Engine>(player ? *player : gst_player, measuring, [] { return true; });
    engine->scratch = scratch.get();
    korvint::TextList paths;
    for (const std::string& song : songs) {
        make_audio_file(folder.native() / "drive_c/Music" / song, seconds, mp3_length_header);
        paths.push_back(stored_path(song));
    }
    engine::Lists& lists = engine->lists;
    lists.settings = {{"RadioButton=", "CheckBox3.Checked=1", "MediaPlayer1.Position=0"}, folder.file("Программа.ini")};
    lists.current = {paths, folder.file("Список песен.txt")};
    lists.queue = {paths, folder.file("Список песен, ожидающих к воспроизведению.txt")};
    lists.recent.path = folder.file("Список последних песен.txt");
    // The recent list gets only its path above, so no file is written for it here.
    for (const engine::ListFile* list : {&lists.settings, &lists.current, &lists.queue}) {
        korvint::save_list(list->lines, list->path);
    }
    engine->options.mode = engine::PlayMode::none;
    korvint::write_player_state(scratch->path(), ">Play");
}

RealEngine::~RealEngine() { korvint::set_error_log_path(""); }

}  // namespace testing_support
