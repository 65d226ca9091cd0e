#pragma once
// The player state as this copy writes it. What this copy wrote last is remembered: a request found in
// the state that this copy did not write came from elsewhere (a second copy, a script) and is the user's.
#include <string>

#include "engine/engine.h"

namespace engine {

void write_state(Engine& engine, const std::string& state);

// True when the state read is a request (">" and a command) that this copy did not write itself.
bool request_from_elsewhere(const Engine& engine, const std::string& state_read);

}  // namespace engine
