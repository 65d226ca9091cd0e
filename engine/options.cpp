#include "engine/options.h"

#include <algorithm>

#include "engine/settings_file.h"
#include "engine/play_queue.h"
#include "korvint/conversions.h"
#include "korvint/desktop.h"
#include "korvint/error_log.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"

namespace engine {
namespace {

std::string setting(const Engine& engine, const Setting& key) {
    return read_setting(engine.lists.settings.lines, key);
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
    const std::int64_t read = korvint::safe_int(setting(engine, setting_song_count()));
    if (read > largest_song_count && read != engine.options.song_count_read) {
        korvint::log_error_hourly(setting_song_count().key + std::to_string(read),
                                  platform::cp1251("Количество песен=") + std::to_string(read) +
                                      platform::cp1251(": в очереди и расписании будет ") +
                                      std::to_string(largest_song_count) + platform::cp1251(" песен"));
    }
    engine.options.song_count_read = read;
    engine.options.song_count = static_cast<int>(std::clamp<std::int64_t>(read, 0, largest_song_count));
}

// The options that changed, as by clicks of the user.
struct OptionChanges {
    bool mode = false;
    std::array<bool, 4> check_boxes{};
};

// Once the program has started, a changed option is stored (with all the others), a new mode rebuilds the
// queue, CheckBox2 switched on opens the updater dialog and a change of CheckBox4 runs the display tick.
void act_on_changes(Engine& engine, const OptionChanges& changes) {
    const std::array<bool, 4>& boxes = changes.check_boxes;
    const bool any = changes.mode || std::find(boxes.begin(), boxes.end(), true) != boxes.end();
    if (!engine.started || !any) return;
    store_options(engine);
    if (changes.mode) rebuild_queue_for_new_mode(engine);
    if (boxes[1] && engine.options.check_boxes[1] && engine.hooks.updater_dialog) engine.hooks.updater_dialog();
    if (boxes[3] && engine.hooks.display_tick) engine.hooks.display_tick();
}

std::string mode_text(PlayMode mode) { return mode == PlayMode::none ? "" : std::to_string(static_cast<int>(mode)); }

}  // namespace

void store_options(Engine& engine) {
    korvint::TextList& settings = engine.lists.settings.lines;
    korvint::write_entry(settings, setting_form1_left().key, std::to_string(engine.mini.left));
    korvint::write_entry(settings, setting_form1_top().key, std::to_string(engine.mini.top));
    korvint::write_entry(settings, setting_radio_button().key, mode_text(engine.options.mode));
    for (int number = 1; number <= 4; ++number) {
        korvint::write_entry(settings, setting_check_box(number).key,
                             engine.options.check_boxes[static_cast<size_t>(number - 1)] ? "1" : "0");
    }
    korvint::write_entry(settings, setting_position().key, "0");
    save_settings(settings, engine.lists.settings.path, true);
}

void mode_changed(Engine& engine, PlayMode mode) {
    engine.options.mode = mode;
    act_on_changes(engine, {true, {}});
}

void check_box_changed(Engine& engine, int number, bool on) {
    engine.options.check_boxes[static_cast<size_t>(number - 1)] = on;
    OptionChanges changes;
    changes.check_boxes[static_cast<size_t>(number - 1)] = true;
    act_on_changes(engine, changes);
}

void apply_settings(Engine& engine) {
    if (!engine.mini.moving) {
        engine.mini.left = korvint::clamp_left_to_work_area(
            static_cast<int>(korvint::safe_int(setting(engine, setting_form1_left()))), engine.mini.width);
        engine.mini.top = korvint::clamp_top_to_work_area(
            static_cast<int>(korvint::safe_int(setting(engine, setting_form1_top()))), engine.mini.height);
    }
    // Every value is taken before any change acts: the options are stored once, with all of them, so that
    // a hand edit of several lines at once keeps every one.
    OptionChanges changes;
    const PlayMode mode = mode_named(setting(engine, setting_radio_button()));
    changes.mode = mode != engine.options.mode && mode != PlayMode::none;  // a button switched off runs nothing
    engine.options.mode = mode;
    for (size_t box = 0; box < changes.check_boxes.size(); ++box) {
        const bool on = setting(engine, setting_check_box(static_cast<int>(box) + 1)) == "1";
        changes.check_boxes[box] = on != engine.options.check_boxes[box];
        engine.options.check_boxes[box] = on;
    }
    engine.options.load_time = static_cast<int>(
        korvint::safe_int(korvint::read_entry(engine.lists.settings.lines, platform::cp1251("Загрузка"), "0")));
    read_song_count(engine);
    act_on_changes(engine, changes);
}

}  // namespace engine
