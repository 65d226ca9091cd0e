/*
 * Keeps the scratch file's lines and the registry's player state in engine.shared, so that callers
 * within a tick share one reading of the file unless one asks for a reread. begin_tick marks the
 * lines as old, the next scratch_lines reads them again, and write_state changes the shared copies
 * along with the stored state.
 */
#include "engine/player_state.h"

#include "korvint/registry.h"
#include "korvint/scratch_file.h"
#include "korvint/text_store.h"

namespace engine {

void begin_tick(Engine& engine) {
    engine.shared.scratch_read = false;
    engine.scratch->write_again_if_deleted();
}

const korvint::TextList& scratch_lines(Engine& engine) {
    if (!engine.shared.scratch_read) reread_scratch(engine);
    return engine.shared.scratch;
}

bool reread_scratch(Engine& engine) {
    // Set before the read, so that scratch_lines does not repeat a failed read until the next
    // begin_tick.
    engine.shared.scratch_read = true;
    if (!engine.scratch) {  // the program is closing
        engine.shared.scratch.clear();
        return false;
    }
    return engine.scratch->Read(engine.shared.scratch);
}

void save_scratch(Engine& engine, const korvint::TextList& lines) {
    if (engine.scratch) engine.scratch->Save(lines);
    engine.shared.scratch = lines;
}

void read_registry_state(Engine& engine) { engine.shared.registry_state = korvint::read_player_state_registry(); }

std::string player_state(Engine& engine) {
    return korvint::player_state_from(korvint::get_line(scratch_lines(engine), korvint::scratch_state_line),
                                      engine.shared.registry_state);
}

void write_state(Engine& engine, const std::string& state) {
    korvint::write_player_state(engine.scratch_path(), state);
    engine.state.written_player_state = state;
    engine.shared.registry_state = state;
    korvint::set_line(engine.shared.scratch, korvint::scratch_state_line, state);
}

bool request_from_elsewhere(const Engine& engine, const std::string& state_read) {
    // A request equal to the state last written here counts as this program's own.
    return korvint::is_player_request(state_read) && state_read != engine.state.written_player_state;
}

}  // namespace engine
