#include "platform/drives.h"

#include <dirent.h>
#include <poll.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include "platform/cp1251.h"
#include "platform/file_descriptor.h"
#include "platform/file_lookups.h"
#include "platform/system_files.h"
#include "platform/program_folder.h"

namespace fs = std::filesystem;

namespace platform {
namespace {

std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t end = text.find(separator, start);
        parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

char drive_letter_of(std::string_view text) {
    if (text.size() != 1) return 0;
    const char letter = upper_cp1251(text[0]);
    return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

std::optional<DriveType> drive_type_named(std::string_view name) {
    if (name.empty() || name == "fixed") return DriveType::fixed;
    if (name == "removable") return DriveType::removable;
    if (name == "cdrom") return DriveType::cdrom;
    if (name == "ramdisk") return DriveType::ramdisk;
    return std::nullopt;
}

// Mount tables and udev links escape blanks and other bytes: "\040" (octal) and "\x20" (hexadecimal).
std::string unescape(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool escape = text[i] == '\\' && i + 4 <= text.size();
        if (escape && text[i + 1] == 'x') {
            out += static_cast<char>(std::strtol(std::string(text.substr(i + 2, 2)).c_str(), nullptr, 16));
            i += 3;
        } else if (escape) {
            out += static_cast<char>(std::strtol(std::string(text.substr(i + 1, 3)).c_str(), nullptr, 8));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

DriveType type_of_device(const std::string& device, const std::string& file_system) {
    const std::string name = fs::path(device).filename().string();
    if (file_system == "iso9660" || file_system == "udf" || name.rfind("sr", 0) == 0) return DriveType::cdrom;
    std::error_code error;
    const fs::path block = fs::canonical(fs::path("/sys/class/block") / name, error);
    if (error) return DriveType::fixed;
    // A partition carries no flag of its own; its disk (the parent folder) does.
    for (const fs::path& folder : {block, block.parent_path()}) {
        if (first_line_of(folder / "removable") == "1") return DriveType::removable;
    }
    return DriveType::fixed;
}

std::string label_of_device(const std::string& device) {
    std::error_code error;
    const fs::path real_device = fs::canonical(device, error);
    if (error) return {};
    for (const auto& link : fs::directory_iterator("/dev/disk/by-label", error)) {
        std::error_code link_error;
        if (fs::canonical(link.path(), link_error) == real_device) {
            return from_utf8(unescape(link.path().filename().string())).value_or("");
        }
    }
    return {};
}

bool is_media_mount_point(const std::string& mount_point) {
    for (const char* prefix : {"/media/", "/run/media/", "/mnt/"}) {
        if (mount_point.rfind(prefix, 0) == 0 && mount_point.size() > std::string_view(prefix).size()) return true;
    }
    return false;
}

struct Mount {
    std::string device;
    std::string mount_point;
    std::string file_system;
};

std::vector<Mount> media_mounts() {
    std::vector<Mount> mounts;
    std::ifstream table("/proc/self/mounts");
    std::string line;
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        Mount mount;
        fields >> mount.device >> mount.mount_point >> mount.file_system;
        mount.mount_point = unescape(mount.mount_point);
        if (is_media_mount_point(mount.mount_point)) mounts.push_back(mount);
    }
    std::sort(mounts.begin(), mounts.end(),
              [](const Mount& a, const Mount& b) { return a.mount_point < b.mount_point; });
    return mounts;
}

// Reports whether the system's mount table changed since this thread's last call; the kernel marks a
// change on an open mount table as a priority event, once for each open table.
bool mounts_changed() {
    // Open for as long as the thread that watches it lives.
    thread_local const FileDescriptor table(::open("/proc/self/mounts", O_RDONLY | O_CLOEXEC));
    if (!table.valid()) return false;
    pollfd watch{table.get(), POLLPRI, 0};
    return ::poll(&watch, 1, 0) > 0 && (watch.revents & (POLLPRI | POLLERR));
}

// The native path that "X:\a\b" names when each of its names is spelt exactly as given; nothing when it
// holds "." or "..", which only a walk from the root resolves.
std::optional<fs::path> exact_spelling(const fs::path& root, std::string_view relative) {
    fs::path path = root;
    size_t start = 0;
    while (start <= relative.size()) {
        const size_t end = std::min(relative.find_first_of("\\/", start), relative.size());
        const std::string_view part = relative.substr(start, end - start);
        if (part == "." || part == "..") return std::nullopt;
        if (!part.empty()) path /= to_utf8(part);
        start = end + 1;
    }
    return path;
}

// The path spelt exactly as given, when it exists: one look at the disk instead of one per folder, and the
// same answer, since each folder of an existing exact path is found under its exact name.
std::optional<fs::path> existing_exact_path(const std::optional<fs::path>& spelt) {
    if (!spelt || !entry_status(*spelt)) return std::nullopt;
    return spelt;
}

// A folder as its entries tell it apart: an entry made, renamed or deleted in it changes its status time,
// which nobody can set back.
struct FolderState {
    dev_t device = 0;
    ino_t inode = 0;
    timespec changed{};
    bool operator==(const FolderState& other) const {
        return device == other.device && inode == other.inode && changed.tv_sec == other.changed.tv_sec &&
               changed.tv_nsec == other.changed.tv_nsec;
    }
};

// Time stamps are coarse (a few milliseconds, two seconds on FAT): a folder changed this recently may
// change again under the same stamp. Its state is trusted only within the tick that saw it.
constexpr std::int64_t unsettled_ns = 2'000'000'000;

std::int64_t nanoseconds(const timespec& moment) { return moment.tv_sec * 1'000'000'000LL + moment.tv_nsec; }

struct SeenFolder {
    FolderState state;
    bool settled = false;
    std::uint64_t scope = 0;  // the lookup scope it was seen in (0: none)
};

std::optional<SeenFolder> seen_folder(const fs::path& folder) {
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0) return std::nullopt;
    timespec clock{};
    ::clock_gettime(CLOCK_REALTIME, &clock);
    const bool settled = nanoseconds(clock) - nanoseconds(status.st_ctim) > unsettled_ns;
    return SeenFolder{{status.st_dev, status.st_ino, status.st_ctim}, settled, lookup_scope_number()};
}

// What listing a folder found for a name that is not there exactly: the entry of that name in another
// letter case, or none. It stands while the folder keeps the state it had before the listing, so that a
// file looked up every tick under another case, or missing (the schedule that nobody wrote), costs a look
// at the folder instead of a listing.
struct FolderAnswer {
    SeenFolder seen;
    std::optional<fs::path> entry;
    std::optional<std::uint64_t> watched;  // in the watched folder: the name's version (see file_lookups.h)
};

constexpr size_t most_folder_answers = 1024;

std::map<std::string, FolderAnswer>& folder_answers() {
    thread_local std::map<std::string, FolderAnswer> answers;
    return answers;
}

thread_local std::uint64_t listings = 0;

bool holds(const fs::path& root, const fs::path& native) {
    auto r = root.begin();
    auto n = native.begin();
    for (; r != root.end(); ++r, ++n) {
        if (r->empty()) continue;  // the empty last element of a root that ends with a separator
        if (n == native.end() || *r != *n) return false;
    }
    return true;
}

// How many characters a UTF-8 name holds: a conversion that fails on any character outside Windows-1251
// gives one byte for each of them.
size_t utf8_characters(std::string_view text) {
    return static_cast<size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The listing behind entry_named: the entry named so without letter case, the only stand-in for a name
// that Windows-1251 cannot hold, or none. `named` tells whether any entry bore the name, taken or not. The
// program folder is listed so at every housekeeping tick for the files nobody made (the chain folder, the
// volume schedule): a name of another length is passed over before it is converted.
std::optional<fs::path> listed_entry(const fs::path& folder, std::string_view name, const EntryTest& taken, bool& named_any) {
    const std::string wanted = lower_cp1251(name);
    const bool may_stand_in = name.find('?') != std::string_view::npos;
    std::optional<fs::path> stand_in;
    int stand_ins = 0;
    ++listings;
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(folder.c_str()), ::closedir);
    if (!listing) return std::nullopt;
    while (const dirent* item = ::readdir(listing.get())) {
        const std::string_view native_name = item->d_name;
        if (native_name == "." || native_name == "..") continue;
        if (!may_stand_in && utf8_characters(native_name) != wanted.size()) continue;
        const auto entry_name = from_utf8(native_name);
        const bool named = entry_name ? lower_cp1251(*entry_name) == wanted
                                      : may_stand_in && lower_cp1251(from_utf8_lossy(native_name)) == wanted;
        named_any = named_any || named;
        if (!named) continue;
        std::error_code error;
        const fs::directory_entry entry(folder / native_name, error);
        if (error || !taken(entry)) continue;
        if (entry_name) return entry.path();
        stand_in = entry.path();
        ++stand_ins;
    }
    return stand_ins == 1 ? stand_in : std::nullopt;
}

std::string answer_key(const fs::path& folder, std::string_view name) { return folder.string() + '\n' + lower_cp1251(name); }

// That no entry of the watched folder bears the name in any letter case, as a listing found since the watch
// last named it.
bool watched_as_missing(const fs::path& folder, std::string_view name) {
    const auto version = watched_name_version(folder, name);
    if (!version) return false;
    const auto known = folder_answers().find(answer_key(folder, name));
    return known != folder_answers().end() && known->second.watched == version && !known->second.entry;
}

// entry_named once the exact name is known to be missing (or not taken). In the watched folder an answer
// stands until the watch names the entry; elsewhere while the folder keeps its state.
std::optional<fs::path> entry_in_other_case(const fs::path& folder, std::string_view name, const EntryTest& taken) {
    std::error_code error;
    const std::string key = answer_key(folder, name);
    const auto watched = watched_name_version(folder, name);
    const auto seen = watched ? std::optional<SeenFolder>(SeenFolder{}) : seen_folder(folder);
    const auto known = folder_answers().find(key);
    const auto trusted = [&](const FolderAnswer& then) {
        if (watched || then.watched) return then.watched == watched;
        return then.seen.state == seen->state &&
               (then.seen.settled || (then.seen.scope != 0 && then.seen.scope == seen->scope));
    };
    if (seen && known != folder_answers().end() && trusted(known->second)) {
        if (!known->second.entry) return std::nullopt;
        const fs::directory_entry entry(*known->second.entry, error);
        if (!error && taken(entry)) return entry.path();
    }
    bool named_any = false;
    auto found = listed_entry(folder, name, taken, named_any);
    // Only a plain answer is kept: a name borne by an entry of another kind, or by stand-ins, is listed again.
    const bool plain = found ? from_utf8(found->filename().string()).has_value() : !named_any;
    if (seen && plain && (watched || seen->settled || seen->scope != 0)) {
        if (folder_answers().size() >= most_folder_answers) folder_answers().clear();
        folder_answers()[key] = {*seen, found, watched};
    }
    return found;
}

}  // namespace

std::optional<fs::path> entry_named(const fs::path& folder, std::string_view name, const EntryTest& accepted) {
    const auto taken = [&](const fs::directory_entry& entry) { return !accepted || accepted(entry); };
    if (watched_as_missing(folder, name)) return std::nullopt;
    std::error_code error;
    // An entry made of a path that is not there holds an empty path and no status (the error says so):
    // asking for its status again would look at the disk for nothing.
    const fs::directory_entry exact(folder / to_utf8(name), error);
    if (!error && taken(exact)) return exact.path();
    return entry_in_other_case(folder, name, taken);
}

std::uint64_t folder_listings() { return listings; }

DriveTable::DriveTable(std::vector<Drive> drives) : drives_(std::move(drives)) {}

DriveTable DriveTable::from_description(std::string_view description) {
    std::vector<Drive> drives;
    for (const std::string& entry : split(description, ';')) {
        const size_t equals = entry.find('=');
        if (equals == std::string::npos) continue;
        const std::vector<std::string> fields = split(std::string_view(entry).substr(equals + 1), ':');
        const char letter = drive_letter_of(std::string_view(entry).substr(0, equals));
        const auto type = drive_type_named(fields.size() > 1 ? fields[1] : "");
        if (!letter || fields[0].empty() || !type) continue;
        const std::string label = fields.size() > 2 ? from_utf8(fields[2]).value_or("") : "";
        drives.push_back({letter, fs::path(fields[0]), *type, label});
    }
    return DriveTable(std::move(drives));
}

DriveTable DriveTable::from_system(const fs::path& program_folder) {
    std::vector<Drive> drives{{'C', program_folder / "drive_c", DriveType::fixed, {}}};
    char letter = 'D';
    for (const Mount& mount : media_mounts()) {
        if (letter > 'Y') break;
        drives.push_back({letter++, mount.mount_point, type_of_device(mount.device, mount.file_system),
                          label_of_device(mount.device)});
    }
    drives.push_back({'Z', "/", DriveType::fixed, {}});
    return DriveTable(std::move(drives));
}

const Drive* DriveTable::find(char letter) const {
    letter = upper_cp1251(letter);
    for (const Drive& drive : drives_) {
        if (drive.letter == letter) return &drive;
    }
    return nullptr;
}

// The ticks name the same few files many times a second: each drive path is converted to its native
// spelling once for the table, and only whether that spelling exists is asked of the disk each time.
const std::optional<fs::path>& DriveTable::spelt_exactly(const fs::path& root, std::string_view relative) const {
    std::string key = root.string();
    key.append(1, '\0').append(relative);
    if (const auto known = spellings_.find(key); known != spellings_.end()) return known->second;
    if (spellings_.size() >= most_remembered) spellings_.clear();
    return spellings_.emplace(std::move(key), exact_spelling(root, relative)).first->second;
}

const Drive* DriveTable::drive_of(std::string_view drive_path) const {
    return drive_path.size() < 2 || drive_path[1] != ':' ? nullptr : find(drive_path[0]);
}

std::optional<fs::path> DriveTable::native_path(std::string_view drive_path) const {
    const Drive* drive = drive_of(drive_path);
    if (!drive) return std::nullopt;
    return resolved_path(drive->root, drive_path.substr(2));
}

std::optional<fs::path> DriveTable::exact_native_path(std::string_view drive_path) const {
    const Drive* drive = drive_of(drive_path);
    if (!drive) return std::nullopt;
    return spelt_exactly(drive->root, drive_path.substr(2));
}

fs::path DriveTable::resolved_path(const fs::path& root, std::string_view relative) const {
    if (auto exact = existing_exact_path(spelt_exactly(root, relative))) return *exact;
    // Each folder of a path that exists as spelt is found under its exact name, so the names are looked
    // for only after the longest beginning that exists so (a list not written yet, the chain folder that
    // nobody made), not each folder on the way from the root.
    fs::path path = root;
    std::string_view rest = relative;
    for (size_t end = relative.find_last_of("\\/"); end != std::string_view::npos && end > 0;
         end = relative.find_last_of("\\/", end - 1)) {
        if (auto folder = existing_exact_path(spelt_exactly(root, relative.substr(0, end)))) {
            path = *folder;
            rest = relative.substr(end + 1);
            break;
        }
    }
    bool found = true;
    std::string current;
    const auto add = [&](const std::string& part) {
        if (part.empty() || part == ".") return;
        if (part == "..") {
            if (path != root) path = path.parent_path();
            return;
        }
        const auto entry = found ? entry_named(path, part) : std::nullopt;
        found = entry.has_value();
        path = entry ? *entry : path / to_utf8(part);
    };
    for (char c : rest) {
        if (c == '\\' || c == '/') {
            add(current);
            current.clear();
        } else {
            current += c;
        }
    }
    add(current);
    return path;
}

std::optional<std::string> DriveTable::drive_path(const fs::path& native) const {
    // A relative path depends on the working folder as well: worked out each time.
    if (!native.is_absolute()) return worked_out_drive_path(native);
    if (const auto known = drive_paths_.find(native.string()); known != drive_paths_.end()) return known->second;
    if (drive_paths_.size() >= most_remembered) drive_paths_.clear();
    return drive_paths_.emplace(native.string(), worked_out_drive_path(native)).first->second;
}

std::optional<std::string> DriveTable::worked_out_drive_path(const fs::path& native) const {
    const fs::path normal = fs::absolute(native).lexically_normal();
    const Drive* best = nullptr;
    for (const Drive& drive : drives_) {
        const bool longer = !best || drive.root.lexically_normal().string().size() >
                                         best->root.lexically_normal().string().size();
        if (holds(drive.root.lexically_normal(), normal) && longer) best = &drive;
    }
    if (!best) return std::nullopt;
    std::string result{best->letter, ':', '\\'};
    const fs::path relative = normal.lexically_relative(best->root.lexically_normal());
    bool first = true;
    for (const fs::path& part : relative) {
        if (part.empty() || part == ".") continue;
        const auto name = from_utf8(part.string());
        if (!name) return std::nullopt;
        result += (first ? "" : "\\") + *name;
        first = false;
    }
    return result;
}

// Each thread keeps a table of its own: a copy to a drive resolves paths on a worker thread while the window
// thread may build its table anew.
const DriveTable& drive_table() {
    thread_local DriveTable table;
    thread_local std::string built_for_description;
    thread_local fs::path built_for_program;
    thread_local bool built = false;
    const char* variable = std::getenv("MELODRONIK_DRIVES");
    const std::string description = variable ? variable : "";
    const fs::path program = executable_path().parent_path();
    // Asked at every call outside a tick, and once within a tick's lookup scope, whose answers a mount
    // made meanwhile would not change before the next tick; each change is reported once.
    thread_local std::uint64_t asked_in_scope = 0;
    const std::uint64_t scope = lookup_scope_number();
    const bool stale = (scope == 0 || scope != asked_in_scope) && mounts_changed();
    asked_in_scope = scope;
    if (!built || stale || description != built_for_description || program != built_for_program) {
        table = variable ? DriveTable::from_description(description) : DriveTable::from_system(program);
        built_for_description = description;
        built_for_program = program;
        built = true;
    }
    return table;
}

}  // namespace platform
