#pragma once
// What the song-list window says about one song record: may it be played, is its file there, its rating,
// size and duration.
#include <string>

namespace songlists {

struct SongDetails {
    std::string permission;  // Label5
    bool permitted = true;   // blue when true, red when false
    std::string presence;    // Label6
    bool present = true;
    std::string rating;        // Label7
    std::string size_and_length;  // Label8
    std::string toggle_caption;   // Button11: what a press does to the permission
    std::string path;             // the stored path, for the status bar
};

SongDetails song_details(const std::string& record);

}  // namespace songlists
