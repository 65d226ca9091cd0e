#pragma once
// The playback engine's state, shared by the song opening, the play queue and the ticks. It owns the
// lists the engine plays from and the values the windows show; the windows only display them.
#include <functional>
#include <string>
#include <vector>

#include "korvint/text_list.h"
#include "platform/clock.h"
#include "platform/media_player.h"

namespace engine {

enum class PlayMode { none = 0, random = 1, list_order = 2, shuffle = 3 };

// One song opened during a load-time calibration.
struct CalibrationItem {
    platform::DateTime open_time = 0;
    double length = 0;  // the song's length as a fraction of a day
};

struct EngineState {
    int failures = 0;        // songs in a row that failed to open; 3 stop playback
    int current_index = -1;  // the queue head's index in the current list
    bool in_schedule = false;
    bool user_command = false;  // a command of the user lets the next Play happen outside the schedule
    platform::DateTime short_song_deadline = 0;
    std::string direction_word;  // "следующей" or "предыдущей", for the loading message
    bool cd_mode = false;
    bool recompute_all = false;
    int calibration_count = 0;  // N; 0 when no calibration runs
    int calibration_index = -1;
    std::vector<CalibrationItem> calibration_items;
    bool hot_keys[3] = {false, false, false};
};

// A list with the file it is kept in.
struct ListFile {
    korvint::TextList lines;
    std::string path;
};

struct Lists {
    ListFile settings;
    ListFile current;
    ListFile queue;
    ListFile recent;
};

// The options of the main window that the engine follows, as the housekeeping tick read them.
struct Options {
    PlayMode mode = PlayMode::random;
    bool mini_window_on = true;  // "Отображать фоновое окно"
    int song_count = 50;         // N of the queue and the timetable
};

// A balloon under the mini window, as the engine wants it shown.
struct HintFlag {
    std::string text;
    bool visible = false;
    int colour = 0;  // index into the timetable colours

    // Shows a message unless the flag already shows it or the mini window is off; a new message gets a
    // new random colour. True when something changed.
    bool show(const std::string& message, bool mini_window_on);
};

class Engine {
public:
    Engine(platform::MediaPlayer& player, std::function<bool()> may_work_now);

    // The state as the main window's creation leaves it.
    void reset();

    platform::MediaPlayer& player;
    std::function<bool()> may_work_now;
    EngineState state;
    Lists lists;
    Options options;
    HintFlag hint1;
    HintFlag hint2;
};

}  // namespace engine
