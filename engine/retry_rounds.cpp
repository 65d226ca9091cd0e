/*
 * Tries the play queue again at growing intervals after a failure stop, until a song opens.
 * Planning stores the due time and the delay in engine.state.retry; the tick runs the round once
 * due, then either clears the stop or plans a later round. A next_round of 0 means that none is
 * planned.
 */
#include "engine/retry_rounds.h"

#include <algorithm>

#include "engine/failed_songs.h"
#include "engine/player_state.h"
#include "korvint/conversions.h"
#include "korvint/error_log.h"
#include "korvint/single_instance.h"
#include "korvint/text_helpers.h"
#include "platform/cp1251.h"

namespace engine {
namespace {

constexpr int first_delay_minutes = 1;
constexpr int longest_delay_minutes = 15;

void plan_round_in(Engine& engine, int minutes) {
    // Minutes become days, so 15 is 15 / 1440. The delay is kept beside the time because the next
    // round doubles it.
    engine.state.retry = {platform::now() + minutes / 1440.0, minutes};
}

void resume_playback(Engine& engine) {
    // Both the flag and the count are cleared, so the next failure starts a new row instead of
    // adding to the old one.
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

// The user stopped or paused. Another command (a "Next" from a media key or another copy) waits for an
// open song that the stop left none of: it holds no round.
bool user_halted(Engine& engine) {
    const std::string state = player_state(engine);
    return korvint::contains(state, "Stop") || korvint::contains(state, "Pause");
}

}  // namespace

void plan_retry_rounds(Engine& engine) { plan_round_in(engine, first_delay_minutes); }

void retry_round_tick(Engine& engine) {
    const RetryRounds& retry = engine.state.retry;
    if (!korvint::primary_copy || !engine.state.failure_stopped || retry.next_round == 0) return;
    // A round held back here keeps its due time in the past, so it runs at the first tick that
    // finds both conditions met.
    if (platform::now() < retry.next_round || user_halted(engine) || !engine.may_work_now()) return;
    if (play_first_queue_song_that_opens(engine)) {
        resume_playback(engine);
        return;
    }
    // The delays run 1, 2, 4, 8, then 15 minutes. Planning precedes logging because the log line
    // quotes the new delay.
    plan_round_in(engine, std::min(retry.delay_minutes * 2, longest_delay_minutes));
    log_failed_round(engine);
}

}  // namespace engine
