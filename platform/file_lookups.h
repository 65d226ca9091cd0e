#pragma once
// The file system's answers within one tick. A tick asks for the same few files many times (the settings
// file, the song list, the scratch file, the schedule, the program folder on the way to each); while a
// scope lives, each path is resolved and each file's status taken once. A scope lives for one tick: a file
// that appears or vanishes is seen at the next one. The program's own writes make the scope forget what it
// knew about the name written, so that a tick sees what it wrote itself.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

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
    friend std::optional<struct stat> file_status(const std::filesystem::path&);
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

// The program wrote, made or deleted this file or folder: the calling thread's scope forgets its answers
// about that name, in whatever letter case and folder (the paths asked for are drive paths).
void forget_lookups(const std::filesystem::path& changed);

}  // namespace platform
