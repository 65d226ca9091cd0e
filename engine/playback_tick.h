#pragma once
// The playback tick (every 50 ms): moves the queue on at each song end, opens songs, stops after three
// failures, shows a second copy the primary copy's queue, and computes what the mini window and the hint
// flags show.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace engine {

void playback_tick(Engine& engine);

// The player may have moved on to the prepared song since the last playback tick: the engine follows it
// now, before a command acts, so that the command acts on the song the listener hears.
void follow_next_song_started(Engine& engine);

// A song position as the mini window shows it: "hh:nn:ss,zzz" for songs up to a minute, else "hh:nn:ss".
std::string song_time_text(std::int64_t ms, std::int64_t length);

}  // namespace engine
