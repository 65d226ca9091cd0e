#include "engine/settings_file.h"

#include "korvint/app_identity.h"
#include "korvint/paths.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"

namespace engine {

using platform::cp1251;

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

std::string default_list_path() { return korvint::in_exe_folder(cp1251("Список песен.txt")); }
std::string cd_list_path() { return korvint::in_exe_folder(cp1251("Список песен (CD-диск).txt")); }
std::string cd_queue_path() { return korvint::in_exe_folder(cp1251("Список песен, ожидающих к воспроизведению (CD-диск).txt")); }
std::string queue_path() { return korvint::in_exe_folder(cp1251("Список песен, ожидающих к воспроизведению.txt")); }

std::string current_list_path(const korvint::TextList& settings) {
    const std::string named = korvint::in_exe_folder(read_setting(settings, setting_song_list_file()));
    return korvint::file_present(named) ? named : default_list_path();
}

std::string settings_file_path() { return korvint::exe_folder() + cp1251("\\Программа.ini"); }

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

}  // namespace engine
