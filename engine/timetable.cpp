/*
 * Forecasts when the queue's songs will start, building at most one row per tick. A restart resets
 * the rows, the queue counter and the running forecast and raises the timer flag; each tick then
 * takes queue lines from the counter on, writes the row at the current forecast and moves the
 * forecast on by that song's time. The last tick adds the end row and the untimed rest of the
 * queue, saves the song list and lowers the flag. Durations measured on the way are stored in the
 * current list's records.
 */
#include "engine/timetable.h"

#include "engine/next_song.h"
#include "engine/song_opening.h"
#include "engine/work_hours.h"
#include "korvint/app_identity.h"
#include "korvint/date_time_text.h"
#include "korvint/error_log.h"
#include "korvint/message_box.h"
#include "korvint/paths.h"
#include "korvint/single_instance.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"
#include "songlists/song_record.h"

namespace engine {
namespace {

using platform::cp1251;

constexpr double ms_per_day = 86400000.0;
// Counted in queue positions, so a save falls on positions 0, 50, 100 and so on, and only when
// that position gives a row.
constexpr int save_every = 50;

// "На 2 день: " and so on when the moment falls on another day than today.
std::string day_prefix(platform::DateTime moment) {
    // Calendar dates are compared, not spans of 24 hours: at 23:50 a song due at 00:10 is one day
    // ahead and is labelled day 2.
    const qint64 days = platform::from_date_time(platform::now()).date().daysTo(platform::from_date_time(moment).date());
    if (days == 0) return "";
    static const std::string pattern = cp1251("На %d день: ");
    return korvint::fill_template(pattern, {std::to_string(days + 1)});
}

std::string forecast_text(const Engine& engine) {
    return day_prefix(engine.timetable.forecast) + korvint::time_text(engine.timetable.forecast);
}

bool is_open_song(Engine& engine, const std::string& located) {
    return korvint::lower_cp1251(engine.player.FileName()) == korvint::lower_cp1251(located);
}

// A song that would start outside work hours waits for them, as the player holds it. The open song at the
// head goes on from its position when they begin, or plays now (a command of the user plays outside them).
void wait_for_work_hours(Engine& engine, const std::string& located) {
    const bool open_head = engine.timetable.counter == 0 && is_open_song(engine, located);
    if (open_head && engine.player.Mode() == platform::MediaMode::playing) return;
    // For the open head the forecast lies before the real moment by the part already played.
    // Adding that part gives the moment the song goes on, which is what work hours are checked
    // against; subtracting it again keeps the later sum right. With 2 minutes played and work
    // resuming at 9:00 the forecast becomes 8:58, so a 5-minute song ends at 9:03.
    const double played = open_head ? static_cast<double>(engine.player.Position()) / ms_per_day : 0;
    Timetable& timetable = engine.timetable;
    if (const auto start = work_resumes(engine, timetable.forecast + played)) timetable.forecast = *start - played;
}

// The length to count for an allowed, present song: the playing song's own length, its stored
// duration, or what the measuring player reads (also when every duration is recomputed).
std::int64_t measured_length(Engine& engine, const std::string& located, std::int64_t& duration) {
    // The open song's length comes from the player and leaves the stored duration as it was.
    if (is_open_song(engine, located)) return engine.player.Length();
    if (duration != 0 && !engine.state.recompute_all) return duration;
    // Set before the attempt, because the handler below builds its log line from this text.
    korvint::error_text = cp1251("<7> Не может проигрыватель открыть файл: ") + located;
    try {
        // Relies on add_row having already given the measuring player this file's name.
        engine.measuring.Open();
        duration = engine.measuring.Length();
    } catch (const std::exception&) {
        korvint::error_text = "procedure TForm2.Timer3Timer: " + korvint::error_text;
        korvint::log_error_hourly(failure_key(located), korvint::error_text);
        // Zero means unknown, so the file is measured again at the next build.
        duration = 0;
    }
    engine.measuring.Close();
    return duration;
}

void add_row(Engine& engine, int index, const std::string& song) {
    std::string& record = engine.lists.current.lines[static_cast<size_t>(index)];
    const std::string located = korvint::locate_file(song);
    const bool allowed = songlists::song_flag(record, 1) == "+";
    const bool playable = allowed && korvint::file_present(located);
    // Must come before the row is written, since it may move the forecast the row shows.
    if (playable) wait_for_work_hours(engine, located);
    static const std::string forbidden = cp1251("<запрещен>");
    // An allowed song whose file is absent still gets a time, but does not move the forecast on.
    engine.timetable.lines.push_back((allowed ? forecast_text(engine) : forbidden) + " - " + korvint::file_name_of(located));
    std::int64_t duration = songlists::song_duration(record);
    engine.measuring.SetFileName(located);
    if (playable) {
        const std::int64_t length = measured_length(engine, located, duration);
        // Only the part before the next song starts counts: 200000 ms with an overlap of 5000 and
        // a load time of 300 moves the forecast by 195300 ms.
        const std::int64_t heard_alone = length - crossfade_overlap_ms(engine, length);
        engine.timetable.forecast += static_cast<double>(heard_alone + engine.options.load_time) / ms_per_day;
    } else {
        duration = 0;
    }
    songlists::set_song_duration(record, duration);
    engine.lists.current_in_step = 0;
    if (engine.timetable.counter % save_every == 0) engine.lists.save_current();
}

void finish(Engine& engine) {
    Timetable& timetable = engine.timetable;
    static const std::string end_row = cp1251("*** %s - конец ***");
    timetable.lines.push_back(korvint::fill_template(end_row, {forecast_text(engine)}));
    const korvint::TextList& queue = engine.lists.queue.lines;
    if (queue.size() > static_cast<size_t>(timetable.counter)) {
        timetable.lines.push_back("");
        timetable.lines.push_back(cp1251("Список случайных мелодий (продолжение без времени):"));
        for (size_t line = static_cast<size_t>(timetable.counter); line < queue.size(); ++line) {
            timetable.lines.push_back(korvint::file_name_of(queue[line]));
        }
    }
    engine.lists.follow_current_file();
    engine.lists.save_current();
    // Only the flag changes here; TickDriver stops the timer itself when it follows the flags
    // after the tick.
    engine.timers.timetable = false;
}

// Lines whose song is not in the current list are passed over within the same tick; the loop
// returns once a row was added or the walk is finished.
void build_slice(Engine& engine) {
    Timetable& timetable = engine.timetable;
    const auto queue_lines = static_cast<int>(engine.lists.queue.lines.size());
    for (;;) {
        const std::string song = korvint::get_line(engine.lists.queue.lines, timetable.counter);
        engine.lists.follow_current_file();
        const int index = engine.lists.find_current(song);
        if (index >= 0) add_row(engine, index, song);
        ++timetable.counter;
        if (engine.state.recompute_all) {
            // A full recomputation walks the whole queue, even past song_count, one line per tick:
            // with 500 lines and a count of 20, all 500 are visited before the end row.
            if (queue_lines > timetable.counter) return;
            engine.state.recompute_all = false;
        }
        // Past the queue's end no line can give a row: the walk to N ends at once.
        if (index < 0 && timetable.counter >= queue_lines) timetable.counter = std::max(timetable.counter, engine.options.song_count);
        if (timetable.counter >= engine.options.song_count) {
            finish(engine);
            return;
        }
        if (index >= 0) return;
    }
}

}  // namespace

void restart_timetable(Engine& engine) {
    if (!korvint::primary_copy) return;
    try {
        engine.timetable.lines = {cp1251("Расписание запуска песен:")};
        engine.timetable.counter = 0;
        korvint::error_text = cp1251("<1> Нет значения MediaPlayer1.Position");
        // The start is set back by the part already played, so that adding the full length gives
        // the true end: 1 minute into a song at 10:00 the forecast is 9:59.
        engine.timetable.forecast = platform::now() - static_cast<double>(engine.player.Position()) / ms_per_day;
        engine.timers.timetable = true;
    } catch (...) {
        korvint::error_text = "procedure Unit2.zapusk_potok: " + korvint::error_text;
        korvint::log_error_and_report();
    }
}

void timetable_tick(Engine& engine) {
    if (!korvint::primary_copy) return;
    try {
        // A general text for the handler, which catches anything and has no details of its own;
        // deeper steps replace it with a more exact one.
        korvint::error_text = cp1251("<6> Ошибка в Timer3Timer");
        build_slice(engine);
    } catch (...) {
        korvint::error_text = "procedure TForm2.Timer3Timer: " + korvint::error_text;
        korvint::log_error_and_report();
    }
}

void cancel_timetable(Engine& engine) {
    if (!engine.timers.timetable) return;
    static const std::string question = cp1251("Вы хотите прервать пересчет времени мелодий?");
    if (!korvint::system_yes_no(korvint::application_title() + cp1251(": список мелодий"), question)) return;
    engine.timers.timetable = false;
    // Left set, it would make the next build ignore stored durations and measure the whole queue
    // again.
    engine.state.recompute_all = false;
    engine.timetable.lines.push_back(cp1251("*** Прервано пользователем ***"));
}

}  // namespace engine
