#pragma once
// The stall watchdog. A song that is meant to be playing and whose position has not moved for 10 seconds
// (a stuck audio device, a network drive that stopped answering, a decoder that hangs) counts as a failed
// song, so that a stuck output does not silence the program for the rest of the day. A song that plays,
// however long, is never cut: its position moves.
#include <cstdint>

#include "engine/engine.h"

namespace engine {

// A look at the open song's position (primary copy, from the playback tick); true when the song is meant
// to be playing and its position has stood still for 10 seconds. A paused or stopped song, one waiting for
// work hours, and the time the tick was off (battery saving) are not watched.
bool playback_stalled(Engine& engine, std::int64_t position);

// Gives the stalled song up: one error-log line naming it (without the report: nobody is at the screen),
// one more failure on the counter, as for a song that did not open, and a new output for the player. No
// song is open afterwards.
void give_up_stalled_song(Engine& engine);

}  // namespace engine
