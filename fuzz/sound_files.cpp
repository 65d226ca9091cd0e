// The sound settings file and the volume schedule: any file gives settings within their ranges; a day's
// steps written in their stored form read back the same; the step in force at any moment of a week began at
// or before it and holds a volume from 0 to 100.
#include "engine/sound_settings.h"
#include "engine/volume_schedule.h"
#include "fuzz/fuzz_target.h"
#include "korvint/text_store.h"

namespace {

// Monday 1 January 2024, midnight.
constexpr double a_monday = 45292;

void check_settings(const korvint::TextList& lines) {
    const engine::SoundSettings settings = engine::read_sound_settings(lines);
    fuzz::require(settings.volume >= 0 && settings.volume <= 100, "the volume is a share of full volume");
    fuzz::require(settings.ceiling >= 0 && settings.ceiling <= 100, "the ceiling is a share of full volume");
    fuzz::require(settings.target_loudness >= engine::lowest_target_loudness &&
                      settings.target_loudness <= engine::highest_target_loudness,
                  "the target loudness is in its range");
}

void check_steps(const std::string& text) {
    const engine::VolumeStepsCheck check = engine::check_volume_steps(text);
    const engine::VolumeStepsCheck again = engine::check_volume_steps(engine::volume_steps_text(check.steps));
    fuzz::require(again.message.empty() && again.steps == check.steps, "kept steps read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::silence_dialogs();
    const korvint::TextList lines = korvint::split_lines(fuzz::text_of(data, size));
    check_settings(lines);
    for (const std::string& line : lines) check_steps(line);
    for (int hour = 0; hour < 7 * 24; ++hour) {
        const double moment = a_monday + hour / 24.0;
        const auto step = engine::scheduled_volume(lines, moment);
        fuzz::require(!step || (step->since <= moment + 1e-9 && step->percent >= 0 && step->percent <= 100),
                      "the step in force began before the moment and holds a volume");
    }
    return 0;
}
