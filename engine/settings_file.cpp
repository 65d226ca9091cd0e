#include "engine/settings_file.h"

#include <array>
#include <cmath>
#include <optional>

#include "korvint/app_identity.h"
#include "korvint/known_files.h"
#include "korvint/paths.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "platform/clock.h"
#include "platform/cp1251.h"

namespace engine {

using platform::cp1251;

namespace {

// Saves tried while someone keeps changing the file; beyond them the program's change waits for its next
// save, and the edits stand.
constexpr int settings_save_attempts = 3;

// The longest that the settings file stands replaced without the disk holding it: a power cut loses at
// most this much of the resume position.
constexpr double longest_unwaited = 60.0 / 86400;

// The lists hold the same lines but for the resume position's.
bool differ_in_position_only(korvint::TextList one, korvint::TextList other) {
    korvint::write_entry(one, setting_position().key, "");
    korvint::write_entry(other, setting_position().key, "");
    return one == other;
}

// A save waits for the disk unless it only moves the resume position on, which the playback does twice a
// second, and unless the file has stood replaced without waiting for a minute. A clock that jumped (the
// clocks changed, the machine woke up) counts as a minute gone.
korvint::Saving saving_for(const korvint::TextList& settings, const std::filesystem::path& file) {
    const korvint::TextList* on_file = korvint::last_remembered_lines(file);
    if (!on_file || !differ_in_position_only(*on_file, settings)) return korvint::Saving::durable;
    const auto since = korvint::unwaited_since(file);
    const bool overdue = since && std::fabs(platform::now() - *since) >= longest_unwaited;
    return overdue ? korvint::Saving::durable : korvint::Saving::unwaited;
}

std::optional<std::string> entry_value(const korvint::TextList& list, const std::string& key) {
    if (korvint::find_entry(list, key) < 0) return std::nullopt;
    return korvint::read_entry(list, key, "");
}

// The file as someone else left it, with the program's own changes put in: the settings whose values in
// `settings` differ from the lines the program last read or saved (`before`).
void take_in_edits(korvint::TextList& settings, const korvint::TextList& before, const std::string& path) {
    korvint::TextList now;
    if (!korvint::reload_list(now, path)) return;  // something unreadable stands there: the save fails too
    if (now.empty()) {
        settings = canonical_layout(settings);
        return;
    }
    for (const Setting& setting : canonical_settings()) {
        const auto mine = entry_value(settings, setting.key);
        if (mine && mine != entry_value(before, setting.key)) korvint::write_entry(now, setting.key, *mine);
    }
    settings = std::move(now);
}

enum class ProgramFile { default_list, cd_list, cd_queue, queue, settings };

// A file of the program folder. The names are converted once: the ticks ask for these paths twice a second.
std::string in_program_folder(ProgramFile file) {
    static const std::array<std::string, 5> names{
        cp1251("Список песен.txt"), cp1251("Список песен (CD-диск).txt"),
        cp1251("Список песен, ожидающих к воспроизведению (CD-диск).txt"),
        cp1251("Список песен, ожидающих к воспроизведению.txt"), cp1251("Программа.ini")};
    return korvint::in_exe_folder(names[static_cast<size_t>(file)]);
}

}  // namespace

const std::vector<Setting>& canonical_settings() {
    static const std::vector<Setting> settings{
        {"Form1.Left=", "1", "1"},
        {"Form1.Top=", "1", "1"},
        {"RadioButton=", "1", "1"},
        {"CheckBox1.Checked=", "1", "0"},
        {"CheckBox2.Checked=", "0", "0"},
        {"CheckBox3.Checked=", "1", "0"},
        {"CheckBox4.Checked=", "1", "0"},
        {"MediaPlayer1.Position=", "0", "0"},
        {cp1251("Задержка="), "0", "0"},
        {cp1251("Загрузка="), "0", "0"},
        {cp1251("Количество песен="), "50", "50"},
        {cp1251("Файл списка песен="), cp1251("Список песен.txt"), cp1251("Список песен.txt")},
    };
    return settings;
}

const Setting& setting_form1_left() { return canonical_settings()[0]; }
const Setting& setting_form1_top() { return canonical_settings()[1]; }
const Setting& setting_radio_button() { return canonical_settings()[2]; }
const Setting& setting_check_box(int number) { return canonical_settings()[static_cast<size_t>(2 + number)]; }
const Setting& setting_position() { return canonical_settings()[7]; }
const Setting& setting_delay() { return canonical_settings()[8]; }
const Setting& setting_load_time() { return canonical_settings()[9]; }
const Setting& setting_song_count() { return canonical_settings()[10]; }
const Setting& setting_song_list_file() { return canonical_settings()[11]; }

std::string read_setting(const korvint::TextList& settings, const Setting& setting) {
    return korvint::read_entry(settings, setting.key, setting.read_default);
}

std::string default_list_path() { return in_program_folder(ProgramFile::default_list); }
std::string cd_list_path() { return in_program_folder(ProgramFile::cd_list); }
std::string cd_queue_path() { return in_program_folder(ProgramFile::cd_queue); }
std::string queue_path() { return in_program_folder(ProgramFile::queue); }

std::string current_list_path(const korvint::TextList& settings) {
    const std::string named = korvint::in_exe_folder(read_setting(settings, setting_song_list_file()));
    return korvint::file_present(named) ? named : default_list_path();
}

std::string settings_file_path() { return in_program_folder(ProgramFile::settings); }

korvint::TextList canonical_layout(const korvint::TextList& loaded) {
    static const std::string heading = cp1251("[Программа: %s]");
    korvint::TextList layout{korvint::fill_template(heading, {korvint::application_title()}),
                             cp1251("[Настройки пользователя программы]")};
    for (const Setting& setting : canonical_settings()) {
        layout.push_back(korvint::read_entry_line(loaded, setting.key, setting.written_default));
    }
    return layout;
}

korvint::TextList normalize_settings_file(const std::string& path, bool primary) {
    korvint::TextList loaded;
    korvint::load_list_or_backup(loaded, path);
    const korvint::TextList settings = canonical_layout(loaded);
    if (primary) {
        korvint::TextList backup = settings;
        korvint::write_entry(backup, setting_position().key, "0");
        korvint::save_list(settings, path);
        korvint::save_list(backup, path + "~");
        korvint::save_list(settings, path);
    }
    return settings;
}

void reload_settings(korvint::TextList& settings, const std::string& path) {
    korvint::TextList read = settings;
    korvint::reload_list(read, path);
    if (!read.empty()) settings = std::move(read);
}

bool save_settings(korvint::TextList& settings, const std::string& path, bool with_backup) {
    const auto file = korvint::native_path_of(path);
    if (!file) return korvint::save_list(settings, path);  // no place for it: fails and is logged as any save
    auto saved = korvint::SavedOver::failed;
    for (int attempt = 0; attempt < settings_save_attempts; ++attempt) {
        const auto seen = korvint::identity_of(*file);
        if (!korvint::file_unchanged(*file)) {
            // A copy: reading the file replaces what is remembered with it.
            const korvint::TextList* known = korvint::last_remembered_lines(*file);
            const korvint::TextList before = known ? *known : korvint::TextList{};
            take_in_edits(settings, before, path);
        }
        saved = korvint::save_list_over(settings, path, seen, saving_for(settings, *file));
        if (saved != korvint::SavedOver::changed_meanwhile) break;
    }
    if (with_backup) korvint::save_list(settings, path + "~");
    return saved == korvint::SavedOver::saved;
}

}  // namespace engine
