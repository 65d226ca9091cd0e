/*
 * Holds the engine's starting state, the rule for showing a hint, and the version check that keeps
 * the current list in memory in step with its file.
 */
#include "engine/engine.h"

#include "engine/timetable_colours.h"
#include "korvint/known_files.h"
#include "korvint/paths.h"
#include "korvint/random.h"
#include "korvint/scratch_file.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"

namespace engine {

bool HintFlag::show(const std::string& message, bool mini_window_on) {
    // A message already on show returns here, so repeated calls do not keep changing its colour.
    if (visible && text == message) return false;
    if (!mini_window_on) return false;
    text = message;
    colour = korvint::random_below(timetable_colour_count);
    visible = true;
    return true;
}

Engine::Engine(platform::MediaPlayer& playback_player, platform::MeasuringPlayer& measuring_player,
               std::function<bool()> schedule_allows)
    : player(playback_player), measuring(measuring_player), may_work_now(std::move(schedule_allows)) {
    reset();
}

namespace {

std::uint64_t version_of(const std::string& path) {
    // 0 stands for a version that is not known.
    const auto file = korvint::present_file(path);
    return file && korvint::file_unchanged(*file) ? korvint::remembered_version(*file) : 0;
}

}  // namespace

void Lists::follow_current_file() {
    // A base of 0 must force the reading: version_of also gives 0 for a missing file, and the two
    // would otherwise pass as equal.
    if (current_base != 0 && version_of(current.path) == current_base) return;
    korvint::reload_list(current.lines, current.path, &current_in_step);
    current_base = current_in_step;
}

bool Lists::save_current() {
    const bool saved = korvint::save_list(current.lines, current.path);
    // After a failed save both become 0, so the next follow_current_file reads the file again.
    current_base = current_in_step = saved ? version_of(current.path) : 0;
    return saved;
}

const std::string& Engine::scratch_path() const {
    static const std::string none;
    return scratch ? scratch->path() : none;
}

void Engine::reset() {
    state = EngineState{};
    // Has to follow the assignment above, which empties the word.
    state.direction_word = platform::cp1251("следующей");
    hint1.tail = false;
}

}  // namespace engine
