#pragma once
// The playback engine's state, shared by the song opening, the play queue and the ticks. It owns the
// lists the engine plays from and every value the windows show; the windows only display them and call
// the ticks from their timers.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/chain_watch.h"
#include "engine/sound.h"
#include "korvint/text_list.h"
#include "platform/clock.h"
#include "platform/media_player.h"
#include "songlists/song_index.h"

namespace korvint {
class ScratchFile;
}

namespace engine {

// The program's version, as the main window and the command line show it.
inline constexpr const char* program_version = "16.07.2019";

enum class PlayMode { none = 0, random = 1, list_order = 2, shuffle = 3 };

// One song opened during a load-time calibration.
struct CalibrationItem {
    platform::DateTime open_time = 0;
    double length = 0;  // the song's length as a fraction of a day
};

// The song that the play report follows: what of it sounded, and when.
struct SongReport {
    std::string stored_path;  // as the queue gave it; empty while no song is followed
    platform::MediaTags tags;
    platform::DateTime started = 0;  // the moment it first sounded; 0 before
    platform::DateTime seen = 0;     // the last look at its position
    std::int64_t position = 0;       // the position seen then
    std::int64_t length = 0;         // and the song's length
    double played_ms = 0;
    bool left = false;  // the user moved on to another song
};

// The watch over a song that is meant to be playing: the position it stands at, and since when.
struct StallWatch {
    std::int64_t position = -1;
    platform::DateTime since = 0;
    platform::DateTime seen = 0;  // the last look; a long pause between two looks starts the watch over
};

// The rounds that try the play queue again after the three-failures stop.
struct RetryRounds {
    platform::DateTime next_round = 0;  // 0 while no round is planned
    int delay_minutes = 0;              // the wait before the planned round
};

// The fade-out of the open song's sound that a player command, the end of work hours or the closing
// waits for.
struct SoundFade {
    bool down = false;              // the sound was taken down, or is going down, and nothing raised it since
    platform::DateTime began = 0;   // when the fade-out began
    bool command_waits = false;     // a player command waits for it
    bool closing_time = false;      // it is the end of work hours: the song stops when it is heard out
};

// What the progress of a song that does not move is made from (its times, the hint flags, the scratch
// file's lines), as the playback tick that last made it saw it. The housekeeping tick's count stands for
// what that tick may change: the settings, the lists, the commands.
struct ProgressInputs {
    std::uint64_t scratch_version = 0;  // 0: the scratch file may hold lines this copy has not seen
    std::uint64_t housekeeping_ticks = 0;
    std::int64_t minute = 0;
    std::string file_name;
    std::int64_t position = 0;
    std::int64_t length = 0;
    std::array<std::size_t, 3> list_sizes{};
    int current_index = -1;
    bool operator==(const ProgressInputs&) const = default;
};

struct EngineState {
    int failures = 0;        // songs in a row that failed to open; 3 stop playback
    int current_index = -1;  // the queue head's index in the current list
    bool in_schedule = false;
    bool user_command = false;  // a command of the user lets the next Play happen outside the schedule
    std::string written_player_state;  // what this copy last wrote as the player state
    platform::DateTime short_song_deadline = 0;
    std::string direction_word;  // "следующей", "предыдущей" or "выбранной", for the loading message
    bool cd_mode = false;
    bool recompute_all = false;
    int calibration_count = 0;  // N; 0 when no calibration runs
    int calibration_index = -1;
    std::vector<CalibrationItem> calibration_items;
    std::array<bool, 3> hot_keys{};  // the chords Ctrl+Shift+V, F and U seen so far
    bool failure_stopped = false;    // three songs failed: nothing plays until a retry round opens one
    SongReport report;
    // The queue's next song as it is prepared in the player to follow the playing one without a gap;
    // empty when none is.
    std::string prepared_song;
    SoundFade fade;
    StallWatch stall;
    RetryRounds retry;
    // Songs that failed to open (lower-cased, as the queue names them) and when they last failed: after
    // failures in a row, a song that failed within the hour is not tried again.
    std::map<std::string, platform::DateTime> failed_songs;
    int coverage_day = 0;  // the day whose past days the work report was last brought up to date on
    std::uint64_t housekeeping_ticks = 0;
    std::optional<ProgressInputs> progress_made;  // none while the song moves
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
    songlists::SongIndex current_index;  // songs of the current list by path
    // The version of the current list's file that the lines in memory are known to equal (0: not known),
    // so that the housekeeping tick's reload need not compare a long list with its file every time. The
    // timetable, which writes durations into the lines before it saves them, sets it to 0.
    std::uint64_t current_in_step = 0;
    // The version of that file the lines were read from or last saved as; changes of the engine that are
    // not saved yet may stand on top of it.
    std::uint64_t current_base = 0;

    // To be called before the engine changes lines of the current list: when someone else saved the file
    // since the lines were read or saved (the song-list window, another copy, a hand edit), it is read
    // again, so that the engine's next save does not undo that change. Durations measured and not saved
    // yet are then lost, and measured again later.
    void follow_current_file();
    // Saves the current list; the lines are then in step with its file.
    bool save_current();
    // After the lines were read from the file with `current_in_step` kept.
    void current_read() { if (current_in_step != 0) current_base = current_in_step; }

    // The index of the song in the current list, as find_song gives it; -1 when it is not there.
    int find_current(const std::string& record_or_path) { return current_index.find(current.lines, record_or_path); }
};

// The options of the main window, as the settings file last set them.
struct Options {
    PlayMode mode = PlayMode::random;
    std::array<bool, 4> check_boxes{true, false, true, true};  // CheckBox1 to CheckBox4
    std::int64_t song_count_read = 50;  // "Количество песен=" as the file gives it, shown by its dialog
    int song_count = 50;                // N of the queue and the timetable: the count read, 0 to 10,000
    int load_time = 0;       // average load time of a song, ms ("Загрузка=")
    bool mini_window_on() const { return check_boxes[2]; }
};

// A balloon under the mini window, as the engine wants it shown.
struct HintFlag {
    std::string text;
    bool visible = false;
    bool tail = true;  // false while hint flag 1 is still the loading notice
    int colour = 0;    // index into the timetable colours

    // Shows a message unless the flag already shows it or the mini window is off; a new message gets a
    // new random colour. True when something changed.
    bool show(const std::string& message, bool mini_window_on);
};

// The timetable of the main window (Memo1) and the work of building it.
struct Timetable {
    korvint::TextList lines;
    int colour = 0;
    int counter = 0;
    platform::DateTime forecast = 0;
};

struct TrayIcon {
    bool exists = false;
    int picture = 0;  // 0 the program's icon, 1 to 6 the pictures Image1 to Image6, 10 the blink picture
    std::string tip;
    bool operator==(const TrayIcon&) const = default;
};

struct Tray {
    bool blink = false;
    std::array<TrayIcon, 7> icons;
    bool operator==(const Tray&) const = default;
};

// What the mini window paints and where it stands.
struct MiniWindowState {
    int left = 1;
    int top = 1;
    int width = 151;  // the window's own size, which keeps it inside the work area
    int height = 55;
    bool visible = true;
    bool moving = false;  // bordered, so that it can be dragged; positions from the file wait meanwhile
    std::string song_hint;
    std::string song_name;
    std::string times_line;  // position text, "/", length text and the calibration progress
    int progress = 0;        // E: the slider's pixel, of the song label's width
    std::string seconds_left;
    int seconds_left_x = 0;
    bool list_empty = false;  // the song label is painted over in its own colour
};

// The main window's status texts.
struct MainTexts {
    std::string label1;  // red status line
    std::string label2;  // song numbers
    std::array<std::int64_t, 3> label2_numbers{};  // the numbers label2 was made from
    std::string label3;  // author line
    std::string label4;  // version
    bool label5_visible = false;  // "CD"
};

// Which of the program's timers run.
struct Timers {
    bool playback = false;
    bool display = false;
    bool timetable = false;
    bool housekeeping = true;
};

// The state shared with the other running copies, as this copy last read it.
struct SharedState {
    korvint::TextList scratch;   // the scratch file's lines
    bool scratch_read = false;   // read in the running tick
    std::string registry_state;  // the player state's registry value, read once in a housekeeping tick
};

// What the program around the engine does on the engine's behalf.
struct Hooks {
    std::function<void()> close_program;
    std::function<void()> restart_program;
    std::function<void()> updater_dialog;    // CheckBox2 switched on
    std::function<void()> display_tick;      // the mini window's display tick, once, when CheckBox4 changed
    std::function<void()> song_opened;       // the player opened another song; the one before is closed
    std::function<double(const std::string&)> song_gain;  // the loudness gain in dB of a song (stored path)
};

// Width of the mini window's song label and its font size, for the progress values.
struct SongLabel {
    int width = 250;
    int font_size = 8;
};

class Engine {
public:
    Engine(platform::MediaPlayer& player, platform::MeasuringPlayer& measuring, std::function<bool()> may_work_now);

    // The state as the main window's creation leaves it.
    void reset();
    // The running copy is closing once the scratch file object is gone: every tick returns at once.
    bool closing() const { return scratch == nullptr; }
    const std::string& scratch_path() const;

    platform::MediaPlayer& player;
    platform::MeasuringPlayer& measuring;
    std::function<bool()> may_work_now;
    // The first moment from the given one on that lies in work hours; none when the schedule has no
    // working hour. Unset, the hours have no limit.
    std::function<std::optional<platform::DateTime>(platform::DateTime)> next_work_start;
    korvint::ScratchFile* scratch = nullptr;
    bool started = false;
    std::string version = program_version;
    EngineState state;
    Lists lists;
    Options options;
    HintFlag hint1;
    HintFlag hint2;
    Timetable timetable;
    Tray tray;
    MiniWindowState mini;
    SongLabel song_label;
    MainTexts texts;
    Timers timers;
    SharedState shared;
    ChainWatch chain;
    Hooks hooks;
    Sound sound;
};

}  // namespace engine
