#include "engine/playback_tick.h"

#include <cmath>

#include "engine/settings_file.h"
#include "engine/program_volume.h"
#include "engine/failed_songs.h"
#include "engine/housekeeping.h"
#include "engine/next_song.h"
#include "engine/play_queue.h"
#include "engine/play_report.h"
#include "engine/player_state.h"
#include "engine/retry_rounds.h"
#include "engine/song_opening.h"
#include "engine/sound_fades.h"
#include "engine/stall_watchdog.h"
#include "engine/timetable.h"
#include "engine/timetable_colours.h"
#include "engine/work_coverage.h"
#include "engine/work_hours.h"
#include "korvint/app_identity.h"
#include "korvint/error_log.h"
#include "korvint/message_box.h"
#include "korvint/paths.h"
#include "korvint/random.h"
#include "korvint/scratch_file.h"
#include "korvint/single_instance.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"
#include "platform/keys.h"
#include "songlists/song_record.h"

namespace engine {
namespace {

using platform::cp1251;
using platform::Key;

constexpr int failures_that_stop = 3;
constexpr size_t recent_songs_kept = 100;
constexpr std::int64_t longest_song_with_milliseconds = 60000;

// A second copy whose primary copy has ended. The question waits while another box is open (the error
// report, say): a call now would be answered "closed" at once, and the copy would end without asking.
void exit_question(Engine& engine) {
    if (korvint::sound_box_open()) return;
    engine.timers.playback = false;
    engine.timers.display = false;
    static const std::string pattern = cp1251(
        "Пользователь вышел из программы %s. \rХотите выйти из программы?\rНажмите \"Да\", чтобы выйти из нее. "
        "\"Нет\" - перезагрузить программу.");
    const int answer = korvint::ask_yes_no("", korvint::fill_template(pattern, {korvint::application_title()}));
    if (engine.hooks.close_program) engine.hooks.close_program();
    if (answer == 2 && engine.hooks.restart_program) engine.hooks.restart_program();
}

// Ctrl+Shift+V, later Ctrl+Shift+F, later Ctrl+Shift+U pause the playing song.
void watch_pause_keys(Engine& engine) {
    std::array<bool, 3>& seen = engine.state.hot_keys;
    const bool chord = platform::key_down(Key::control) && platform::key_down(Key::shift);
    if (chord && platform::key_down(Key::v)) seen[0] = true;
    if (chord && platform::key_down(Key::f) && seen[0]) seen[1] = true;
    if (chord && platform::key_down(Key::u) && seen[0] && seen[1]) seen[2] = true;
    if (seen[0] && seen[1] && seen[2]) {
        seen = {};
        give_player_command(engine, command_pause);
    }
}

// The stop's line in the error log: the message box says it to whoever is at the screen, the log to
// whoever looks later why the music stopped.
void log_failure_stop(int failures, int tries) {
    static const std::string pattern = cp1251(
        "<10> Не открылись %d песни подряд и ни одна из других песен очереди и списка (проверено: %d); "
        "воспроизведение приостановлено");
    korvint::error_text = "procedure TForm2.Timer1Timer: " +
                          korvint::fill_template(pattern, {std::to_string(failures), std::to_string(tries)});
    korvint::log_error(false);
}

void failure_stop(Engine& engine, int tries) {
    engine.timers.playback = engine.timers.timetable = engine.timers.display = false;
    engine.state.failure_stopped = true;
    const int failures = engine.state.failures;
    for (int i = 0; i < failures; ++i) {
        korvint::insert_line(engine.lists.queue.lines, 0, korvint::get_line(engine.lists.recent.lines, 0));
        korvint::delete_line(engine.lists.recent.lines, 0);
    }
    korvint::save_list(engine.lists.queue.lines, engine.lists.queue.path);
    korvint::save_list(engine.lists.recent.lines, engine.lists.recent.path);
    static const std::string pattern = cp1251(
        "К сожалению, программа \"%s\" не смогла открыть %d песни подряд. Поэтому она была вынуждена приостановить "
        "работу. Для возобновления работы настройте программу и вновь ее запустите.");
    plan_retry_rounds(engine);
    log_failure_stop(failures, tries);
    korvint::info_box("", korvint::fill_template(pattern, {korvint::application_title(), std::to_string(failures)}));
}

// Writes the value's last `count` digits at `at`: the times are made twice in every playback tick, and a
// formatted print costs more than the rest of the tick.
void put_digits(std::string& text, size_t at, std::int64_t value, int count) {
    for (int i = count - 1; i >= 0; --i, value /= 10) text[at + static_cast<size_t>(i)] = static_cast<char>('0' + value % 10);
}

void new_timetable_colour(Engine& engine) { engine.timetable.colour = korvint::random_below(timetable_colour_count); }

// Another song plays: the timetable is built anew, in a new colour.
void new_timetable(Engine& engine) {
    engine.timetable.lines.clear();
    new_timetable_colour(engine);
}

// The playing song came to its end: log a short song, announce the next one, move the queue and the
// recent songs on.
void move_past_song(Engine& engine) {
    const ScratchValues songs = read_scratch_values(engine);
    if (platform::now() < engine.state.short_song_deadline) {
        korvint::append_file_line(korvint::exe_folder() + cp1251("\\Короткие песни.txt"), songs.current);
    }
    if (!songs.next.empty()) {
        static const std::string loading = cp1251("Идет загрузка %s мелодии: %s");
        engine.hint2.show(korvint::fill_template(loading, {engine.state.direction_word, korvint::file_name_of(songs.next)}),
                          engine.options.mini_window_on());
    }
    engine.state.direction_word = cp1251("следующей");
    korvint::write_entry(engine.lists.settings.lines, setting_position().key, "0");
    save_settings(engine.lists.settings.lines, engine.lists.settings.path);
    write_state(engine, ">Play");
    ListFile& queue = engine.lists.queue;
    korvint::reload_list(queue.lines, queue.path);
    korvint::delete_line(queue.lines, 0);
    korvint::save_list(queue.lines, queue.path);
    if (!songs.current.empty()) {
        ListFile& recent = engine.lists.recent;
        korvint::insert_line(recent.lines, 0, songs.current);
        if (recent.lines.size() > recent_songs_kept) recent.lines.resize(recent_songs_kept);
        korvint::save_list(recent.lines, recent.path);
    }
    prepare_queue(engine);
}

// The playing song came to its end, and the next song is opened. False when it could not be opened.
bool song_end(Engine& engine) {
    move_past_song(engine);
    if (!player(engine)) return false;
    new_timetable(engine);
    return true;
}

// The song prepared to follow without a gap sounds now: the one before it ended by itself. False when no
// song could be opened instead of it.
bool next_song_started(Engine& engine) {
    // A command given since the player moved on is for the song that sounds now: it waits on for it.
    const std::string request = player_state(engine);
    report_song_given_way(engine);
    move_past_song(engine);
    if (korvint::is_player_request(request)) write_state(engine, request);
    if (!take_prepared_song(engine)) return false;
    new_timetable(engine);
    return true;
}

// The open song: it sounds on, or its end or a stall moves the queue on. False when the next song could
// not be opened.
bool follow_open_song(Engine& engine) {
    if (engine.player.NextStarted()) return next_song_started(engine);
    const std::int64_t position = engine.player.Position();
    if (watch_sounding(engine, position)) cover_past_days_once_a_day(engine);
    const bool ended = position >= engine.player.Length();
    const bool stalled = !ended && playback_stalled(engine, position);
    if (!ended && !stalled) {
        keep_next_song_prepared(engine, position);
        return true;
    }
    report_song_end(engine, stalled ? SongEnd::failed : end_of_played_song(engine));
    if (stalled) give_up_stalled_song(engine);
    return song_end(engine);
}

// A list that has lines but no song is shown as empty, and said once an hour in the error log.
void show_empty_list(Engine& engine) {
    if (!engine.lists.current.lines.empty()) {
        korvint::log_error_hourly(engine.lists.current.path,
                                  cp1251("В списке песен нет ни одной песни: ") + engine.lists.current.path);
    }
    static const std::string empty = cp1251("Список песен пуст!");
    engine.hint1.show(empty, engine.options.mini_window_on());
    engine.hint2.visible = false;
    engine.texts.label2.clear();
    engine.timetable.lines = {empty};
    engine.mini.list_empty = true;
}

// Whether the progress of a song that does not move (paused, stopped, held by the work hours) can stand as
// the last tick made it: the tick runs twenty times a second through pauses of hours, and the scratch file
// changes once a second with the heartbeat. A volume notice, the loading notice and a calibration change
// with the clock, and are made again at every tick.
bool progress_stands(Engine& engine) {
    platform::MediaPlayer& player = engine.player;
    std::optional<ProgressInputs>& made = engine.state.progress_made;
    if (player.Mode() == platform::MediaMode::playing || engine.sound.notice_until != 0 ||
        engine.state.calibration_count > 0 || !engine.hint1.tail) {
        made.reset();
        return false;
    }
    ProgressInputs now{engine.scratch->known_version(),
                       engine.state.housekeeping_ticks,
                       static_cast<std::int64_t>(std::floor(platform::now() * 1440)),
                       player.FileName(),
                       player.Position(),
                       player.Length(),
                       {engine.lists.current.lines.size(), engine.lists.queue.lines.size(), engine.lists.recent.lines.size()},
                       engine.state.current_index};
    const bool stands = now.scratch_version != 0 && made == now;
    made = std::move(now);
    return stands;
}

// The primary copy's part of the tick; false when the tick ends here.
bool primary_tick(Engine& engine) {
    engine.texts.label1.clear();
    // Stopped after three failures, the tick does nothing until a retry round has opened a song; a tick
    // that comes under the stop's message box must not put the recent songs back a second time.
    if (engine.state.failure_stopped) return false;
    // The stop is for a player that opens no song at all: at the third failure another song is sought.
    if (engine.state.failures >= failures_that_stop) {
        const AnotherSong search = play_another_song(engine);
        if (search.played) new_timetable(engine);
        if (engine.state.failures >= failures_that_stop) failure_stop(engine, search.tries);
        return false;
    }
    if (!engine.player.FileName().empty()) {
        if (!follow_open_song(engine)) return false;
        if (engine.timetable.lines.size() < 2) restart_timetable(engine);
    } else {
        if (engine.lists.queue.lines.size() < 2) {
            const int first = first_song(engine.lists.current.lines);
            if (first < 0) {
                show_empty_list(engine);
                return false;
            }
            engine.lists.queue.lines.push_back(songlists::song_path(engine.lists.current.lines[static_cast<size_t>(first)]));
            korvint::save_list(engine.lists.queue.lines, engine.lists.queue.path);
        }
        prepare_queue(engine);
        if (!player(engine)) return false;
    }
    static const std::string stopped_by_schedule = cp1251("Остановлена по графику!");
    if (!engine.state.in_schedule) engine.texts.label1 = stopped_by_schedule;
    if (progress_stands(engine)) return false;
    sync_with_scratch_file(engine);
    return true;
}

bool timetable_shows_queue(const Engine& engine) {
    const korvint::TextList& queue = engine.lists.queue.lines;
    const korvint::TextList& rows = engine.timetable.lines;
    if (rows.size() < 2) return false;
    for (size_t i = 1; i <= std::min<size_t>(6, queue.size()); ++i) {
        if (i < rows.size() && rows[i] != korvint::file_name_of(queue[i - 1])) return false;
    }
    return true;
}

// A second copy shows the primary copy's queue in the timetable.
void second_copy_tick(Engine& engine) {
    static const std::string demo = cp1251("Работает в ДЕМО-режиме!");
    engine.texts.label1 = demo;
    korvint::reload_list(engine.lists.queue.lines, engine.lists.queue.path);
    const korvint::TextList& queue = engine.lists.queue.lines;
    if (queue.empty() || timetable_shows_queue(engine)) return;
    new_timetable_colour(engine);
    engine.timetable.lines = {cp1251("Список случайных мелодий:")};
    for (const std::string& song : queue) engine.timetable.lines.push_back(korvint::file_name_of(song));
    engine.state.current_index = engine.lists.find_current(queue[0]);
}

// The file names of the current and the next song, made once in a tick for the messages and the label.
struct SongNames {
    std::string current;
    std::string next;
};

// The hint flags by the position p and the length L of the song.
void show_song_messages(Engine& engine, const ScratchValues& songs, const SongNames& names, const std::string& length_text) {
    static const std::string paused_text = cp1251("Пауза мелодии: ");
    static const std::string loaded_text = cp1251("Загружена мелодия: ");
    static const std::string playing_text = cp1251("Воспроизведение мелодии: ");
    static const std::string length_prefix = cp1251("Продолжительность этой мелодии: ");
    static const std::string next_text = cp1251("Следующая мелодия: ");
    static const std::string ending_text = cp1251("Песня заканчивается. Подготавливается загрузка следующей мелодии:\r");
    const bool on = engine.options.mini_window_on();
    const std::string& current = names.current;
    const std::string& next = names.next;
    const std::int64_t p = songs.position;
    const std::int64_t left = songs.length - p;
    const std::string state = player_state(engine);
    if (korvint::contains(state, "Pause") || korvint::contains(state, "Stop")) {
        if (p > 0) {
            engine.hint1.show(paused_text + current, on);
            engine.hint2.visible = false;
            return;
        }
        engine.hint1.show(loaded_text + current, on);
    }
    if (p > 0 && p <= 8000) engine.hint1.show(playing_text + current, on);
    if (p > 8000 && p <= 12000) engine.hint1.show(length_prefix + length_text, on);
    if (p > 12000 && p <= 20000) engine.hint1.show(next_text + next, on);
    if (p > 20000) engine.hint1.visible = false;
    if (left <= 5000 && p != 0) {
        engine.hint2.show(ending_text + next, on);
    } else if (left > 5000) {
        engine.hint2.visible = false;
    }
}

// The song label says that the schedule holds the music, and until when, where the song's name and times
// would stand: the times of a song that does not move say nothing.
void show_held_music(Engine& engine) {
    static const std::string held = cp1251("Остановлена по графику");
    const platform::DateTime now = platform::now();
    engine.mini.song_name = held;
    engine.mini.times_line = held_until_text(work_resumes(engine, now), now);
}

// The song label of the mini window: slider, song name, times and the seconds left.
void paint_song_label(Engine& engine, const ScratchValues& songs, const SongNames& names,
                      const std::string& position_text, const std::string& length_text) {
    static const std::string division_step = cp1251("<4> Деление на ноль");
    korvint::error_text = division_step;
    MiniWindowState& mini = engine.mini;
    const int width = engine.song_label.width;
    const std::int64_t p = songs.position;
    const std::int64_t length = songs.length;
    mini.list_empty = false;
    mini.progress = length == 0 ? 0 : static_cast<int>(std::lround(static_cast<double>(width) * p / length));
    // Assigned in place: these run twenty times a second.
    mini.song_name = names.current;
    mini.times_line.assign(position_text).append("/").append(length_text);
    mini.seconds_left.clear();
    if (held_by_schedule(engine)) {
        show_held_music(engine);
        return;
    }
    if (engine.state.calibration_count > 0) {
        mini.times_line += korvint::fill_template(" - %d/%d", {std::to_string(engine.state.calibration_index + 1),
                                                             std::to_string(engine.state.calibration_count)});
        return;
    }
    const std::int64_t seconds = (length - p) / 1000;
    if (seconds < 10) {
        mini.seconds_left = std::to_string(seconds);
        mini.seconds_left_x = width - 7;
    } else if (seconds <= 99) {
        mini.seconds_left = std::to_string(seconds);
        mini.seconds_left_x = width - 13;
    }
}

void show_progress(Engine& engine) {
    const ScratchValues songs = read_scratch_values(engine);
    static const std::string slider_hint = cp1251("Нажмите здесь двойным щелчком мыши для изменения ползунка\r");
    engine.mini.song_hint.assign(slider_hint).append(songs.current);  // in place: no new text at every tick
    const std::string length_text = song_time_text(songs.length, songs.length);
    const std::string position_text = song_time_text(songs.position, songs.length);
    static const std::string numbers = cp1251(
        "Номер песни из списка: %d%sКоличество песен в списке: %d%sКоличество песен, ожидающих к воспроизвед.: %d");
    // Made again only when a number changed: the tick runs twenty times a second, the numbers change with
    // the song.
    const std::array<std::int64_t, 3> song_numbers{engine.state.current_index + 1,
                                                   static_cast<std::int64_t>(engine.lists.current.lines.size()),
                                                   static_cast<std::int64_t>(engine.lists.queue.lines.size())};
    if (song_numbers != engine.texts.label2_numbers || engine.texts.label2.empty()) {
        engine.texts.label2_numbers = song_numbers;
        engine.texts.label2 = korvint::fill_template(numbers, {std::to_string(song_numbers[0]), "\r",
                                                               std::to_string(song_numbers[1]), "\r",
                                                               std::to_string(song_numbers[2])});
    }
    if (!engine.hint1.tail) {
        engine.hint1.text = songs.current;
        engine.hint1.tail = true;
    }
    const SongNames names{korvint::file_name_of(songs.current), korvint::file_name_of(songs.next)};
    show_song_messages(engine, songs, names, length_text);
    keep_volume_notice(engine);
    paint_song_label(engine, songs, names, position_text, length_text);
}

}  // namespace

std::string song_time_text(std::int64_t ms, std::int64_t length) {
    const std::int64_t day_ms = ((ms % 86400000) + 86400000) % 86400000;
    std::string text = "00:00:00,000";
    put_digits(text, 0, day_ms / 3600000, 2);
    put_digits(text, 3, day_ms / 60000 % 60, 2);
    put_digits(text, 6, day_ms / 1000 % 60, 2);
    put_digits(text, 9, day_ms % 1000, 3);
    if (length > longest_song_with_milliseconds) text.resize(8);
    return text;
}

void follow_next_song_started(Engine& engine) {
    if (engine.player.NextStarted()) next_song_started(engine);
}

void playback_tick(Engine& engine) {
    if (engine.closing()) return;
    begin_tick(engine);
    try {
        // The primary copy's own file, if somebody deleted it, was written again as the tick began.
        if (!korvint::primary_copy && engine.scratch->lost()) {
            exit_question(engine);
            return;
        }
        engine.mini.visible = engine.options.mini_window_on();
        if (!engine.mini.visible) engine.hint1.visible = false;
        watch_pause_keys(engine);
        static const std::string author = cp1251("Разработка: команда Мелодроника");
        static const std::string version = cp1251("Версия: ");
        engine.texts.label3 = author;
        engine.texts.label4.assign(version).append(engine.version);
        engine.texts.label5_visible = engine.state.cd_mode;
        if (korvint::primary_copy) {
            // A command whose fade has been heard out acts now rather than at the next housekeeping tick.
            if (faded_command_ready(engine)) housekeeping_tick(engine);
            if (!primary_tick(engine)) return;
        } else {
            second_copy_tick(engine);
        }
        show_progress(engine);
    } catch (...) {
        korvint::error_text = "procedure TForm2.Timer1Timer: " + korvint::error_text;
        korvint::log_error_and_report();
    }
}

}  // namespace engine
