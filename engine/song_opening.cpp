/*
 * Opens the song at the head of the play queue and starts it when playing is permitted, taking
 * songs that cannot be played off the queue. player wraps open_head_song and turns an exception
 * into a log entry and a counted failure. The two share korvint::error_text, whose leading mark
 * tells how far the opening got. A calibration run takes the same path, noting opening times and
 * lengths that end_calibration averages into a setting.
 */
#include "engine/song_opening.h"

#include <algorithm>
#include <cmath>

#include "engine/failed_songs.h"
#include "engine/play_report.h"
#include "engine/player_state.h"
#include "engine/settings_file.h"
#include "engine/sound_fades.h"
#include "korvint/conversions.h"
#include "korvint/error_log.h"
#include "korvint/paths.h"
#include "korvint/pin_lock.h"
#include "korvint/scratch_file.h"
#include "korvint/single_instance.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"
#include "songlists/song_record.h"

namespace engine {
namespace {

using platform::cp1251;

constexpr double ms_per_day = 86400000.0;
constexpr double short_song_seconds = 5;

void drop_queue_head(Engine& engine) {
    korvint::delete_line(engine.lists.queue.lines, 0);
    korvint::save_list(engine.lists.queue.lines, engine.lists.queue.path);
}

// The song at the head cannot be played: say why under the mini window and take it off the queue.
void skip_head(Engine& engine, const char* utf8_reason, const std::string& song) {
    engine.hint2.show(cp1251(utf8_reason) + korvint::file_name_of(song), engine.options.mini_window_on());
    drop_queue_head(engine);
    engine.player.SetFileName("");
}

// Needs a current_index that find_current has just found: the index is not checked here, and -1
// would reach outside the list.
void set_presence(Engine& engine, const std::string& flag) {
    std::string& record = engine.lists.current.lines[static_cast<size_t>(engine.state.current_index)];
    songlists::set_song_flag(record, 2, flag);
    engine.lists.save_current();
}

// One more song in a row that failed to open.
void count_failure(Engine& engine, const std::string& song) {
    ++engine.state.failures;
    note_failed_song(engine, song);
}

bool calibrating(const Engine& engine) { return engine.state.calibration_count > 0; }

// Null when the index lies outside the items; a negative index turns into a huge size_t and fails
// the same test.
CalibrationItem* current_calibration_item(Engine& engine) {
    const auto index = static_cast<size_t>(engine.state.calibration_index);
    return index < engine.state.calibration_items.size() ? &engine.state.calibration_items[index] : nullptr;
}

bool open_head_song(Engine& engine) {
    // The mark must be set before anything can throw. It stays "<2>" until the player has the file
    // name, then becomes "<3>", from where a failure is charged to the song itself.
    korvint::error_text = cp1251("<2> Ошибка в player");
    if (!korvint::primary_copy) return false;
    EngineState& state = engine.state;
    // Refreshed at each opening because may_play reads this stored answer, not the clock.
    state.in_schedule = engine.may_work_now();
    const std::string song = korvint::get_line(engine.lists.queue.lines, 0);
    if (song.empty()) {
        engine.player.SetFileName("");
        return false;
    }
    engine.lists.follow_current_file();
    state.current_index = engine.lists.find_current(song);
    if (state.current_index < 0) {
        skip_head(engine, "Файл отсутствует в списке песен: ", song);
        count_failure(engine, song);
        return false;
    }
    const std::string& record = engine.lists.current.lines[static_cast<size_t>(state.current_index)];
    // A banned song is skipped without count_failure: the ban is a choice made in the list, so a
    // run of banned songs does not add up to a row of failures.
    if (songlists::song_flag(record, 1) != "+") {
        skip_head(engine, "Файл запрещен для воспроизведения: ", song);
        return false;
    }
    const std::string resolved = korvint::locate_file(song);
    if (!korvint::file_present(resolved)) {
        skip_head(engine, "Файл не существует: ", song);
        set_presence(engine, "-");
        count_failure(engine, song);
        return false;
    }
    engine.player.SetFileName(resolved);
    korvint::error_text = cp1251("<3> Невозможно открыть файл: ") + resolved;
    if (calibrating(engine)) {
        // The index moves on first, so the time lands in this song's item. It is taken before
        // Open, which puts the loading time inside the interval that end_calibration measures.
        ++state.calibration_index;
        if (CalibrationItem* item = current_calibration_item(engine)) item->open_time = platform::now();
    }
    // Before the opening: the sound that the opening prerolls already passes the gain.
    engine.player.SetSongGain(engine.hooks.song_gain ? engine.hooks.song_gain(song) : 0);
    engine.player.Open();
    song_opened_at_full_level(engine);
    // The saved position goes in before start_opened_song can play, so the sound begins there and
    // not at the start of the song.
    engine.player.SetPosition(korvint::safe_int(
        read_setting(engine.lists.settings.lines, setting_position())));
    start_opened_song(engine);
    follow_new_song(engine, song);
    set_presence(engine, "+");
    state.failures = 0;
    if (engine.hooks.song_opened) engine.hooks.song_opened();
    return true;
}

}  // namespace

// Each permit is enough alone: work hours, a user's command, which serves one start only, or a
// calibration run, which ignores the hours.
bool may_play(const Engine& engine) {
    return engine.state.in_schedule || engine.state.user_command || calibrating(engine);
}

void start_opened_song(Engine& engine) {
    // Without "Play" in the state the song stays open but silent, and user_command and the
    // deadline keep their values for a later call.
    if (player_state(engine).find("Play") == std::string::npos) return;
    EngineState& state = engine.state;
    if (may_play(engine)) {
        fade_in_before_play(engine);
        engine.player.Play();
    }
    if (calibrating(engine)) {
        if (CalibrationItem* item = current_calibration_item(engine)) {
            // Milliseconds become days, the unit of open_time: 180000 ms is 180000 / 86400000,
            // about 0.00208.
            item->length = static_cast<double>(engine.player.Length()) / ms_per_day;
        }
        if (state.calibration_index >= state.calibration_count) end_calibration(engine);
    }
    state.short_song_deadline = platform::now() + short_song_seconds / 86400.0;
    state.user_command = false;
}

// Lower case gives one path a single hourly log entry, however its letters are written.
std::string failure_key(const std::string& file) { return korvint::lower_cp1251(file); }

bool player(Engine& engine) {
    try {
        return open_head_song(engine);
    } catch (...) {
        // A failure from the opening on takes the song off the queue; one before it leaves the queue alone.
        // A file that cannot be opened comes round again and again: it is logged once an hour. Only a
        // failure from the opening on is the song's own.
        const bool opening_failed = korvint::char_at(korvint::error_text, 2) == '3';
        // Both names are fetched before the cleanup below, which clears the player's file name and
        // removes the queue head. The mark is likewise read before error_text gets its prefix.
        const std::string failed_file = engine.player.FileName();
        const std::string failed_song = korvint::get_line(engine.lists.queue.lines, 0);
        if (opening_failed) {
            engine.player.SetFileName("");
            drop_queue_head(engine);
        }
        korvint::error_text = "procedure Unit2.player: " + korvint::error_text;
        if (opening_failed) {
            korvint::log_error_hourly(failure_key(failed_file), korvint::error_text, true);
        } else {
            korvint::log_error_and_report();
        }
        // An earlier failure still counts towards the row, but with an empty name, so no song is
        // blamed for it.
        count_failure(engine, opening_failed ? failed_song : "");
        return false;
    }
}

void end_calibration(Engine& engine) {
    EngineState& state = engine.state;
    korvint::lock_pin.clear();
    // Each term needs the item after it, so six items give at most five terms. With no items the
    // count is -1, the loop is skipped and the average is 0.
    const int count = std::min(state.calibration_count, static_cast<int>(state.calibration_items.size()) - 1);
    double sum = 0;
    for (int k = 0; k < count; ++k) {
        const CalibrationItem& item = state.calibration_items[static_cast<size_t>(k)];
        // The time between two openings less the song's length is the loading overhead: openings
        // 182 s apart around a 180 s song give 2 s. Overheads of 2 s and 4 s are stored as 3000
        // ms.
        sum += state.calibration_items[static_cast<size_t>(k) + 1].open_time - item.open_time - item.length;
    }
    const auto average = count > 0 ? static_cast<std::int64_t>(std::trunc(sum * ms_per_day / count)) : 0;
    korvint::write_entry(engine.lists.settings.lines, cp1251("Загрузка="), std::to_string(average));
    save_settings(engine.lists.settings.lines, engine.lists.settings.path, true);
    // A count of zero switches calibration off, so may_play again depends on the hours or a
    // command.
    state.calibration_count = 0;
}

}  // namespace engine
