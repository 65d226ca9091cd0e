/*
 * Works out where updates come from and keeps the list file that the updater reads. Addresses are
 * built anew at each call from the host, which the environment can override. The lines live in the
 * shared updater_list, so load_updater_list has to run before register_with_updater: that one
 * writes the whole list back and would otherwise lose the lines already in the file.
 */
#include "korvint/updater_list.h"

#include <cstdlib>

#include "korvint/app_identity.h"
#include "korvint/paths.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"

namespace korvint {
namespace {

// Built in so that a copy without settings has a place to look; a real release names its own site and
// key through the environment.
constexpr const char* default_update_host = "updates.melodronik.example.org";
constexpr const char* default_publisher_key = "7ebce92b70744756e2a7faf9a9a70c65791aa44d9f0e73659f8d33ebb45921bd";

std::string environment_or(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as not set.
    return value && *value ? value : fallback;
}

}  // namespace

std::string update_host() { return environment_or("MELODRONIK_UPDATE_HOST", default_update_host); }

std::string publisher_key() { return environment_or("MELODRONIK_UPDATE_KEY", default_publisher_key); }

std::string default_updater_address() { return "http://" + update_host() + "/my_program/vestnovik"; }

std::string default_program_address() { return "http://" + update_host() + "/my_program/melodronik"; }

const std::string& updater_file_name() {
    static const std::string name = "vestnovik.exe";
    return name;
}

std::string updater_path() { return exe_folder() + "\\" + updater_file_name(); }

std::string updater_list_path() { return exe_folder() + "\\internet.ini"; }

void load_updater_list() {
    load_list(updater_list, updater_list_path());
    set_updater_line(0, default_updater_address(), false, false);
}

void set_updater_line(int index, const std::string& text, bool replace, bool save) {
    if (index < 0) return;
    if (replace || get_line(updater_list, index).empty()) set_line(updater_list, index, text);
    if (save) save_list(updater_list, updater_list_path());
}

void register_with_updater() {
    // Not saved here, since the next call writes the whole list, this line included.
    set_updater_line(2, default_program_address(), false, false);
    static const std::string element = "<file name='%s' caption='%s' size='1438208' data='20190716'>";
    set_updater_line(3, fill_template(element, {exe_file_name(), application_title()}), true, true);
}

int program_address_line() {
    for (int index = 2; index < static_cast<int>(updater_list.size()); ++index) {
        if (updater_list[static_cast<std::size_t>(index)].find("http://") != std::string::npos) return index;
    }
    return 1;
}

}  // namespace korvint
