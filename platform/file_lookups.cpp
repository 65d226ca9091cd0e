#include "platform/file_lookups.h"

#include "platform/cp1251.h"

namespace platform {
namespace {

thread_local LookupScope* current_scope = nullptr;
thread_local std::uint64_t last_scope_number = 0;

// Names the watch may report before they are all forgotten at once: the program's saves leave a new
// temporary name each time.
constexpr size_t most_named = 1024;

// The watched folder with what the watch reported, and the statuses taken there, each with the version of
// its name when it was taken.
struct WatchedFolder {
    std::unique_ptr<FolderWatch> watch;
    std::uint64_t base = 0;  // the version of every name not named since the watch last lost track
    std::unordered_map<std::string, std::uint64_t> named;  // by name_key
    std::unordered_map<std::string, std::pair<std::uint64_t, std::optional<struct stat>>> statuses;
};

thread_local std::unique_ptr<WatchedFolder> watched;
thread_local std::uint64_t last_watch_version = 0;

// The last name of a path, without trailing dots (which a Windows name never keeps), in small letters.
std::string name_key(std::string_view path) {
    const size_t separator = path.find_last_of("\\/");
    std::string_view name = separator == std::string_view::npos ? path : path.substr(separator + 1);
    while (!name.empty() && name.back() == '.') name.remove_suffix(1);
    return lower_cp1251(name);
}

void forget_watched() {
    watched->named.clear();
    watched->statuses.clear();
    watched->base = ++last_watch_version;
}

void name_changed(const std::string& key) {
    if (watched->named.size() >= most_named) forget_watched();
    watched->named[key] = ++last_watch_version;
}

// What the watch reported since the last look moves the versions of the names it reported.
void look_at_watch() {
    if (!watched) return;
    const auto changes = watched->watch->changes();
    if (!changes) {
        forget_watched();
        if (!watched->watch->watching()) watched.reset();
        return;
    }
    for (const std::string& name : *changes) name_changed(name_key(from_utf8_lossy(name)));
}

}  // namespace

LookupScope::LookupScope() : outer_(current_scope), number_(++last_scope_number) {
    current_scope = this;
    look_at_watch();
}

LookupScope::~LookupScope() {
    current_scope = outer_;
    if (outer_) outer_->forget_all();
}

void LookupScope::forget_all() {
    for (auto& found : found_) found.clear();
    statuses_.clear();
    number_ = ++last_scope_number;
}

std::uint64_t lookup_scope_number() { return current_scope ? current_scope->number_ : 0; }

FoundPath looked_up(LookUp question, std::string_view key, const std::function<FoundPath()>& look) {
    if (!current_scope) return look();
    auto& found = current_scope->found_[static_cast<int>(question)];
    const std::string text(key);
    if (const auto known = found.find(text); known != found.end()) return known->second;
    return found.emplace(text, look()).first->second;
}

// The version of a name (Windows-1251) in the watched folder.
std::uint64_t name_version(std::string_view name) {
    const auto known = watched->named.find(name_key(name));
    return known == watched->named.end() ? watched->base : known->second;
}

// watched_name_version of a native path's last name. Every status taken in a tick asks, and most paths are
// not in the watched folder: they are told apart by their spelling, and only a watched entry's name is
// converted.
std::optional<std::uint64_t> watched_entry_version(const std::filesystem::path& entry) {
    if (!current_scope || !watched) return std::nullopt;
    const std::string& folder = watched->watch->folder().native();
    const std::string_view path = entry.native();
    if (path.size() <= folder.size() + 1 || !path.starts_with(folder) || path[folder.size()] != '/') return std::nullopt;
    const std::string_view name = path.substr(folder.size() + 1);
    if (name.find('/') != std::string_view::npos) return std::nullopt;
    return name_version(from_utf8_lossy(name));
}

// A folder of the watched folder that was missing, as a status kept there says, holds nothing: the chain
// folder's files are asked for at every housekeeping tick, and the folder is mostly not there.
bool folder_known_missing(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.parent_path();
    const auto version = watched_entry_version(folder);
    if (!version) return false;
    for (const std::string& key : {folder.string(), "\1" + folder.string()}) {
        const auto kept = watched->statuses.find(key);
        if (kept != watched->statuses.end() && kept->second.first == *version && !kept->second.second) return true;
    }
    return false;
}

// The status of a file or, with `follow` false, of the entry itself; taken once within a scope, and kept
// from scope to scope in the watched folder (the folder itself stands while its watch does).
std::optional<struct stat> status_of(const std::filesystem::path& file, bool follow) {
    const auto take = [&]() -> std::optional<struct stat> {
        struct stat status {};
        if ((follow ? ::stat(file.c_str(), &status) : ::lstat(file.c_str(), &status)) != 0) return std::nullopt;
        return status;
    };
    if (!current_scope) return take();
    const std::string key = (follow ? "" : "\1") + file.string();
    auto& statuses = current_scope->statuses_;
    if (const auto known = statuses.find(key); known != statuses.end()) return known->second;
    const auto version = watched && file == watched->watch->folder() ? std::optional(watched->base)
                                                                     : watched_entry_version(file);
    if (!version) return statuses.emplace(key, folder_known_missing(file) ? std::nullopt : take()).first->second;
    auto& kept = watched->statuses[key];
    if (kept.first != *version) kept = {*version, take()};
    return statuses.emplace(key, kept.second).first->second;
}

std::optional<struct stat> file_status(const std::filesystem::path& file) { return status_of(file, true); }

std::optional<struct stat> entry_status(const std::filesystem::path& entry) { return status_of(entry, false); }

void keep_lookups_watched(std::unique_ptr<FolderWatch> watch) {
    watched.reset();
    if (!watch || !watch->watching()) return;
    watched = std::make_unique<WatchedFolder>();
    watched->watch = std::move(watch);
    forget_watched();
}

std::optional<std::uint64_t> watched_name_version(const std::filesystem::path& folder, std::string_view name) {
    if (!current_scope || !watched || folder != watched->watch->folder()) return std::nullopt;
    return name_version(name);
}

void forget_lookups(const std::filesystem::path& changed) {
    if (!current_scope) return;
    // What the scope saw of folders changed just now is not trusted any more (see entry_named).
    current_scope->number_ = ++last_scope_number;
    current_scope->statuses_.erase(changed.string());
    current_scope->statuses_.erase("\1" + changed.string());
    const std::string name = name_key(from_utf8_lossy(changed.filename().string()));
    if (watched) name_changed(name);
    for (auto& found : current_scope->found_) {
        std::erase_if(found, [&](const auto& answer) { return name_key(answer.first) == name; });
    }
}

}  // namespace platform
