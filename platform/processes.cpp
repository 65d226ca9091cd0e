/*
 * Walks /proc and turns each folder with an all-digit name into one path. The first command-line
 * word is preferred and the comm file is the fallback; an entry that yields neither, such as a
 * process that ended meanwhile, is left out.
 */
#include "platform/processes.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/system_files.h"

namespace platform {
namespace {

bool is_process_folder(const std::filesystem::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

std::string first_word_of_command_line(const std::filesystem::path& process) {
    std::ifstream in(process / "cmdline", std::ios::binary);
    std::string first;
    // The kernel ends each command-line word with a zero byte, so a path with spaces stays whole.
    std::getline(in, first, '\0');
    return first;
}

}  // namespace

std::vector<std::string> running_process_paths() {
    std::vector<std::string> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        if (!is_process_folder(entry)) continue;
        std::string path = first_word_of_command_line(entry.path());
        if (path.empty()) path = first_line_of(entry.path() / "comm");
        if (!path.empty()) paths.push_back(path);
    }
    return paths;
}

}  // namespace platform
