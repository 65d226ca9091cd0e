#pragma once
// The drive lists of the song-list window: the drives that can hold a CD or DVD, and the removable ones.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/drives.h"

namespace songlists {

struct DriveItem {
    std::string text;            // korvint::drive_caption: the letter, where it is mounted, the label
    std::filesystem::path root;  // where the drive is mounted: letters move when a drive comes or goes
};

// The items of every drive of the table of one of the types, in letter order.
std::vector<DriveItem> drive_items(const std::vector<platform::DriveType>& types);

// Whether a drive of the table is still mounted at this root folder.
bool drive_mounted_at(const std::filesystem::path& root);

}  // namespace songlists
