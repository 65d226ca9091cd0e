/*
 * Sets up an engine whose song time and clock move only when a test calls run_ticks. The
 * constructor points the process-wide clock, error log and random seed, and the paths of the
 * engine's lists, at this test before its body runs. The list setters write memory and file alike,
 * so both hold the same lines at the start of the ticks. A playback test usually calls play_songs
 * first and then run_ticks.
 */
#include "tests/support/engine_fixture.h"

#include "engine/housekeeping.h"
#include "engine/playback_tick.h"
#include "engine/player_state.h"
#include "korvint/error_log.h"
#include "korvint/paths.h"
#include "korvint/random.h"
#include "korvint/scratch_file.h"
#include "korvint/single_instance.h"
#include "korvint/text_store.h"

namespace testing_support {

// The schedule lambda reads schedule_allows at each call, so a test can change the answer between
// ticks.
EngineTest::EngineTest()
    : clock(platform::make_date_time(2026, 12, 15, 12)), engine(media, measuring, [this] { return schedule_allows; }) {
    platform::install_clock(&clock);
    korvint::primary_copy = true;
    korvint::error_text.clear();
    korvint::set_error_log_path(folder.file("Ошибки программы.txt"));
    korvint::seed_random(7);
    engine.lists.settings.path = folder.file("Программа.ini");
    engine.lists.current.path = folder.file("Список песен.txt");
    engine.lists.queue.path = folder.file("Список песен, ожидающих к воспроизведению.txt");
    engine.lists.recent.path = folder.file("Список последних песен.txt");
    // Attached before set_player_state, which writes to the engine's scratch path.
    scratch = std::make_unique<korvint::ScratchFile>();
    engine.scratch = scratch.get();
    set_player_state(">Play");
}

EngineTest::~EngineTest() {
    // The installed clock is a member, so the global pointer to it has to go before the members
    // are destroyed.
    platform::install_clock(nullptr);
    korvint::set_error_log_path("");
}

void EngineTest::make_song_file(const std::string& stored_path) {
    // Drops the three characters of "?:\", so "?:\Music\a.mp3" becomes "Music/a.mp3" after the
    // loop; a path shorter than that makes substr throw.
    std::string relative = stored_path.substr(3);
    for (char& c : relative) {
        if (c == '\\') c = '/';
    }
    write_bytes(folder.native() / "drive_c" / platform::to_utf8(relative), "song");
}

void EngineTest::set_current_list(const korvint::TextList& records) {
    engine.lists.current.lines = records;
    korvint::save_list(records, engine.lists.current.path);
}

void EngineTest::set_queue(const korvint::TextList& paths) {
    engine.lists.queue.lines = paths;
    korvint::save_list(paths, engine.lists.queue.path);
}

korvint::TextList EngineTest::file_lines(const std::string& path) const {
    korvint::TextList lines;
    korvint::load_list(lines, path);
    return lines;
}

void EngineTest::set_player_state(const std::string& state) {
    korvint::write_player_state(engine.scratch_path(), state);
    // As the next ticks read it: the engine reads the scratch file and the registry once a tick.
    engine::begin_tick(engine);
    engine::read_registry_state(engine);
}

void EngineTest::play_songs(const std::vector<std::string>& names, std::int64_t length_ms) {
    engine.lists.settings.lines = {"RadioButton=", "CheckBox3.Checked=1"};
    korvint::save_list(engine.lists.settings.lines, engine.lists.settings.path);
    engine.options.mode = engine::PlayMode::none;
    korvint::TextList records;
    korvint::TextList queue;
    for (const std::string& name : names) {
        make_song_file(stored(name));
        // The fake player looks lengths up by the resolved name ("C:\a.mp3"), while the lists hold
        // the stored one ("?:\a.mp3").
        media.lengths[resolved(name)] = length_ms;
        records.push_back("+++" + stored(name));
        queue.push_back(stored(name));
    }
    set_current_list(records);
    set_queue(queue);
    engine.timers.playback = true;
}

void EngineTest::run_ticks(double seconds, bool stuck) {
    // 20 steps a second, rounded to the nearest whole step: 1.5 s gives 30 steps and 3
    // housekeeping ticks. Steps count from 1 in each call, so repeated calls of 0.4 s (8 steps)
    // never reach a housekeeping tick.
    for (int step = 1; step <= static_cast<int>(seconds * 20 + 0.5); ++step) {
        if (!stuck) media.advance(50);
        clock.advance_seconds(0.05);
        if (step % 10 == 0 && engine.timers.housekeeping) engine::housekeeping_tick(engine);
        if (engine.timers.playback) engine::playback_tick(engine);
    }
}

}  // namespace testing_support
