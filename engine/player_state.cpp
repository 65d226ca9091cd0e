#include "engine/player_state.h"

#include "korvint/scratch_file.h"

namespace engine {

void write_state(Engine& engine, const std::string& state) {
    korvint::write_player_state(engine.scratch_path(), state);
    engine.state.written_player_state = state;
}

bool request_from_elsewhere(const Engine& engine, const std::string& state_read) {
    return !state_read.empty() && state_read[0] == '>' && state_read != engine.state.written_player_state;
}

}  // namespace engine
