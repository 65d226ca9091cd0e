#pragma once
// The start delay: playback begins when the delay of "Задержка=" has run out, unless it is held.
#include <string>

#include "engine/engine.h"
#include "platform/clock.h"

namespace app {

// The moment the delay ends, counted from now.
platform::DateTime delay_deadline(const korvint::TextList& settings);

// Whole seconds left, taken as a time of day (a remainder of a day or more wraps); 0 once past.
int seconds_left(platform::DateTime now, platform::DateTime deadline);

// "Задержка воспроизведения.\rОсталось секунд: N"
std::string countdown_text(int seconds);

// Playback begins: the primary copy sets the player state "Play" or, with "CheckBox1.Checked=" off,
// "Pause"; the playback and display ticks go on.
void start_playback(engine::Engine& engine);

}  // namespace app
