#pragma once
// The volume schedule "График громкости.txt" of the program folder, in the manner of the work schedule: one
// line a weekday,
//   <пн громкость="08.00 60; 11.00 80; 19.30 40">
// From each time on, the volume after it (percent) holds, until the next time of that day or of a day after
// it; before a day's first time, the last volume of the day before holds. A day without a line, or with no
// step, changes nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvint/text_list.h"
#include "platform/clock.h"

namespace engine {

struct VolumeStep {
    std::int64_t start_ms = 0;  // since midnight
    int percent = 0;
    bool operator==(const VolumeStep&) const = default;
};

struct VolumeStepsCheck {
    std::vector<VolumeStep> steps;  // the steps before the first faulty one, in the order written
    std::string message;            // the faulty step's message, empty when every step is right
};

// Reads a day's text, steps "hh.mm NN" (a "%" after the volume allowed) joined by ";"; the reading stops
// at the first faulty step.
VolumeStepsCheck check_volume_steps(const std::string& text);
// The steps in the stored form: "08.00 60; 11.00 80".
std::string volume_steps_text(const std::vector<VolumeStep>& steps);

// The program folder's "График громкости.txt".
std::string volume_schedule_path();

// The day's steps as the file holds them, in the order written; a faulty step and those after it are left
// out.
std::vector<VolumeStep> day_volume_steps(const korvint::TextList& schedule, const std::string& tag);
// The day's line "<tag громкость="steps">".
std::string volume_day_line(const std::string& tag, const std::vector<VolumeStep>& steps);
// Writes the day's line in place of the one the file had, or after the others.
void set_volume_day(korvint::TextList& schedule, const std::string& tag, const std::vector<VolumeStep>& steps);

// The step in force at a moment: since when, and the volume.
struct ScheduledVolume {
    platform::DateTime since = 0;
    int percent = 0;
    bool operator==(const ScheduledVolume&) const = default;
};

// The last step at or before the moment within the week before it; none when the week holds no step.
std::optional<ScheduledVolume> scheduled_volume(const korvint::TextList& schedule, platform::DateTime moment);

}  // namespace engine
