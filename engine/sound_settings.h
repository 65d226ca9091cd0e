#pragma once
// The sound settings file "Настройки звука.txt" of the program folder: one "key=value" line per setting,
// Windows-1251. A missing file, a missing line or a value that is no number in its range means the
// setting's default, so that a damaged file never silences the shop nor stops the program.
#include <string>

#include "korvint/text_list.h"

namespace engine {

struct SoundSettings {
    int volume = 100;             // "Громкость=": the program volume in force, 0 to 100 %
    int ceiling = 100;            // "Предел громкости=": the highest volume staff may set without the PIN, %
    bool normalize = true;        // "Выравнивание громкости=": every song brought to the target loudness
    int target_loudness = -18;    // "Целевая громкость=": LUFS, -40 to -5
    bool closing_fade = false;    // "Затухание в конце работы=": the song fades out when work hours end
    int crossfade = 0;            // "Плавный переход=": seconds the next song overlaps the end of the one before
    bool operator==(const SoundSettings&) const = default;
};

inline constexpr int lowest_target_loudness = -40;
inline constexpr int highest_target_loudness = -5;
inline constexpr int longest_crossfade = 10;

// The program folder's "Настройки звука.txt".
std::string sound_settings_path();

// The settings the file holds, each one that is missing or damaged at its default.
SoundSettings load_sound_settings(const std::string& path);
// The same from the file's lines.
SoundSettings read_sound_settings(const korvint::TextList& lines);

// Writes every setting to the file; a save whose lines equal the file's writes nothing. False when the
// file could not be written.
bool save_sound_settings(const SoundSettings& settings, const std::string& path);

// The program volume as the player takes it: 0.0 to 1.0.
double volume_level(int percent);

}  // namespace engine
