#include "engine/sound_settings.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "korvint/paths.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"

namespace engine {

using platform::cp1251;

namespace {

// One line of the file: its key (without the "=") and where the setting sits in the struct.
struct SoundKey {
    std::string key;
    int lowest;
    int highest;
    int SoundSettings::*number = nullptr;
    bool SoundSettings::*flag = nullptr;
    // A number beyond the range is taken at the range's nearer end rather than at the default.
    bool clamped = false;
};

const std::vector<SoundKey>& sound_keys() {
    static const std::vector<SoundKey> keys{
        {cp1251("Громкость"), 0, 100, &SoundSettings::volume},
        {cp1251("Предел громкости"), 0, 100, &SoundSettings::ceiling},
        {cp1251("Выравнивание громкости"), 0, 1, nullptr, &SoundSettings::normalize},
        {cp1251("Целевая громкость"), lowest_target_loudness, highest_target_loudness, &SoundSettings::target_loudness},
        {cp1251("Затухание в конце работы"), 0, 1, nullptr, &SoundSettings::closing_fade},
        {cp1251("Плавный переход"), 0, longest_crossfade, &SoundSettings::crossfade, nullptr, true},
    };
    return keys;
}

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The value of the line when it sets the key: the key alone before the "=", blanks aside.
std::optional<std::string_view> value_for(std::string_view line, const std::string& key) {
    const auto equals = line.find('=');
    if (equals == std::string_view::npos || trimmed(line.substr(0, equals)) != key) return std::nullopt;
    return trimmed(line.substr(equals + 1));
}

// A whole number within the key's range, or nothing: a hand edit that is no such number is not guessed at.
std::optional<int> number_in_range(std::string_view text, const SoundKey& key) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (key.clamped) return std::clamp(value, key.lowest, key.highest);
    if (value < key.lowest || value > key.highest) return std::nullopt;
    return value;
}

void take_value(SoundSettings& settings, const SoundKey& key, int value) {
    if (key.number) settings.*key.number = value;
    else settings.*key.flag = value != 0;
}

int value_of(const SoundSettings& settings, const SoundKey& key) {
    return key.number ? settings.*key.number : (settings.*key.flag ? 1 : 0);
}

}  // namespace

std::string sound_settings_path() { return korvint::in_exe_folder(cp1251("Настройки звука.txt")); }

SoundSettings load_sound_settings(const std::string& path) {
    korvint::TextList lines;
    korvint::load_list(lines, path);
    return read_sound_settings(lines);
}

SoundSettings read_sound_settings(const korvint::TextList& lines) {
    SoundSettings settings;
    // The last line that sets a key counts, as for the other settings files.
    for (const std::string& line : lines) {
        for (const SoundKey& key : sound_keys()) {
            const auto value = value_for(line, key.key);
            if (!value) continue;
            if (const auto number = number_in_range(*value, key)) take_value(settings, key, *number);
        }
    }
    return settings;
}

bool save_sound_settings(const SoundSettings& settings, const std::string& path) {
    korvint::TextList lines;
    if (!korvint::load_list_for_change(lines, path)) return false;
    korvint::TextList wanted;
    // Lines the program does not know (a note of the owner's) stay where they are.
    for (const std::string& line : lines) {
        const bool sets_a_key = std::any_of(sound_keys().begin(), sound_keys().end(),
                                            [&](const SoundKey& key) { return value_for(line, key.key).has_value(); });
        if (!sets_a_key) wanted.push_back(line);
    }
    for (const SoundKey& key : sound_keys()) wanted.push_back(key.key + "=" + std::to_string(value_of(settings, key)));
    if (wanted == lines) return true;
    return korvint::save_list(wanted, path);
}

double volume_level(int percent) { return std::clamp(percent, 0, 100) / 100.0; }

}  // namespace engine
