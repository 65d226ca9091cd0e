/*
 * Keeps the sound settings in step between memory, their file and the player. Requests by hand go
 * through request_volume, which applies the ceiling while a PIN is set, and schedule steps are cut
 * to the ceiling; both end in put_volume. The state is engine.sound: the settings, the marks of
 * the two files read, the schedule step last followed and the wheel's notice. restore_sound comes
 * first, so that its look at the schedule only notes the step in force.
 */
#include "engine/program_volume.h"

#include <algorithm>

#include "engine/timetable_colours.h"
#include "korvint/pin_lock.h"
#include "korvint/random.h"
#include "korvint/single_instance.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"

namespace engine {

namespace {

constexpr int wheel_step = 5;
// In days, the unit of platform::now(): 2 / 86400 is two seconds.
constexpr double notice_days = 2.0 / 86400;

bool locked() { return !korvint::lock_pin.empty(); }

// Takes the volume, saves it when it changed, and gives it to the player.
void put_volume(Engine& engine, int percent) {
    SoundSettings& settings = engine.sound.settings;
    // Only the save depends on a change; the player is given the level each time.
    if (settings.volume != percent) {
        settings.volume = percent;
        save_sound_settings(settings, sound_settings_path());
    }
    engine.player.SetVolume(volume_level(percent));
}

// A file deleted or emptied is written again from memory, as the settings file is.
void follow_settings_file(Engine& engine) {
    Sound& sound = engine.sound;
    korvint::TextList lines;
    // Kept from before the reload, which may move the mark. Unchanged and changed-but-empty files
    // both yield no lines, and only this comparison keeps the first from being written again.
    const std::uint64_t before = sound.settings_in_step;
    if (!korvint::reload_list(lines, sound_settings_path(), &sound.settings_in_step)) return;
    // In step, the reload hands back no lines: the file is as the settings in memory.
    if (sound.settings_in_step == before && before != 0) return;
    if (lines.empty()) {
        save_sound_settings(sound.settings, sound_settings_path());
        return;
    }
    const SoundSettings read = read_sound_settings(lines);
    if (read == sound.settings) return;
    sound.settings = read;
    engine.player.SetVolume(volume_level(read.volume));
}

// A schedule's volume never passes the ceiling: the owner's limit holds for the plan too.
void follow_schedule(Engine& engine) {
    Sound& sound = engine.sound;
    korvint::reload_list(sound.schedule, volume_schedule_path(), &sound.schedule_in_step);
    const auto step = scheduled_volume(sound.schedule, platform::now());
    // followed_step is an optional within an optional: the outer one is empty until the first
    // look, the inner one when no step is in force. The first look only records, so a restart
    // keeps the saved volume; later a step of 80 under a ceiling of 60 gives 60.
    const bool first_look = !sound.followed_step.has_value();
    if (!first_look && *sound.followed_step == step) return;
    sound.followed_step = step;
    if (!first_look && step) put_volume(engine, std::min(step->percent, sound.settings.ceiling));
}

}  // namespace

void restore_sound(Engine& engine) {
    engine.sound.settings = load_sound_settings(sound_settings_path());
    engine.player.SetVolume(volume_level(engine.sound.settings.volume));
    follow_schedule(engine);
}

void follow_sound(Engine& engine) {
    if (!korvint::primary_copy) return;
    // The file comes before the schedule, so an edited ceiling already limits a step that begins
    // in the same tick.
    if (!locked()) follow_settings_file(engine);
    follow_schedule(engine);
}

int request_volume(Engine& engine, int percent) {
    const SoundSettings& settings = engine.sound.settings;
    percent = std::clamp(percent, 0, 100);
    // With volume 40 and ceiling 60, a request for 80 gives 60; with volume 70, a request for 75
    // stays at 70, while 65 is a lowering and is taken.
    if (locked() && percent > settings.volume && percent > settings.ceiling) {
        percent = std::max(settings.volume, settings.ceiling);
    }
    put_volume(engine, percent);
    return percent;
}

void step_volume(Engine& engine, int notches) {
    const int percent = request_volume(engine, engine.sound.settings.volume + notches * wheel_step);
    static const std::string volume_text = platform::cp1251("Громкость: ");
    Sound& sound = engine.sound;
    sound.notice = volume_text + std::to_string(percent) + "%";
    // Drawn once per wheel move and stored, so the notice keeps its colour while the ticks put it
    // up again.
    sound.notice_colour = korvint::random_below(timetable_colour_count);
    sound.notice_until = platform::now() + notice_days;
    keep_volume_notice(engine);
}

void keep_volume_notice(Engine& engine) {
    Sound& sound = engine.sound;
    // Zero means that no notice runs. Without the tail even an expired notice is left for a later
    // call to end.
    if (sound.notice_until == 0 || !engine.hint1.tail) return;
    HintFlag& hint = engine.hint1;
    if (platform::now() >= sound.notice_until) {
        // Hidden only while the text is still the notice, so that another message placed there
        // stays visible.
        if (hint.text == sound.notice) hint.visible = false;
        sound.notice_until = 0;
        return;
    }
    hint.text = sound.notice;
    hint.colour = sound.notice_colour;
    hint.visible = engine.options.mini_window_on();
}

void change_sound_settings(Engine& engine, const SoundSettings& shown, const SoundSettings& chosen) {
    SoundSettings& settings = engine.sound.settings;
    // Compares what was shown with what was chosen, not with the present value: if the dialog
    // showed 50, the schedule has since set 30 and only the crossfade was edited, the volume stays
    // 30.
    const auto take = [](auto& now, const auto& before, const auto& after) {
        if (after != before) now = after;
    };
    take(settings.volume, shown.volume, chosen.volume);
    take(settings.ceiling, shown.ceiling, chosen.ceiling);
    take(settings.normalize, shown.normalize, chosen.normalize);
    take(settings.target_loudness, shown.target_loudness, chosen.target_loudness);
    take(settings.closing_fade, shown.closing_fade, chosen.closing_fade);
    take(settings.crossfade, shown.crossfade, chosen.crossfade);
    save_sound_settings(settings, sound_settings_path());
    engine.player.SetVolume(volume_level(settings.volume));
}

}  // namespace engine
