#include "korvint/paths.h"

#include <sys/stat.h>

#include <system_error>

#include "korvint/file_copy.h"
#include "platform/drives.h"
#include "platform/file_lookups.h"
#include "platform/program_folder.h"

namespace fs = std::filesystem;

namespace korvint {
namespace {

std::string without_trailing_dots(std::string name) {
    while (!name.empty() && name.back() == '.') name.pop_back();
    return name;
}

// The letter tried after `letter` when searching the drives: A and B are only ever a starting letter.
char next_drive_letter(char letter) { return letter == 'Z' ? 'C' : static_cast<char>(letter + 1); }

bool is_drive_letter_from_c(char letter) { return letter >= 'C' && letter <= 'Z'; }

std::string without_one_trailing_backslash(std::string path) {
    if (!path.empty() && path.back() == '\\') path.pop_back();
    return path;
}

// A path beginning with "." resolved against a base folder: each ".\" is dropped, each "..\" also moves
// the base one folder up.
std::string resolve_relative(std::string path, std::string base) {
    for (char& c : path) {
        if (c == '/') c = '\\';
    }
    path = without_one_trailing_backslash(path);
    base = without_one_trailing_backslash(base);
    if (path.find('\\') == std::string::npos) {
        if (path == ".") return base;
        if (path == "..") return folder_of(base);
        return base + "\\" + path;
    }
    std::string result = path;
    while (!path.empty() && path[0] == '.') {
        const size_t separator = path.find('\\');
        if (separator == std::string::npos) break;
        if (separator == 2) base = folder_of(base);
        path.erase(0, separator + 1);
        result = base + "\\" + path;
    }
    return result;
}

std::string searched_on_drives(const std::string& path) {
    const char first = path[0];
    for (char letter = first;; letter = next_drive_letter(letter)) {
        const std::string candidate = letter + path.substr(1, 260);
        if (file_present(candidate)) return candidate;
        const bool last = is_drive_letter_from_c(first) ? next_drive_letter(letter) == first : letter == 'Z';
        if (last) return {};
    }
}

}  // namespace

PathParts split_path(const std::string& path) {
    const size_t separator = path.find_last_of("\\/");
    const size_t name_start = separator == std::string::npos ? 0 : separator + 1;
    const size_t dot = path.rfind('.');
    const size_t name_end = dot == std::string::npos || dot < name_start ? path.size() : dot;
    return {separator == std::string::npos ? "" : path.substr(0, separator),
            path.substr(name_start, name_end - name_start),
            name_end < path.size() ? path.substr(name_end + 1) : ""};
}

std::string folder_of(const std::string& path) { return split_path(path).folder; }

std::string file_name_of(const std::string& path) { return std::string(file_name_view(path)); }

// Everything after the last separator is bare name, dot and extension; a name that ends with a dot has no
// extension and loses its trailing dots, a name without one has none to lose.
std::string_view file_name_view(std::string_view path) {
    // A plain walk back: find_last_of tries each character against the set with a library call.
    size_t start = path.size();
    while (start > 0 && path[start - 1] != '\\' && path[start - 1] != '/') --start;
    std::string_view name = path.substr(start);
    while (!name.empty() && name.back() == '.') name.remove_suffix(1);
    return name;
}

std::string bare_name_of(const std::string& path) {
    const PathParts parts = split_path(path);
    return parts.extension.empty() ? without_trailing_dots(parts.bare_name) : parts.bare_name;
}

std::string extension_of(const std::string& path) { return split_path(path).extension; }

// Every file of the program folder is named from it, many times a tick: worked out once within a lookup
// scope, as the scope's other answers are.
std::string exe_path() {
    thread_local std::uint64_t scope = 0;
    thread_local std::string path;
    const std::uint64_t now = platform::lookup_scope_number();
    if (now == 0 || now != scope) {
        path = platform::drive_table().drive_path(platform::executable_path()).value_or("");
        scope = now;
    }
    return path;
}

std::string exe_file_name() { return file_name_of(exe_path()); }

std::string exe_folder() { return folder_of(exe_path()); }

std::string in_exe_folder(const std::string& name) { return exe_folder() + "\\" + name; }

std::optional<fs::path> native_path_of(const std::string& path) {
    return platform::looked_up(platform::LookUp::native_path, path,
                               [&] { return platform::drive_table().native_path(path); });
}

std::optional<fs::path> present_file(const std::string& path) {
    return platform::looked_up(platform::LookUp::present_file, path, [&]() -> std::optional<fs::path> {
        // A file spelt exactly as named is the one that the look below finds first: one status, which the
        // tick's identity checks of the file share, instead of a look at each folder and name. The ticks ask
        // for the program folder's files so twice a second.
        if (const auto exact = platform::drive_table().exact_native_path(path)) {
            const auto status = platform::file_status(*exact);
            if (status && S_ISREG(status->st_mode)) return exact;
        }
        const std::string folder = folder_of(path);
        if (folder.empty()) return std::nullopt;
        const auto native_folder = native_path_of(folder);
        if (!native_folder) return std::nullopt;
        const auto folder_status = platform::file_status(*native_folder);
        if (!folder_status || !S_ISDIR(folder_status->st_mode)) return std::nullopt;
        return platform::entry_named(*native_folder, file_name_of(path), [](const fs::directory_entry& entry) {
            std::error_code status_error;
            return entry.is_regular_file(status_error);
        });
    });
}

bool file_present(const std::string& path) { return present_file(path).has_value(); }

bool entry_present(const std::string& path) {
    return platform::looked_up(platform::LookUp::present_entry, path, [&]() -> std::optional<fs::path> {
        const auto native = native_path_of(path);
        return native && platform::entry_status(*native) ? native : std::nullopt;
    }).has_value();
}

std::int64_t file_size_of(const std::string& path) {
    const auto file = present_file(path);
    std::error_code error;
    const auto size = file ? fs::file_size(*file, error) : 0;
    return error ? 0 : static_cast<std::int64_t>(size);
}

std::string locate_file(const std::string& stored) {
    if (stored.empty()) return {};
    std::string path = stored;
    if (path[0] == '\\') path.insert(0, ".");
    if (path[0] == '.') return resolve_relative(path, exe_folder());
    if (path.rfind(":\\", 0) == 0) path.insert(0, "?");
    if (path[0] == '?') path[0] = 'C';
    path[0] = upper_cp1251(path[0]);
    if (path.size() >= 3 && path.compare(1, 2, ":\\") == 0) {
        std::string found = searched_on_drives(path);
        if (!found.empty()) return found;
    }
    return stored;
}

bool delete_file(const std::string& path) {
    const auto file = present_file(path);
    std::error_code error;
    const bool deleted = file && fs::remove(*file, error);
    if (deleted) platform::forget_lookups(*file);
    return deleted;
}

bool make_folders(const std::string& path) {
    const auto make = [](const std::string& folder) {
        const auto native = native_path_of(folder);
        std::error_code error;
        const bool made = native && fs::create_directory(*native, error);
        if (made) platform::forget_lookups(*native);
        return made;
    };
    for (size_t separator = path.find('\\'); separator != std::string::npos;
         separator = path.find('\\', separator + 1)) {
        make(path.substr(0, separator));
    }
    return make(path);
}

bool copy_file(const std::string& source, const std::string& target) {
    make_folders(folder_of(target));
    const auto native_source = present_file(source);
    const auto native_target = native_path_of(target);
    return native_source && native_target &&
           copy_into_folder(*native_source, native_target->parent_path(), native_target->filename());
}

}  // namespace korvint
