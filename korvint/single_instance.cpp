/*
 * Decides whether this process is the primary copy and lets the user end a further one.
 * check_primary_copy sets the shared flag primary_copy from two signals: the process list first,
 * then, when that shows no other copy, the heartbeat line of the scratch file. confirm_second_copy
 * only reads the flag, so it must run afterwards.
 */
#include "korvint/single_instance.h"

#include "korvint/app_identity.h"
#include "korvint/conversions.h"
#include "korvint/message_box.h"
#include "korvint/paths.h"
#include "korvint/scratch_file.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/processes.h"

namespace korvint {
namespace {

constexpr double heartbeat_freshness_days = 15.0 / 86400.0;

}  // namespace

std::string copy_name_of(const std::string& path) {
    std::string name = path;
    // Arguments go before the folder is cut, since they may hold separators too: "C:\K\Play.exe
    // C:\a.txt" gives "play.exe", not "a.txt".
    const size_t exe = name.find(".exe ");
    if (exe != std::string::npos) name.erase(exe + 4);
    const size_t separator = name.find_last_of("\\/");
    if (separator != std::string::npos) name.erase(0, separator + 1);
    return lower_cp1251(name);
}

int count_running_copies(const std::string& executable_path) {
    const std::string wanted = copy_name_of(executable_path);
    int count = 0;
    for (const std::string& process : platform::running_process_paths()) {
        const auto name = platform::from_utf8(process);
        if (name && copy_name_of(*name) == wanted) ++count;
    }
    return count;
}

void check_primary_copy() {
    // This process is itself in the list, so a count of 1 still means it is alone.
    primary_copy = count_running_copies(exe_path()) < 2;
    if (!primary_copy) return;
    const double heartbeat = safe_float(read_file_line(scratch_file_path(), scratch_heartbeat_line));
    // A heartbeat ahead of now is as stale as an old one: junk in the file, or a clock set back after a
    // crash, would otherwise make every later start a second copy.
    const double age = platform::now() - heartbeat;
    // A heartbeat 10 seconds old makes this a second copy, one 20 seconds old leaves it primary.
    primary_copy = age > heartbeat_freshness_days || age < -heartbeat_freshness_days;
}

bool confirm_second_copy() {
    if (primary_copy) return true;
    static const std::string pattern = platform::cp1251(
        "Программа \"%s\" уже используется другим пользователем (или запущена ранее).%sВыйти сейчас из этой программы?");
    // Only the answer 1 ends the program.
    return ask_yes_no("", fill_template(pattern, {application_title(), "\r"})) != 1;
}

}  // namespace korvint
