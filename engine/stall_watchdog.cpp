/*
 * Times how long the position of a song that should be playing stands still. Each look updates one
 * shared watch record; once a look reports a stall, giving the song up logs it, empties the player
 * and clears that record.
 */
#include "engine/stall_watchdog.h"

#include "engine/player_state.h"
#include "korvint/error_log.h"
#include "korvint/text_helpers.h"
#include "platform/cp1251.h"

namespace engine {
namespace {

constexpr double seconds_per_day = 86400;
constexpr double stall_seconds = 10;
// Looks further apart than this mean that the tick was off or held up: the watch starts over.
constexpr double longest_look_gap_seconds = 1;

}  // namespace

bool playback_stalled(Engine& engine, std::int64_t position) {
    StallWatch& watch = engine.state.stall;
    const platform::DateTime now = platform::now();
    const bool meant_to_play = engine.player.Mode() == platform::MediaMode::playing &&
                               korvint::contains(player_state(engine), "Play");
    // Any of the three restarts the count: looks 0.05 s apart add up, a 3 s gap does not.
    if (!meant_to_play || position != watch.position || (now - watch.seen) * seconds_per_day > longest_look_gap_seconds) {
        watch.position = position;
        watch.since = now;
    }
    watch.seen = now;
    return meant_to_play && (now - watch.since) * seconds_per_day >= stall_seconds;
}

void give_up_stalled_song(Engine& engine) {
    static const std::string stalled = platform::cp1251("<8> Воспроизведение остановилось: ");
    // The file name is read here because SetFileName("") below drops it.
    korvint::error_text = "procedure TForm2.Timer1Timer: " + stalled + engine.player.FileName();
    korvint::log_error(false);
    ++engine.state.failures;
    engine.player.Reset();
    engine.player.SetFileName("");
    engine.state.stall = StallWatch{};
}

}  // namespace engine
