#pragma once
// The player as the desktop's media controls (MPRIS 2) see it, and their requests turned into the
// program's own player commands. A remote control goes the way a second copy of the program goes: the
// command waits in the player state for the next housekeeping tick, so that the PIN lock, the work
// schedule and the rules for a user's command act on it exactly as on a click in the program.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "platform/clock.h"

namespace app {

enum class MprisStatus { playing, paused, stopped };

// What the controls are told of the primary copy's player; a change of it is announced.
struct MprisView {
    MprisStatus status = MprisStatus::stopped;
    std::string song;             // the open song's drive path (Windows-1251), empty when none is open
    std::int64_t length_ms = 0;
    // Windows-1251, from the song's tags as the play report reads them; the title falls back to the file's name.
    std::string title;
    std::string artist;
    std::string album;
    bool song_open = false;       // play, pause, next and seek need an open song: commands wait for one
    bool can_go_previous = false;  // the recent-songs list has a song to go back to
    int volume_percent = 100;      // the program volume in force
    bool operator==(const MprisView&) const = default;
};

MprisView mpris_view(engine::Engine& engine);

// The names of the player properties whose values differ between the two views.
std::vector<const char*> changed_properties(const MprisView& before, const MprisView& after);

enum class MprisCommand { play, pause, play_pause, stop, next, previous };

// Next gives "Next", Previous "Back" (the song before; the player's own "Previous" restarts the song), Play
// "Play", PlayPause "Pause" (which toggles), Stop "Stop"; Pause gives "Pause" only while a song plays, so
// that it never resumes one.
void give_mpris_command(engine::Engine& engine, MprisCommand command);

// The Volume property set by the controls (1.0 full): the volume asked for by hand, within the ceiling
// while the program is locked. Returns the volume in force, as the property then reads.
double set_mpris_volume(engine::Engine& engine, double volume);

// A jump of the open song to a position in microseconds, clamped to the song; asked of the primary copy
// as the mini window's slider asks it. Nothing without an open song.
void request_position(engine::Engine& engine, std::int64_t position_us);
// The same, by an offset in microseconds from where the song is now.
void request_seek(engine::Engine& engine, std::int64_t offset_us);

// Tells a jump of the song's position (a seek, a restart of the song) from the position that time moves on.
class JumpWatch {
public:
    // True when the same song stands elsewhere than the time since the last look lets it be.
    bool jumped(const std::string& song, std::int64_t position_ms, platform::DateTime now);

private:
    std::string song_;
    std::int64_t position_ms_ = 0;
    platform::DateTime time_ = 0;
};

}  // namespace app
