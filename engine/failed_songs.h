#pragma once
// Songs that failed to open, remembered for an hour, and the search for a song that does open. The
// three-failures stop is meant for a player that can open nothing (a stick pulled out), not for three bad
// songs that happened to come in a row; the retry rounds after the stop search the queue again.
#include <string>

#include "engine/engine.h"

namespace engine {

// Remembers that the song (as the queue names it) failed to open now.
void note_failed_song(Engine& engine, const std::string& song);

struct AnotherSong {
    bool played = false;  // a song opened and the player took it (as `player` returns)
    int tries = 0;        // songs tried that did not open
};

// At the third failure in a row: plays the first song that opens of the rest of the queue and then of the
// current list in list order. At most 20 songs are tried, within 2 seconds, and none that failed in the
// last hour. The queue lines before a song of the queue go, as failed songs go from the head; a song of
// the list becomes the queue's only line. Nothing is changed when none opens.
AnotherSong play_another_song(Engine& engine);

// After the stop: plays the first song of the queue that opens, trying each once; the lines before it go.
bool play_first_queue_song_that_opens(Engine& engine);

}  // namespace engine
