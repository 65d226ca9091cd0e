#include "songlists/folder_scan.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "korvint/error_log.h"
#include "korvint/paths.h"
#include "platform/cp1251.h"
#include "platform/drives.h"
#include "songlists/progress_pace.h"

namespace songlists {
namespace {

namespace fs = std::filesystem;

// The name in the program's form, or nothing when a list could not hold it: a name outside Windows-1251
// would be stored mangled, a "\" would split it into folders, ":>" would end the record's path early and
// a line break would split the list file's line.
std::optional<std::string> storable_name(const std::string& native_name) {
    auto name = platform::from_utf8(native_name);
    if (!name || name->find_first_of("\\\r\n") != std::string::npos || name->find(":>") != std::string::npos) {
        return std::nullopt;
    }
    return name;
}

void log_unstorable(const std::string& folder, const fs::path& native) {
    static const std::string text = platform::cp1251(
        "procedure TForm5.scan_folder: Пропущено имя, которое нельзя записать в списке песен: ");
    korvint::log_error_hourly(native.string(), text + folder + platform::from_utf8_shown(native.filename().string()));
}

void show_progress(const std::string& folder, FolderScan& scan, ProgressPace& pace) {
    if (!scan.progress || !pace.due()) return;
    scan.progress(folder, scan.count);
    pace.restart();
}

void add_file(const fs::directory_entry& entry, const std::string& folder, FolderScan& scan) {
    // The extension rule reads only the ASCII letters after the last dot, which UTF-8 writes as Windows-1251
    // does, so the native name is tested before it is converted: only audio names are worth converting.
    const std::string native_name = entry.path().filename().string();
    if (!is_audio_name(native_name)) return;
    const auto name = storable_name(native_name);
    if (!name) {
        log_unstorable(folder, entry.path());
        return;
    }
    std::error_code error;
    const auto size = entry.file_size(error);
    if (error) return;  // the file went between the listing and now
    scan.list.push_back(scan_record(folder + *name, static_cast<std::int64_t>(size)));
    ++scan.count;
}

// A file, also through a symbolic link, as file_present finds it when the song is played.
bool is_file(const fs::directory_entry& entry, fs::file_type type) {
    std::error_code error;
    return type == fs::file_type::regular || (type == fs::file_type::symlink && entry.is_regular_file(error));
}

// `folder` is the drive path of `native`, with its final "\".
void scan_native(const fs::path& native, const std::string& folder, FolderScan& scan, ProgressPace& pace) {
    std::vector<std::pair<fs::path, std::string>> subfolders;
    std::error_code error;
    for (fs::directory_iterator entry(native, error), end; !error && entry != end; entry.increment(error)) {
        std::error_code type_error;
        const fs::file_type type = entry->symlink_status(type_error).type();
        if (type == fs::file_type::directory) {
            if (auto name = storable_name(entry->path().filename().string())) {
                subfolders.emplace_back(entry->path(), folder + *name + "\\");
            } else {
                log_unstorable(folder, entry->path());
            }
        } else if (is_file(*entry, type)) {
            add_file(*entry, folder, scan);
        }
        show_progress(folder, scan, pace);
    }
    for (const auto& [path, drive_path] : subfolders) scan_native(path, drive_path, scan, pace);
}

}  // namespace

bool is_audio_name(const std::string& file_name) {
    static const std::array<std::string_view, 7> extensions{"mid", "midi", "wav", "mp3", "wma", "amr", "rmi"};
    const std::string extension = korvint::lower_cp1251(korvint::extension_of(file_name));
    for (std::string_view audio : extensions) {
        if (extension == audio) return true;
    }
    return false;
}

std::string scan_record(const std::string& drive_path, std::int64_t size) {
    return "?" + drive_path.substr(std::min<size_t>(1, drive_path.size())) + ":>" + std::to_string(size);
}

void scan_folder(const std::string& folder, FolderScan& scan, std::chrono::milliseconds progress_interval) {
    const auto native = platform::drive_table().native_path(folder);
    ProgressPace pace(progress_interval);
    if (native) scan_native(*native, folder.ends_with('\\') ? folder : folder + "\\", scan, pace);
}

}  // namespace songlists
