#pragma once
// The settings file "Программа.ini" and its backup copy "Программа.ini~": one "key=value" line per option,
// rewritten in a canonical layout of 14 lines at each start of the primary copy.
#include <string>
#include <vector>

#include "korvint/text_list.h"

namespace engine {

struct Setting {
    std::string key;              // with the "=", Windows-1251
    std::string written_default;  // what the start-up writes when the line is missing
    std::string read_default;     // what the housekeeping tick takes when the line is missing later
};

// The twelve settings of the canonical layout, in their order (after the two heading lines).
const std::vector<Setting>& canonical_settings();

// The settings by name, for the readers.
const Setting& setting_form1_left();
const Setting& setting_form1_top();
const Setting& setting_radio_button();
const Setting& setting_check_box(int number);  // 1 to 4
const Setting& setting_position();
const Setting& setting_delay();
const Setting& setting_load_time();
const Setting& setting_song_count();
const Setting& setting_song_list_file();

// The value of a setting in the list, or the readers' default when the line is missing.
std::string read_setting(const korvint::TextList& settings, const Setting& setting);

// The program folder's "Список песен.txt", and the current list: the file that "Файл списка песен=" names
// in the program folder, or the default list when that file does not exist.
std::string default_list_path();
// The lists of CD mode: the disc's songs and their play queue; the play queue outside CD mode.
std::string cd_list_path();
std::string cd_queue_path();
std::string queue_path();
std::string current_list_path(const korvint::TextList& settings);

// The program folder's "Программа.ini".
std::string settings_file_path();

// Reads the settings file again into the list (the housekeeping tick). A file that is gone or holds no line
// leaves the list as it is: the settings stay in memory, and the next save writes them back.
void reload_settings(korvint::TextList& settings, const std::string& path);

// Saves the list to the settings file, then to its backup copy when asked. A file that someone changed since
// the program last read or saved it (a hand edit, another copy) is read first, and only the values that the
// program changed since then are written into it, so that the edit stays; the list becomes the lines saved.
// A file that is gone or holds no line gets the list whole, in the canonical layout. A save that only
// moves the resume position on does not wait for the disk, unless the file has stood so for a minute;
// every other waits (and so does korvint::wait_for_disk at closing). True when the file was written.
bool save_settings(korvint::TextList& settings, const std::string& path, bool with_backup = false);

// The canonical layout of a loaded settings list: the two headings, then every setting as the list has
// it or with its default.
korvint::TextList canonical_layout(const korvint::TextList& loaded);

// The start-up normalisation: loads the file (or its backup copy) and returns the canonical list. The
// primary copy writes it to the file, to the backup copy with the position reset to 0, and to the file
// again; a second copy writes nothing.
korvint::TextList normalize_settings_file(const std::string& path, bool primary);

}  // namespace engine
