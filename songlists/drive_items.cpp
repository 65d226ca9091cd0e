/*
 * Both functions read the platform's drive table: one filters it by type into captions and root
 * folders, the other looks a remembered root up again.
 */
#include "songlists/drive_items.h"

#include <algorithm>

#include "korvint/path_text.h"

namespace songlists {

std::vector<DriveItem> drive_items(const std::vector<platform::DriveType>& types) {
    // The matching drives are copied out, so the sort by letter works on this list alone.
    std::vector<platform::Drive> drives;
    for (const platform::Drive& drive : platform::drive_table().drives()) {
        if (std::find(types.begin(), types.end(), drive.type) != types.end()) drives.push_back(drive);
    }
    std::sort(drives.begin(), drives.end(), [](const auto& a, const auto& b) { return a.letter < b.letter; });
    std::vector<DriveItem> items;
    for (const platform::Drive& drive : drives) {
        items.push_back({korvint::drive_caption(drive), drive.root});
    }
    return items;
}

bool drive_mounted_at(const std::filesystem::path& root) {
    const auto& drives = platform::drive_table().drives();
    return std::any_of(drives.begin(), drives.end(), [&](const platform::Drive& drive) { return drive.root == root; });
}

}  // namespace songlists
