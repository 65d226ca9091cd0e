#include "songlists/list_files.h"

#include <fnmatch.h>

#include <filesystem>

#include "korvint/paths.h"
#include "platform/cp1251.h"
#include "songlists/name_order.h"

namespace songlists {
namespace {

namespace fs = std::filesystem;

// Windows-1251 names of the regular files of a folder, lower-cased beside the name as it is.
std::vector<std::pair<std::string, std::string>> file_names(const std::string& folder) {
    std::vector<std::pair<std::string, std::string>> names;
    const auto native = korvint::native_path_of(folder);
    std::error_code error;
    if (!native) return names;
    for (const auto& entry : fs::directory_iterator(*native, error)) {
        std::error_code status_error;
        if (!entry.is_regular_file(status_error)) continue;
        if (auto name = platform::from_utf8(entry.path().filename().string())) {
            names.emplace_back(platform::lower_cp1251(*name), std::move(*name));
        }
    }
    return names;
}

}  // namespace

korvint::TextList song_list_files(const std::string& folder) {
    // One byte is one character in Windows-1251, so fnmatch's "?" stands for one letter of the name.
    const std::string patterns[] = {platform::lower_cp1251(platform::cp1251("*Список*песен*.txt")),
                                    platform::lower_cp1251(platform::cp1251("Новые ????.??.?? ??.??.??.txt"))};
    const auto names = file_names(folder);
    korvint::TextList found;
    for (const std::string& pattern : patterns) {
        korvint::TextList kind;
        for (const auto& [lower, name] : names) {
            if (fnmatch(pattern.c_str(), lower.c_str(), FNM_PERIOD) == 0) kind.push_back(name);
        }
        for (size_t i : name_order(kind)) found.push_back(std::move(kind[i]));
    }
    return found;
}

}  // namespace songlists
