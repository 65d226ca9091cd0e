#include "engine/housekeeping.h"

#include <array>

#include "engine/chain_follow.h"
#include "engine/settings_file.h"
#include "engine/next_song.h"
#include "engine/options.h"
#include "engine/playback_tick.h"
#include "engine/play_report.h"
#include "engine/player_state.h"
#include "engine/program_volume.h"
#include "engine/retry_rounds.h"
#include "engine/song_opening.h"
#include "engine/sound_fades.h"
#include "korvint/app_identity.h"
#include "korvint/conversions.h"
#include "korvint/error_log.h"
#include "korvint/paths.h"
#include "korvint/pin_lock.h"
#include "korvint/scratch_file.h"
#include "korvint/single_instance.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"

namespace engine {
namespace {

using platform::cp1251;
using platform::MediaMode;

const std::array<const char*, 9> command_names{"Play", "Pause", "Stop", "Next", "Previous", "Step", "Back",
                                                "StartRecording", "Eject"};

void refresh_tray_icons(Engine& engine) {
    Tray& tray = engine.tray;
    tray.blink = !tray.blink;
    const ScratchValues songs = read_scratch_values(engine);
    const std::string& title = korvint::application_title();
    // Converted once: this runs twice a second all day.
    static const std::array<std::string, 6> kinds{cp1251(" - воспроизведение: "), cp1251(" - пауза: "),
                                                  cp1251(" - стоп: "), cp1251(" - следующая мелодия: "),
                                                  cp1251(" - в начало песни: "), cp1251(" - предыдущая песня: ")};
    const std::string current = korvint::file_name_of(songs.current);
    const std::array<std::string, 7> tips{title,
                                          title + kinds[0] + current,
                                          title + kinds[1] + current,
                                          title + kinds[2] + current,
                                          title + kinds[3] + korvint::file_name_of(songs.next),
                                          title + kinds[4] + current,
                                          title + kinds[5] + korvint::file_name_of(songs.previous)};
    for (size_t icon = 0; icon < tray.icons.size(); ++icon) {
        // Icons 4 to 6 keep the picture they were made with; 1 to 3 get theirs back at every tick.
        if (!tray.icons[icon].exists || (icon >= 1 && icon <= 3)) tray.icons[icon].picture = static_cast<int>(icon);
        tray.icons[icon].exists = true;
        tray.icons[icon].tip = tips[icon];
    }
    if (tray.blink) return;
    const std::string state = player_state(engine);
    if (korvint::contains(state, "Play")) tray.icons[1].picture = 10;
    if (korvint::contains(state, "Pause")) tray.icons[2].picture = 10;
    if (korvint::contains(state, "Stop")) tray.icons[3].picture = 10;
}

// The current list and the play queue: the file that "Файл списка песен=" names (or the default list
// when it is missing), or the CD's lists in CD mode.
void set_list_paths(Engine& engine) {
    engine.lists.current.path = engine.state.cd_mode ? cd_list_path() : current_list_path(engine.lists.settings.lines);
    engine.lists.queue.path = engine.state.cd_mode ? cd_queue_path() : queue_path();
}

void follow_settings_file(Engine& engine) {
    reload_settings(engine.lists.settings.lines, engine.lists.settings.path);
    apply_settings(engine);
    if (!korvint::primary_copy) engine.state.cd_mode = korvint::get_line(scratch_lines(engine), korvint::scratch_cd_line) == "1";
    set_list_paths(engine);
    const bool next_requested = korvint::contains(player_state(engine), "Next");
    if (!engine.timers.timetable || next_requested) {
        korvint::reload_list(engine.lists.current.lines, engine.lists.current.path, &engine.lists.current_in_step);
        engine.lists.current_read();
    }
}

// "Back": the song before the playing one comes next, and the one before it after that; the song end
// that ">Next" brings then plays them. The ">Next" is written, not given as a command: a command runs the
// ticks at once while battery saving holds, and the song end would come before the queue is ready.
void go_back(Engine& engine) {
    engine.state.direction_word = cp1251("предыдущей");
    write_state(engine, ">Next");
    engine.state.user_command = true;
    korvint::TextList& recent = engine.lists.recent.lines;
    korvint::insert_line(engine.lists.queue.lines, 0, korvint::get_line(recent, 0));
    korvint::insert_line(engine.lists.queue.lines, 0, korvint::get_line(recent, 1));
    korvint::save_list(engine.lists.queue.lines, engine.lists.queue.path);
    korvint::delete_line(recent, 0);
    korvint::delete_line(recent, 0);
    korvint::save_list(recent, engine.lists.recent.path);
}

enum class Outcome {
    done,
    start_over,  // "Back" wrote ">Next", which is carried out in the same tick
    play_waits,  // "Play" outside work hours: the song plays when they begin
};

// Carries out one command.
Outcome carry_out(Engine& engine, std::string command) {
    platform::MediaPlayer& player = engine.player;
    EngineState& state = engine.state;
    if (command == "Pause" && player.Mode() == MediaMode::stopped) command = "Play";
    if (command == "Play") {
        if (!may_play(engine)) return Outcome::play_waits;
        fade_in_before_play(engine);
        player.Play();
        state.user_command = false;
    } else if (command == "Pause") {
        if (player.Mode() == MediaMode::paused) fade_in_before_play(engine);
        player.Pause();
        state.user_command = false;
    } else if (command == "Stop") {
        player.Stop();
    } else if (command == "Next") {
        state.short_song_deadline = 0;  // a skipped song is never a short song
        note_song_left(engine);
        player.Next();
    } else if (command == "Previous") {
        player.Previous();
    } else if (command == "Step") {
        player.Step();
    } else if (command == "Back") {
        if (engine.lists.recent.lines.empty()) return Outcome::done;
        go_back(engine);
        return Outcome::start_over;
    } else if (command == "StartRecording") {
        player.StartRecording();
    } else if (command == "Eject") {
        note_song_left(engine);
        player.Eject();
    }
    return Outcome::done;
}

// A song opened outside work hours stands open at its position. The schedule is asked again at every
// tick meanwhile, and when work hours begin the song starts as if it had been opened then; a song that
// the user paused or stopped by hand stays so (the player state then asks for no play).
void play_when_work_hours_begin(Engine& engine) {
    if (engine.state.in_schedule || engine.player.Mode() == MediaMode::playing || !engine.may_work_now()) return;
    engine.state.in_schedule = true;
    start_opened_song(engine);
}

std::string resulting_state(platform::MediaPlayer& player) {
    switch (player.Mode()) {
    case MediaMode::stopped: return "Stop";
    case MediaMode::recording: return "StartRecording";
    case MediaMode::paused: return "Pause";
    default: return "Play";
    }
}

// Carries out a waiting player command on an open song that has not ended, writes back the resulting
// state and the play position into the settings list. Commands wait while the program is locked.
void handle_commands(Engine& engine) {
    for (;;) {
        sync_with_scratch_file(engine);
        if (!korvint::lock_pin.empty()) return;
        follow_next_song_started(engine);
        korvint::error_text = cp1251("<5> Не работает проигрыватель");
        platform::MediaPlayer& player = engine.player;
        if (player.FileName().empty() || player.Position() >= player.Length()) return;
        if (player.Position() == 0) engine.state.short_song_deadline = platform::now() + 5.0 / 86400;
        play_when_work_hours_begin(engine);
        stop_at_closing_time(engine);
        const std::string state = player_state(engine);
        if (korvint::is_player_request(state)) {
            // A request this copy did not write is the user's, as a click here is.
            if (request_from_elsewhere(engine, state)) engine.state.user_command = true;
            if (state != ">Play") withdraw_next_song(engine);
            if (!command_waits_for_fade(engine, state.substr(1))) {
                const Outcome outcome = carry_out(engine, state.substr(1));
                if (outcome == Outcome::start_over) continue;
                sound_after_command(engine);
                write_state(engine, outcome == Outcome::play_waits ? "Play" : resulting_state(player));
            }
        }
        korvint::write_entry(engine.lists.settings.lines, setting_position().key, std::to_string(player.Position()));
        return;
    }
}

}  // namespace

ScratchValues read_scratch_values(Engine& engine) {
    const korvint::TextList& scratch = scratch_lines(engine);
    return {korvint::get_line(engine.lists.recent.lines, 0),
            korvint::get_line(engine.lists.queue.lines, 0),
            korvint::get_line(engine.lists.queue.lines, 1),
            korvint::safe_int(korvint::get_line(scratch, korvint::scratch_length_line)),
            korvint::safe_int(korvint::get_line(scratch, korvint::scratch_position_line))};
}

void request_seek_to(Engine& engine, std::int64_t position) {
    korvint::write_scratch_line(engine.scratch_path(), korvint::scratch_position_line, korvint::seek_request_line(position));
}

void give_player_command(Engine& engine, int x) {
    const int button = x / 30;
    const std::string state = button >= 0 && button < static_cast<int>(command_names.size())
                                  ? std::string(">") + command_names[static_cast<size_t>(button)]
                                  : "";
    write_state(engine, state);
    engine.state.user_command = true;
    if (!engine.timers.housekeeping) {
        housekeeping_tick(engine);
        playback_tick(engine);
    }
}

void sync_with_scratch_file(Engine& engine) {
    platform::MediaPlayer& player = engine.player;
    if (player.FileName().empty()) return;
    // Read again just before the change, so that a line another copy has just written is not undone; one
    // read and at most one write of the file for all lines, and this reading serves the rest of the tick.
    if (!reread_scratch(engine)) return;
    const korvint::TextList& read = engine.shared.scratch;
    const std::string length = std::to_string(player.Length());
    const std::string position_line = korvint::get_line(read, korvint::scratch_position_line);
    const std::optional<std::int64_t> seek = korvint::requested_position(position_line);
    if (seek) player.SetPosition(*seek);
    const std::string position = std::to_string(player.Position());
    const std::string cd = engine.state.cd_mode ? "1" : "0";
    // The lines are copied only to be changed: a paused song leaves them as they are, tick after tick.
    if (korvint::get_line(read, korvint::scratch_length_line) != length || position_line != position ||
        korvint::get_line(read, korvint::scratch_cd_line) != cd) {
        korvint::TextList lines = read;
        korvint::set_line(lines, korvint::scratch_length_line, length);
        korvint::set_line(lines, korvint::scratch_position_line, position);
        korvint::set_line(lines, korvint::scratch_cd_line, cd);
        save_scratch(engine, lines);
    }
    // A plain "Play" becomes the command again, so that the song goes on playing after the seek.
    if (seek && player_state(engine) == "Play") write_state(engine, ">Play");
}

void housekeeping_tick(Engine& engine) {
    if (engine.closing()) return;
    begin_tick(engine);
    ++engine.state.housekeeping_ticks;
    read_registry_state(engine);
    try {
        refresh_tray_icons(engine);
        const bool locked = !korvint::lock_pin.empty();
        if (!locked) {
            follow_settings_file(engine);
            if (!korvint::primary_copy) return;
        }
        handle_commands(engine);
        if (korvint::primary_copy) follow_chain(engine);
        retry_round_tick(engine);
        follow_sound(engine);
        save_settings(engine.lists.settings.lines, engine.lists.settings.path);
    } catch (...) {
        korvint::error_text = "procedure TForm2.Timer2Timer: " + korvint::error_text;
        korvint::log_error_and_report();
    }
}

}  // namespace engine
