#include "engine/retry_rounds.h"

#include <algorithm>

#include "engine/player_state.h"
#include "engine/song_opening.h"
#include "korvint/conversions.h"
#include "korvint/error_log.h"
#include "korvint/paths.h"
#include "korvint/single_instance.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"
#include "songlists/song_record.h"

namespace engine {
namespace {

constexpr int first_delay_minutes = 1;
constexpr int longest_delay_minutes = 15;

void plan_round_in(Engine& engine, int minutes) {
    engine.state.retry = {platform::now() + minutes / 1440.0, minutes};
}

// Whether the song would play now: known to the current list, allowed, on a drive, and opened by the
// player. Nothing is changed for a song that would not: no queue line, no presence flag, no counter.
bool song_opens(Engine& engine, const std::string& song) {
    const int index = engine.lists.find_current(song);
    if (index < 0 || songlists::song_flag(engine.lists.current.lines[static_cast<size_t>(index)], 1) != "+") return false;
    const std::string resolved = korvint::locate_file(song);
    if (!korvint::file_present(resolved)) return false;
    engine.player.SetFileName(resolved);
    try {
        engine.player.Open();
        return true;
    } catch (...) {
        engine.player.SetFileName("");
        return false;
    }
}

// The first song of the queue that opens is played; the songs before it go, as failed songs go from the
// head of the queue. False when none opened.
bool play_first_song_that_opens(Engine& engine) {
    ListFile& queue = engine.lists.queue;
    korvint::reload_list(queue.lines, queue.path);
    engine.lists.follow_current_file();
    const korvint::TextList songs = queue.lines;
    for (size_t i = 0; i < songs.size(); ++i) {
        if (!song_opens(engine, songs[i])) continue;
        queue.lines.erase(queue.lines.begin(), queue.lines.begin() + static_cast<std::ptrdiff_t>(i));
        korvint::save_list(queue.lines, queue.path);
        engine.state.failures = 0;
        return player(engine);
    }
    return false;
}

void resume_playback(Engine& engine) {
    engine.state.failure_stopped = false;
    engine.state.failures = 0;
    engine.state.retry = {};
    engine.timers.playback = engine.timers.display = true;
    engine.timetable.lines.clear();
}

void log_failed_round(Engine& engine) {
    static const std::string pattern = platform::cp1251(
        "<9> После остановки не открылась ни одна песня очереди; следующая попытка через %d мин.");
    korvint::error_text = "procedure TForm2.Timer2Timer: " +
                          korvint::fill_template(pattern, {std::to_string(engine.state.retry.delay_minutes)});
    korvint::log_error(false);
}

}  // namespace

void plan_retry_rounds(Engine& engine) { plan_round_in(engine, first_delay_minutes); }

void retry_round_tick(Engine& engine) {
    const RetryRounds& retry = engine.state.retry;
    if (!korvint::primary_copy || !engine.state.failure_stopped || retry.next_round == 0) return;
    if (platform::now() < retry.next_round || !korvint::contains(player_state(engine), "Play") || !engine.may_work_now()) {
        return;
    }
    if (play_first_song_that_opens(engine)) {
        resume_playback(engine);
        return;
    }
    plan_round_in(engine, std::min(retry.delay_minutes * 2, longest_delay_minutes));
    log_failed_round(engine);
}

}  // namespace engine
