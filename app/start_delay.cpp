/*
 * Turns the delay setting into a deadline, the deadline into seconds and display text, and finally
 * switches the engine's ticks on. Nothing is stored here, so the caller keeps the deadline and
 * passes it back each time.
 */
#include "app/start_delay.h"

#include <cmath>

#include "engine/settings_file.h"
#include "engine/player_state.h"
#include "korvint/conversions.h"
#include "korvint/scratch_file.h"
#include "korvint/single_instance.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"

namespace app {

platform::DateTime delay_deadline(const korvint::TextList& settings) {
    // DateTime counts days, so seconds are divided by 86400: a delay of 43200 adds 0.5.
    return platform::now() + static_cast<double>(korvint::safe_int(engine::read_setting(settings, engine::setting_delay()))) / 86400.0;
}

int seconds_left(platform::DateTime now, platform::DateTime deadline) {
    if (now >= deadline) return 0;
    const QTime left = platform::from_date_time(deadline - now).time();
    return left.hour() * 3600 + left.minute() * 60 + left.second();
}

std::string countdown_text(int seconds) {
    static const std::string pattern = platform::cp1251("Задержка воспроизведения.%sОсталось секунд: %d");
    return korvint::fill_template(pattern, {"\r", std::to_string(seconds)});
}

void start_playback(engine::Engine& engine) {
    if (korvint::primary_copy) {
        const bool automatic = korvint::read_entry(engine.lists.settings.lines, engine::setting_check_box(1).key, "1") == "1";
        engine::write_state(engine, automatic ? "Play" : "Pause");
    }
    // The state is already written by now; after a failure stop both ticks stay off.
    if (engine.state.failure_stopped) return;
    engine.timers.playback = true;
    engine.timers.display = true;
}

}  // namespace app
