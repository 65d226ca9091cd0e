#pragma once
// The housekeeping tick (every 500 ms): tray icons, the options from the settings file, the player
// commands, and the player's length and position mirrored into the scratch file for every copy.
#include "engine/engine.h"

namespace engine {

void housekeeping_tick(Engine& engine);

// A press on the player picture at x (30 pixels a button): the player state becomes ">" and the command
// of that button, or empty text beyond the nine buttons. Also used by the tray icons, the hidden key
// sequence and the song-list window.
void give_player_command(Engine& engine, int x);

// The pixel of each player command on the picture, for callers that name the command.
constexpr int command_play = 0;
constexpr int command_pause = 30;
constexpr int command_stop = 60;
constexpr int command_next = 90;
constexpr int command_previous = 120;
constexpr int command_back = 180;

// Length and position to the scratch file, and a seek request from it to the player (primary copy,
// while a song is open).
void sync_with_scratch_file(Engine& engine);
// Asks, through the scratch file, for the open song to go to the position: any copy may ask, and the
// primary copy's next sync takes it (the slider, the desktop's media controls).
void request_seek_to(Engine& engine, std::int64_t position);

// The previous, current and next song: recent-songs line 1, queue lines 1 and 2.
struct ScratchValues {
    std::string previous;
    std::string current;
    std::string next;
    std::int64_t length = 0;
    std::int64_t position = 0;
};
ScratchValues read_scratch_values(Engine& engine);

}  // namespace engine
