#pragma once
// One playbin of the playback player, audio only, with what it keeps across songs: its audio filter (the
// volume element that carries the program volume and the song's gain) and the fade envelope before its
// output. The player plays the open song on one deck; a crossfade plays the song coming up on a second
// one while the song going down ends on the first, each deck with an output of its own (the sound server
// mixes the two streams).
#include <memory>

#include "platform/sound_envelope.h"

typedef struct _GstElement GstElement;
typedef struct _GstBus GstBus;

namespace platform {

struct PlaybackDeck {
    GstElement* playbin = nullptr;
    GstBus* bus = nullptr;         // the playbin's, held with it
    GstElement* volume = nullptr;  // the audio filter's volume element, owned by the playbin
    std::unique_ptr<SoundEnvelope> envelope;
    double gain_db = 0;  // the gain of the song it plays, in decibels
};

// A deck with the system's default output, or the one the environment variable MELODRONIK_AUDIO_SINK
// describes; throws MediaError when GStreamer lacks a part of it.
PlaybackDeck make_playback_deck();

// Stops and frees the deck's pipeline, after its bus has lost its handler and the playbin the signal
// handlers that take `handler_data`. Stopping waits for the streaming threads, and one that hangs in a
// stuck device would hold the program with it: with `detached`, the deck is stopped and freed on a thread
// of its own. The deck is empty afterwards.
void free_playback_deck(PlaybackDeck& deck, void* handler_data, bool detached);

// The part of the playbin that reads and decodes the song it plays, with a reference the caller owns; null
// when there is none.
GstElement* song_decoder(GstElement* playbin);

// Lets a song's decoder give back what it holds once the song it decoded has been heard to its end, and
// drops the caller's reference. After a change without a gap the playbin sets the decoder of the song
// before aside as it was, running, and starts it again only for the song after next: until then a MIDI
// song's decoder would keep its synthesizer, some 9 MB, beside the next one's. A decoder that the playbin
// has taken back for a song of its own meanwhile is left alone.
void release_played_decoder(GstElement* decoder);

}  // namespace platform
