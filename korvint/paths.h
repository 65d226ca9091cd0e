#pragma once
// Paths in the program's Windows form ("X:\folder\name.ext", "?" for a drive letter still to be found),
// and the file operations on them. Every native path comes from the drive table just before the system
// call; file names are compared without letter case for the letters of the code page.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/cp1251.h"

namespace korvint {

using platform::lower_cp1251;
using platform::upper_cp1251;

struct PathParts {
    std::string folder;     // everything before the last "\" or "/", without it
    std::string bare_name;  // between that separator and the last "." after it
    std::string extension;  // after that dot, without it
};

PathParts split_path(const std::string& path);
std::string folder_of(const std::string& path);
// Bare name + "." + extension; without an extension, dots at the end are dropped.
std::string file_name_of(const std::string& path);
// The same name as a view into the path, for walking a whole list without copying.
std::string_view file_name_view(std::string_view path);
std::string bare_name_of(const std::string& path);
std::string extension_of(const std::string& path);

// The running executable as a drive path, its file name, and its folder: the program folder.
std::string exe_path();
std::string exe_file_name();
std::string exe_folder();
// A file of the program folder by its name.
std::string in_exe_folder(const std::string& name);

// The native path of a drive path: folders and file matched without letter case where the exact name is
// absent. Nothing when the drive is unknown. Resolved once within a tick (see platform/file_lookups.h).
std::optional<std::filesystem::path> native_path_of(const std::string& path);

// The native path of the file that `file_present` finds for this path.
std::optional<std::filesystem::path> present_file(const std::string& path);

// True when the path names an existing file (a folder never counts); letter case is ignored.
bool file_present(const std::string& path);
// True when anything stands at the path, a file, a folder or another entry; letter case is ignored.
bool entry_present(const std::string& path);
// The file's size in bytes, 0 when it is absent.
std::int64_t file_size_of(const std::string& path);

// The path under which a stored path's file is found now: "?" stands for C; the letters are tried from
// the stored one to Z and then from C on (A and B only as the first); a path beginning with "." or "\"
// lies under the program folder. The stored path unchanged when no drive holds the file.
std::string locate_file(const std::string& stored);

// Deletes the file that `file_present` finds for this path; true when it was deleted.
bool delete_file(const std::string& path);

// Creates every folder along the path; true when this call created the last one.
bool make_folders(const std::string& path);

// Copies a file in blocks of 61440 bytes; the target appears whole or not at all, and only in place of
// nothing or of a file that may be written (`copy_into_folder`). True when both files could be opened and
// the whole copy was written.
bool copy_file(const std::string& source, const std::string& target);

}  // namespace korvint
