#include "engine/sound_fades.h"

#include "engine/sound_settings.h"

namespace engine {
namespace {

using platform::MediaMode;

// A fade whose end is never heard (an output that stopped taking sound, a seek back before it) holds a
// command no longer than this beyond its own length.
constexpr double patience_ms = 1000;
constexpr double ms_per_day = 86400000.0;

bool cuts_the_music(const std::string& command) {
    return command == "Next" || command == "Stop" || command == "Pause" || command == "Back";
}

// Starts the fade-out when the sound is not already going down; true while it is heard.
bool sound_fades_out(Engine& engine, std::int64_t ms) {
    SoundFade& fade = engine.state.fade;
    if (engine.player.Mode() != MediaMode::playing) return false;
    if (!fade.down) {
        engine.player.FadeOut(ms);
        fade.down = true;
        fade.began = platform::now();
    }
    const double waited_ms = (platform::now() - fade.began) * ms_per_day;
    return engine.player.Fading() && waited_ms < static_cast<double>(ms) + patience_ms;
}

// A fade that would outlast the song lets the song end first, and the next one would open at full level
// with the command lost: in a song's last second a command acts at once, as it did before there were fades.
bool fade_fits(Engine& engine) {
    return engine.state.fade.down || engine.player.Length() - engine.player.Position() > fade_out_ms;
}

}  // namespace

bool command_waits_for_fade(Engine& engine, const std::string& command) {
    const bool waits = cuts_the_music(command) && fade_fits(engine) && sound_fades_out(engine, fade_out_ms);
    engine.state.fade.command_waits = waits;
    return waits;
}

bool faded_command_ready(Engine& engine) {
    SoundFade& fade = engine.state.fade;
    if (!fade.command_waits || sound_fades_out(engine, fade_out_ms)) return false;
    fade.command_waits = false;
    return true;
}

void sound_after_command(Engine& engine) {
    if (engine.player.Mode() == MediaMode::playing) fade_in_before_play(engine);
}

void fade_in_before_play(Engine& engine) {
    platform::MediaPlayer& player = engine.player;
    SoundFade& fade = engine.state.fade;
    const bool playing = player.Mode() == MediaMode::playing;
    if (!fade.down && (playing || player.Position() == 0)) return;
    player.FadeIn(fade_in_ms);
    fade = {};
}

void song_opened_at_full_level(Engine& engine) { engine.state.fade = {}; }

void stop_at_closing_time(Engine& engine) {
    SoundFade& fade = engine.state.fade;
    if (fade.closing_time) {
        if (sound_fades_out(engine, closing_time_fade_ms)) return;
        fade.closing_time = false;
        if (engine.player.Mode() == MediaMode::playing) engine.player.Stop();
        return;
    }
    if (!engine.state.in_schedule || engine.player.Mode() != MediaMode::playing || engine.may_work_now() ||
        !engine.sound.settings.closing_fade) {
        return;
    }
    // Out of the schedule from now on: the song waits for work hours as one opened outside them does.
    engine.state.in_schedule = false;
    fade.closing_time = sound_fades_out(engine, closing_time_fade_ms);
    if (!fade.closing_time) engine.player.Stop();
}

bool closing_waits_for_fade(Engine& engine) { return fade_fits(engine) && sound_fades_out(engine, fade_out_ms); }

}  // namespace engine
