/*
 * Stands between the engine and the bus service: it condenses the player's state into a plain
 * view, names the properties in which two views differ, and turns requests into engine calls.
 * Commands, volume and seeks are handed to the engine's own request functions instead of acting on
 * the player directly. Both kinds of seek end in one helper that works in milliseconds and clamps.
 * Only JumpWatch keeps state between calls.
 */
#include "app/mpris_view.h"

#include <algorithm>
#include <cmath>

#include "engine/housekeeping.h"
#include "engine/program_volume.h"
#include "korvint/paths.h"

namespace app {
namespace {

using platform::MediaMode;

// Positions are read at the ticks, so a song that plays on may seem to move a little more or less than
// the clock between two looks; a jump is a move beyond that.
constexpr std::int64_t jump_tolerance_ms = 1000;

// Any mode other than playing and paused is shown as stopped.
MprisStatus status_of(MediaMode mode) {
    if (mode == MediaMode::playing) return MprisStatus::playing;
    if (mode == MediaMode::paused) return MprisStatus::paused;
    return MprisStatus::stopped;
}

// The position asked as the slider asks it.
void request_position_ms(engine::Engine& engine, std::int64_t position_ms) {
    if (engine.player.FileName().empty()) return;
    // In a song of 215000 ms a request for 300000 becomes 215000, and a negative one becomes 0.
    const std::int64_t clamped = std::clamp<std::int64_t>(position_ms, 0, engine.player.Length());
    engine::request_seek_to(engine, clamped);
}

}  // namespace

MprisView mpris_view(engine::Engine& engine) {
    platform::MediaPlayer& player = engine.player;
    MprisView view;
    view.song = player.FileName();
    view.song_open = !view.song.empty();
    view.length_ms = view.song_open ? player.Length() : 0;
    if (view.song_open) {
        const platform::MediaTags tags = player.Tags();
        view.title = tags.title.empty() ? korvint::bare_name_of(view.song) : tags.title;
        view.artist = tags.artist;
        view.album = tags.album;
    }
    view.can_go_previous = view.song_open && !engine.lists.recent.lines.empty();
    view.status = status_of(player.Mode());
    view.volume_percent = engine.sound.settings.volume;
    return view;
}

std::vector<const char*> changed_properties(const MprisView& before, const MprisView& after) {
    std::vector<const char*> names;
    if (before.status != after.status) names.push_back("PlaybackStatus");
    // The tags, length and song travel in the one Metadata property, so a difference in any of
    // them announces it whole, and only once.
    if (before.song != after.song || before.length_ms != after.length_ms || before.title != after.title ||
        before.artist != after.artist || before.album != after.album) {
        names.push_back("Metadata");
    }
    // These four share the getter song_open() in MprisPlayer and so can only change together.
    if (before.song_open != after.song_open) {
        for (const char* name : {"CanPlay", "CanPause", "CanSeek", "CanGoNext"}) names.push_back(name);
    }
    if (before.can_go_previous != after.can_go_previous) names.push_back("CanGoPrevious");
    if (before.volume_percent != after.volume_percent) names.push_back("Volume");
    return names;
}

void give_mpris_command(engine::Engine& engine, MprisCommand command) {
    switch (command) {
    case MprisCommand::play: engine::give_player_command(engine, engine::command_play); break;
    case MprisCommand::pause:
        if (engine.player.Mode() == MediaMode::playing) engine::give_player_command(engine, engine::command_pause);
        break;
    case MprisCommand::play_pause: engine::give_player_command(engine, engine::command_pause); break;
    case MprisCommand::stop: engine::give_player_command(engine, engine::command_stop); break;
    case MprisCommand::next: engine::give_player_command(engine, engine::command_next); break;
    case MprisCommand::previous: engine::give_player_command(engine, engine::command_back); break;
    }
}

double set_mpris_volume(engine::Engine& engine, double volume) {
    // A NaN or an infinity from another program changes nothing.
    if (!std::isfinite(volume)) return engine.sound.settings.volume / 100.0;
    // Rounded to whole percents after the clamping: 0.756 asks for 76, 1.4 for 100. The result
    // comes from the volume that the engine reports back, which may differ from the one asked for.
    return engine::request_volume(engine, static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * 100))) / 100.0;
}

void request_position(engine::Engine& engine, std::int64_t position_us) {
    request_position_ms(engine, position_us / 1000);
}

void request_seek(engine::Engine& engine, std::int64_t offset_us) {
    // The sum may fall outside the song: 5 seconds back from 3000 ms gives -2000, which the helper
    // turns into 0.
    request_position_ms(engine, engine.player.Position() + offset_us / 1000);
}

bool JumpWatch::jumped(const std::string& song, std::int64_t position_ms, platform::DateTime now) {
    // A DateTime counts in days, and a day has 86400000 ms.
    const auto elapsed_ms = static_cast<std::int64_t>((now - time_) * 86400000.0);
    // With the last look at 60000 ms and 500 ms gone by, 59000 to 61500 is ordinary play or a
    // pause; 58999 or 61501 is a jump. A clock set back counts as no time passed, so it does not
    // narrow the range. A change of song is no jump.
    const bool jump = song == song_ && !song.empty() &&
                      (position_ms < position_ms_ - jump_tolerance_ms ||
                       position_ms > position_ms_ + std::max<std::int64_t>(elapsed_ms, 0) + jump_tolerance_ms);
    // Recorded whatever the answer, so that one jump is reported once and the next look starts
    // from here.
    song_ = song;
    position_ms_ = position_ms;
    time_ = now;
    return jump;
}

}  // namespace app
