#include "songlists/folder_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "korvint/error_log.h"
#include "korvint/paths.h"
#include "platform/cp1251.h"
#include "platform/drives.h"
#include "songlists/audio_types.h"
#include "songlists/progress_pace.h"

namespace songlists {
namespace {

// The name in the program's form, "?" for each character that Windows-1251 lacks (the song is still found
// by it: platform::entry_named), or nothing when a list could not hold it: a "\" would split it into
// folders, ":>" would end the record's path early and a line break would split the list file's line.
std::optional<std::string> storable_name(const std::string& native_name) {
    auto name = platform::from_utf8_lossy(native_name);
    if (name.find_first_of("\\\r\n") != std::string::npos || name.find(":>") != std::string::npos) return std::nullopt;
    return name;
}

void log_unstorable(const std::string& folder, const std::string& native_folder, const std::string& native_name) {
    static const std::string text = platform::cp1251(
        "procedure TForm5.scan_folder: Пропущено имя, которое нельзя записать в списке песен: ");
    korvint::log_error_hourly(native_folder + "/" + native_name, text + folder + platform::from_utf8_shown(native_name));
}

void show_progress(const std::string& folder, FolderScan& scan, ProgressPace& pace) {
    if (!scan.progress || !pace.due()) return;
    scan.progress(folder, scan.count);
    pace.restart();
}

struct ListingCloser {
    void operator()(DIR* listing) const { closedir(listing); }
};
using Listing = std::unique_ptr<DIR, ListingCloser>;

// A folder to enter: a symbolic link is not one, whatever it points to.
bool is_folder(DIR* listing, const dirent& entry) {
    if (entry.d_type != DT_UNKNOWN) return entry.d_type == DT_DIR;
    struct stat status {};
    return fstatat(dirfd(listing), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(status.st_mode);
}

// An audio file, also through a symbolic link, as file_present finds it when the song is played. Its
// status is asked of the open folder by name, which spares the system resolving the whole path again for
// each of fifty thousand files.
void add_file(DIR* listing, const std::string& native_name, const std::string& native_folder, const std::string& folder,
              FolderScan& scan) {
    // The extension rule reads only the ASCII letters after the last dot, which UTF-8 writes as Windows-1251
    // does, so the native name is tested before it is converted: only audio names are worth converting.
    if (!is_audio_name(native_name)) return;
    struct stat status {};
    if (fstatat(dirfd(listing), native_name.c_str(), &status, 0) != 0 || !S_ISREG(status.st_mode)) return;
    const auto name = storable_name(native_name);
    if (!name) {
        log_unstorable(folder, native_folder, native_name);
        return;
    }
    scan.list.push_back(scan_record(folder + *name, static_cast<std::int64_t>(status.st_size)));
    ++scan.count;
}

// `folder` is the drive path of the native folder, with its final "\".
void scan_native(const std::string& native_folder, const std::string& folder, FolderScan& scan, ProgressPace& pace) {
    const Listing listing(opendir(native_folder.c_str()));
    if (!listing) return;
    std::vector<std::pair<std::string, std::string>> subfolders;
    while (const dirent* entry = readdir(listing.get())) {
        const std::string native_name = entry->d_name;
        if (native_name == "." || native_name == "..") continue;
        if (!is_folder(listing.get(), *entry)) {
            add_file(listing.get(), native_name, native_folder, folder, scan);
        } else if (const auto name = storable_name(native_name)) {
            subfolders.emplace_back(native_folder + "/" + native_name, folder + *name + "\\");
        } else {
            log_unstorable(folder, native_folder, native_name);
        }
        show_progress(folder, scan, pace);
    }
    for (const auto& [native, drive_path] : subfolders) scan_native(native, drive_path, scan, pace);
}

}  // namespace

std::string scan_record(const std::string& drive_path, std::int64_t size) {
    return "?" + drive_path.substr(std::min<size_t>(1, drive_path.size())) + ":>" + std::to_string(size);
}

void scan_folder(const std::string& folder, FolderScan& scan, std::chrono::milliseconds progress_interval) {
    const auto native = platform::drive_table().native_path(folder);
    ProgressPace pace(progress_interval);
    if (native) scan_native(native->string(), folder.ends_with('\\') ? folder : folder + "\\", scan, pace);
}

}  // namespace songlists
