#include "engine/engine.h"

#include "engine/timetable_colours.h"
#include "korvint/random.h"
#include "korvint/scratch_file.h"
#include "platform/cp1251.h"

namespace engine {

bool HintFlag::show(const std::string& message, bool mini_window_on) {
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

const std::string& Engine::scratch_path() const {
    static const std::string none;
    return scratch ? scratch->path() : none;
}

void Engine::reset() {
    state = EngineState{};
    state.direction_word = platform::cp1251("следующей");
    hint1.tail = false;
}

}  // namespace engine
