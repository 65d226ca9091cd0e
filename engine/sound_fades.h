#pragma once
// Fades of the playing song: a player command that cuts the music, the end of work hours and the closing
// of the program wait until the sound has faded out; a song that goes on from its middle rises from
// silence. A song that ends by itself is never touched. The player makes the fades; this module decides
// when, and what waits for them. Primary copy only.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace engine {

constexpr std::int64_t fade_in_ms = 500;
constexpr std::int64_t fade_out_ms = 1000;
constexpr std::int64_t closing_time_fade_ms = 5000;

// Whether the player command (its name: "Next") must wait for the music to fade out before it acts.
// The first look starts the fade; true while it is heard. A command that cuts no sounding music (the
// song is paused or stopped) waits for nothing.
bool command_waits_for_fade(Engine& engine, const std::string& command);
// A command waited for its fade, which has now been heard out: it may act at once rather than at the
// next housekeeping tick.
bool faded_command_ready(Engine& engine);
// After a command acted: a song that still plays (a command that did nothing) gets its sound back.
void sound_after_command(Engine& engine);

// Just before the player plays or resumes: a song that goes on from its middle, or whose sound a fade
// took down, rises to full level.
void fade_in_before_play(Engine& engine);
// The player opened a song, at full level.
void song_opened_at_full_level(Engine& engine);

// With the option "Затухание в конце работы" on, a song that began in work hours and plays on past their
// end fades out and stops where it is; it goes on (rising again) when work hours begin. A song the user
// started outside them plays on.
void stop_at_closing_time(Engine& engine);

// The program is closing: the music fades out first; true while the fade is heard.
bool closing_waits_for_fade(Engine& engine);

}  // namespace engine
