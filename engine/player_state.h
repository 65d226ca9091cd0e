#pragma once
// The state that the running copies share: the player state (registry value and line 2 of the scratch
// file) and the scratch file's other lines, as this copy reads and writes them. The scratch file is read
// at most once in a tick and the registry once in a housekeeping tick: the playback tick runs twenty
// times a second, also while nothing plays.
//
// What this copy wrote last as the player state is remembered: a request found there that this copy did
// not write came from elsewhere (a second copy, a script) and is the user's.
#include <string>

#include "engine/engine.h"

namespace engine {

// A tick begins: the scratch file is read again when next asked for. The primary copy's scratch file,
// deleted by somebody else, is written again before anything of the tick writes a line of it.
void begin_tick(Engine& engine);
// The scratch file's lines as read in this tick (empty when it cannot be read).
const korvint::TextList& scratch_lines(Engine& engine);
// Reads the scratch file now, for a change of it that must not undo a line another copy just wrote;
// false when it is there but cannot be read.
bool reread_scratch(Engine& engine);
// Saves changed scratch lines and keeps them as this tick's reading.
void save_scratch(Engine& engine, const korvint::TextList& lines);

// Reads the player state's registry value (once in a housekeeping tick).
void read_registry_state(Engine& engine);

// The player state: a request (">" and a command) in line 2 of the scratch file, else the registry value.
std::string player_state(Engine& engine);
void write_state(Engine& engine, const std::string& state);

// True when the state read is a request (">" and a command) that this copy did not write itself.
bool request_from_elsewhere(const Engine& engine, const std::string& state_read);

}  // namespace engine
