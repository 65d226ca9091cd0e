#include "engine/options.h"

#include <algorithm>

#include "app/settings_file.h"
#include "engine/play_queue.h"
#include "korvint/conversions.h"
#include "korvint/desktop.h"
#include "korvint/error_log.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"

namespace engine {
namespace {

std::string setting(const Engine& engine, const app::Setting& key) {
    return app::read_setting(engine.lists.settings.lines, key);
}

PlayMode mode_named(const std::string& value) {
    if (value == "1") return PlayMode::random;
    if (value == "2") return PlayMode::list_order;
    if (value == "3") return PlayMode::shuffle;
    return PlayMode::none;
}

// A queue of millions of lines costs gigabytes and a long freeze at every song end; no timetable needs
// more than this many rows.
constexpr std::int64_t largest_song_count = 10000;

// N as typed (a 64-bit number) and N as the queue and the timetable use it. A count beyond the limit is
// logged once per value, not at every tick.
void read_song_count(Engine& engine) {
    const std::int64_t read = korvint::safe_int(setting(engine, app::setting_song_count()));
    if (read > largest_song_count && read != engine.options.song_count_read) {
        korvint::log_error_hourly(app::setting_song_count().key + std::to_string(read),
                                  platform::cp1251("Количество песен=") + std::to_string(read) +
                                      platform::cp1251(": в очереди и расписании будет ") +
                                      std::to_string(largest_song_count) + platform::cp1251(" песен"));
    }
    engine.options.song_count_read = read;
    engine.options.song_count = static_cast<int>(std::clamp<std::int64_t>(read, 0, largest_song_count));
}

std::string mode_text(PlayMode mode) { return mode == PlayMode::none ? "" : std::to_string(static_cast<int>(mode)); }

}  // namespace

void store_options(Engine& engine) {
    korvint::TextList& settings = engine.lists.settings.lines;
    korvint::write_entry(settings, app::setting_form1_left().key, std::to_string(engine.mini.left));
    korvint::write_entry(settings, app::setting_form1_top().key, std::to_string(engine.mini.top));
    korvint::write_entry(settings, app::setting_radio_button().key, mode_text(engine.options.mode));
    for (int number = 1; number <= 4; ++number) {
        korvint::write_entry(settings, app::setting_check_box(number).key,
                             engine.options.check_boxes[static_cast<size_t>(number - 1)] ? "1" : "0");
    }
    korvint::write_entry(settings, app::setting_position().key, "0");
    korvint::save_list_and_backup(settings, engine.lists.settings.path);
}

void mode_changed(Engine& engine, PlayMode mode) {
    engine.options.mode = mode;
    if (!engine.started) return;
    store_options(engine);
    rebuild_queue_for_new_mode(engine);
}

void check_box_changed(Engine& engine, int number, bool on) {
    engine.options.check_boxes[static_cast<size_t>(number - 1)] = on;
    if (!engine.started) return;
    store_options(engine);
    if (number == 2 && on && engine.hooks.updater_dialog) engine.hooks.updater_dialog();
    if (number == 4 && engine.hooks.display_tick) engine.hooks.display_tick();
}

void apply_settings(Engine& engine) {
    if (!engine.mini.moving) {
        engine.mini.left = korvint::clamp_left_to_work_area(
            static_cast<int>(korvint::safe_int(setting(engine, app::setting_form1_left()))), engine.mini.width);
        engine.mini.top = korvint::clamp_top_to_work_area(
            static_cast<int>(korvint::safe_int(setting(engine, app::setting_form1_top()))), engine.mini.height);
    }
    const PlayMode mode = mode_named(setting(engine, app::setting_radio_button()));
    // A mode button switched off runs nothing; the one switched on acts as the user's click.
    if (mode != engine.options.mode) {
        if (mode == PlayMode::none) {
            engine.options.mode = mode;
        } else {
            mode_changed(engine, mode);
        }
    }
    for (int number = 1; number <= 4; ++number) {
        const bool on = setting(engine, app::setting_check_box(number)) == "1";
        if (on != engine.options.check_boxes[static_cast<size_t>(number - 1)]) check_box_changed(engine, number, on);
    }
    engine.options.load_time = static_cast<int>(
        korvint::safe_int(korvint::read_entry(engine.lists.settings.lines, platform::cp1251("Загрузка"), "0")));
    read_song_count(engine);
}

}  // namespace engine
