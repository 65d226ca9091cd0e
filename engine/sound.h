#pragma once
// The engine's sound state: the sound settings in force, the volume schedule as last read and the step of
// it that was followed, and the volume notice of hint flag 1.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/sound_settings.h"
#include "engine/volume_schedule.h"
#include "korvint/text_list.h"
#include "platform/clock.h"

namespace engine {

struct Sound {
    SoundSettings settings;
    std::uint64_t settings_in_step = 0;  // the version of the settings file `settings` was read from
    korvint::TextList schedule;          // "График громкости.txt"
    std::uint64_t schedule_in_step = 0;
    // The schedule's step in force when the schedule was last looked at; none when it had none. Unset
    // before the first look: the volume restored at start holds until the next step begins.
    std::optional<std::optional<ScheduledVolume>> followed_step;
    std::string notice;               // what hint flag 1 shows after a change of the volume by hand
    int notice_colour = 0;
    platform::DateTime notice_until = 0;  // 0: no notice
};

}  // namespace engine
