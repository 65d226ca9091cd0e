#pragma once
// Coming back after the three-failures stop. The stop, its message and its queue handling stay as they
// are; then, while in work hours and not stopped by the user, retry rounds try the play queue again: the
// first a minute after the stop, each next one twice as late as the one before, at most 15 minutes. A
// round tries each song of the queue once, in order, without counting failures, and plays on at the first
// song that opens; a stick pulled for a moment or a drive that came back brings the music back without
// anyone at the screen.
#include "engine/engine.h"

namespace engine {

// The three-failures stop has happened: the first round comes in a minute.
void plan_retry_rounds(Engine& engine);

// Runs a round that is due (primary copy, from the housekeeping tick, which runs on after the stop).
// A round waits outside work hours and while the player state says the user stopped or paused; a round
// in which no song opens writes one error-log line and plans the next.
void retry_round_tick(Engine& engine);

}  // namespace engine
