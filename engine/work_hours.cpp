/*
 * Answers from the engine's current state whether the schedule holds the open song back, and words
 * the moment when it may start; nothing here changes the player.
 */
#include "engine/work_hours.h"

#include "engine/player_state.h"
#include "engine/song_opening.h"
#include "korvint/date_time_text.h"
#include "korvint/text_helpers.h"
#include "platform/cp1251.h"

namespace engine {

using platform::cp1251;

std::optional<platform::DateTime> work_resumes(const Engine& engine, platform::DateTime from) {
    // An unset next_work_start means that no schedule limits the hours.
    return engine.next_work_start ? engine.next_work_start(from) : from;
}

bool held_by_schedule(Engine& engine) {
    platform::MediaPlayer& player = engine.player;
    // A song must be open and not yet sounding, and the wanted state must still ask for play, so a
    // stopped player does not count as held.
    return !may_play(engine) && !player.FileName().empty() && player.Mode() != platform::MediaMode::playing &&
           korvint::contains(player_state(engine), "Play");
}

std::string held_until_text(std::optional<platform::DateTime> start, platform::DateTime now) {
    static const std::string until = cp1251("до ");
    if (!start) {
        static const std::string no_hours = cp1251("до изменения графика");
        return no_hours;
    }
    const std::string clock_time = korvint::time_text(*start).substr(0, 5);
    // Calendar dates are compared, not the time between, so 00:30 tomorrow gets its weekday and
    // date even at 23:50.
    if (platform::from_date_time(*start).date() == platform::from_date_time(now).date()) return until + clock_time;
    return until + korvint::weekday_tag(*start) + " " + korvint::date_text(*start).substr(0, 5) + " " + clock_time;
}

}  // namespace engine
