#pragma once
// The play queue: line 1 is the song now playing, line 2 the next one. It is kept filled by the play
// mode and saved after every change, so that the order survives a restart.
#include "engine/engine.h"

namespace engine {

// Drops unknown songs from the head (up to three known ones are looked at), then fills the queue by the
// play mode: N random songs with repeats, N songs in list order from the head, or every song of the list
// once in random order when fewer than three remain. Saves the queue. Primary copy only.
void prepare_queue(Engine& engine);

// The index of the current list's first song, -1 when it holds none (empty, or only lines that are no
// song record).
int first_song(const korvint::TextList& current);

// After the play mode changed: keeps the playing song and the next one and rebuilds the rest.
void rebuild_queue_for_new_mode(Engine& engine);

}  // namespace engine
