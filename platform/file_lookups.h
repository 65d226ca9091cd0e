#pragma once
// The file system's answers within one tick. A tick asks for the same few files many times (the settings
// file, the song list, the scratch file, the schedule, the program folder on the way to each); while a
// scope lives, each path is resolved and each file's status taken once. A scope lives for one tick: a file
// that appears or vanishes is seen at the next one. The program's own writes make the scope forget what it
// knew about the name written, so that a tick sees what it wrote itself. In a folder that the thread
// watches (the program folder), what was found stands from one scope to the next until the watch names
// the entry: each scope first reads what the watch reported.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <memory>
#include <unordered_map>

#include "platform/folder_watch.h"

namespace platform {

using FoundPath = std::optional<std::filesystem::path>;

// The questions whose answers a scope keeps: where a drive path lies natively, which file a path names,
// and whether anything (a file, a folder) stands at a path.
enum class LookUp { native_path, present_file, present_entry };

class LookupScope {
public:
    // Becomes the calling thread's scope until destroyed; a scope opened inside another (a tick run in a
    // message box's loop within a tick) hides it, and the outer one forgets what it knew when it comes back.
    LookupScope();
    ~LookupScope();
    LookupScope(const LookupScope&) = delete;
    LookupScope& operator=(const LookupScope&) = delete;

private:
    friend FoundPath looked_up(LookUp, std::string_view, const std::function<FoundPath()>&);
    friend std::optional<struct stat> status_of(const std::filesystem::path&, bool);
    friend void forget_lookups(const std::filesystem::path&);
    friend std::uint64_t lookup_scope_number();
    void forget_all();

    LookupScope* outer_;
    std::uint64_t number_;
    std::unordered_map<std::string, FoundPath> found_[3];
    std::unordered_map<std::string, std::optional<struct stat>> statuses_;
};

// The answer to the question about `key` that the calling thread's scope holds, else what `look` gives
// (kept by the scope when there is one).
FoundPath looked_up(LookUp question, std::string_view key, const std::function<FoundPath()>& look);

// A number that tells the calling thread's scopes apart, and a scope before and after a write or a scope
// opened inside it; 0 outside a scope.
std::uint64_t lookup_scope_number();

// The status of the file (links followed); nothing when it cannot be taken. Taken once within a scope.
std::optional<struct stat> file_status(const std::filesystem::path& file);
// The same of the entry itself, links not followed: whether anything stands at the path.
std::optional<struct stat> entry_status(const std::filesystem::path& entry);

// The calling thread's scopes keep what they find in the watched folder until the watch names the entry
// (any letter case), the watch loses track, or another watch replaces it; nothing is kept without one, or
// when the watch does not stand.
void keep_lookups_watched(std::unique_ptr<FolderWatch> watch);

// A number that stays the same while the calling thread's watch has named no entry of this name (without
// letter case; a drive-path name in Windows-1251) in the folder (native); nothing outside a scope, or when
// the folder is not the one watched.
std::optional<std::uint64_t> watched_name_version(const std::filesystem::path& folder, std::string_view name);

// The program wrote, made or deleted this file or folder: the calling thread's scope forgets its answers
// about that name, in whatever letter case and folder (the paths asked for are drive paths).
void forget_lookups(const std::filesystem::path& changed);

}  // namespace platform
