#pragma once
// The song that follows the playing one without a gap, or crossing over its end ("Плавный переход="
// seconds of the sound settings): a little before the playing song ends, the queue's next song is checked
// as its opening would check it and handed to the player, which starts it right after the last sound of
// the playing one, or that many seconds before it. Nothing of the engine's bookkeeping happens then: the
// queue, the recent songs, the reports and the messages move on when the prepared song begins to sound. A
// song that fails the checks is never prepared, and the song change then happens by opening, as without
// this.
// Primary copy only.
#include <cstdint>

#include "engine/engine.h"

namespace engine {

// Looked at in every playback tick while a song is open and has not ended, at its position: prepares the
// next song when the playing one is near its end, and withdraws the prepared song as soon as it is no
// longer the one that should follow (a command waits, the queue or the list changed, the sound is going
// down, work hours end, the song does not play).
void keep_next_song_prepared(Engine& engine, std::int64_t position);

// How long a song of this length overlaps the song that follows it: the crossfade, or half the song when
// that is shorter, as the player crosses over; 0 without a crossfade.
std::int64_t crossfade_overlap_ms(const Engine& engine, std::int64_t length);

// A command of the user is about to act: nothing prepared may follow the song it acted on.
void withdraw_next_song(Engine& engine);

}  // namespace engine
