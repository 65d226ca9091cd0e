#pragma once
// Drive letters. Inside the program every path has the Windows form "X:\folder\file", as the stored lists
// do; this table maps each letter to a native folder:
//   C: the folder "drive_c" in the program folder (the program's own system folder),
//   D: to Y: the mounted volumes under /media, /run/media and /mnt, in mount-point order,
//   Z: the root of the file system.
// The environment variable MELODRONIK_DRIVES replaces the whole table, for example
//   C=/some/dir;D=/media/stick:removable;E=/mnt/cd:cdrom:LABEL;R=/dev/shm/r:ramdisk
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

// The numbers of the Windows drive-type query. The system table never gives a RAM disk; a description can.
enum class DriveType { removable = 2, fixed = 3, cdrom = 5, ramdisk = 6 };

struct Drive {
    char letter = 'C';
    std::filesystem::path root;
    DriveType type = DriveType::fixed;
    std::string label;  // Windows-1251
};

class DriveTable {
public:
    explicit DriveTable(std::vector<Drive> drives = {});

    // The table described by a MELODRONIK_DRIVES text; entries that cannot be read are left out.
    static DriveTable from_description(std::string_view description);
    // The table of this system: C in the program folder, mounted volumes, Z as the root.
    static DriveTable from_system(const std::filesystem::path& program_folder);

    const std::vector<Drive>& drives() const { return drives_; }
    const Drive* find(char letter) const;

    // The native path of "X:\a\b". Each folder and the file are found as `entry_named` finds them. Nothing
    // when the drive is not in the table or the text is no drive path.
    std::optional<std::filesystem::path> native_path(std::string_view drive_path) const;
    // The native path of "X:\a\b" spelt exactly as written, each name converted and none looked for in
    // another letter case: what native_path gives when it exists. Nothing when the drive is not in the table
    // or a name is "." or "..".
    std::optional<std::filesystem::path> exact_native_path(std::string_view drive_path) const;

    // The drive path of a native path, through the drive with the longest root that holds it; nothing
    // when no drive holds it or a name does not fit Windows-1251.
    std::optional<std::string> drive_path(const std::filesystem::path& native) const;

private:
    const Drive* drive_of(std::string_view drive_path) const;
    std::filesystem::path resolved_path(const std::filesystem::path& root, std::string_view relative) const;
    const std::optional<std::filesystem::path>& spelt_exactly(const std::filesystem::path& root,
                                                              std::string_view relative) const;
    std::optional<std::string> worked_out_drive_path(const std::filesystem::path& native) const;

    // What the table worked out from its drives alone, which no file on the disk changes: the native
    // spelling of drive paths and the drive path of absolute native paths. Forgotten when they grow past
    // most_remembered (a scan, or the loudness measure's walk over the list, resolves thousands of song
    // paths once each; a tick names a few dozen files): about 300 bytes each, in each thread that asks.
    static constexpr size_t most_remembered = 1024;

    std::vector<Drive> drives_;
    mutable std::unordered_map<std::string, std::optional<std::filesystem::path>> spellings_;
    mutable std::unordered_map<std::string, std::optional<std::string>> drive_paths_;
};

// The entry (a file, a folder, a link or anything else, or only what `accepted` takes) of a given name
// (Windows-1251) in a native folder: the exact name when it exists, else the first entry whose name matches
// without letter case. A name that Windows-1251 cannot hold is stored with "?" for each character it lacks
// ("Édith.flac" as "?dith.flac"): failing those, the entry whose name reads so is taken, when it is the only
// one; two such entries leave the name unresolved rather than open the wrong song.
using EntryTest = std::function<bool(const std::filesystem::directory_entry&)>;
// A name that is not there exactly is looked for by listing the folder. What the listing found (an entry
// in another letter case, or that none bears the name) stands while the folder's entries stay as they were,
// so that a missing schedule or a list named in another case costs a look at the folder, not a listing.
std::optional<std::filesystem::path> entry_named(const std::filesystem::path& folder, std::string_view name,
                                                 const EntryTest& accepted = {});

// How many folders entry_named has listed on the calling thread (tests count them).
std::uint64_t folder_listings();

// The table in force: from MELODRONIK_DRIVES when set, else from the system. It is built anew when the
// variable, the program folder or the system's mounts changed since the calling thread's last call.
const DriveTable& drive_table();

}  // namespace platform
