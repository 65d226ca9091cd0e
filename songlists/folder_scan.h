#pragma once
// The folder scan of the song-list window: every audio file below a folder becomes a short song record
// "?:\Music\a.mp3:>3000000" (the drive letter left to be found when the song is played), the files of a
// folder before those of its subfolders, each folder in the order the file system lists it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "korvint/text_list.h"

namespace songlists {

// "?" in place of the drive letter, ":>" and the size: "D:\Music\a.mp3" of 3000000 bytes gives
// "?:\Music\a.mp3:>3000000".
std::string scan_record(const std::string& drive_path, std::int64_t size);

struct FolderScan {
    korvint::TextList& list;  // the working list the scan appends to
    int count = 0;
    // Called at most once per progress interval with the folder being listed (drive path, final "\") and
    // the count; the window shows them and lets its event loop run, so that the playback ticks go on during
    // a long scan.
    std::function<void(const std::string& folder, int count)> progress;
};

// Appends a record for every audio file in the folder (a drive path such as "D:\Music") and below it. A
// folder that cannot be listed or has vanished is passed over without a word, and so is the whole scan
// when the folder itself cannot be; a symbolic link to a folder is not entered, so that a loop of links
// cannot hold the scan. A name outside Windows-1251 is stored with "?" for each character the code page
// lacks, which the opening of the song resolves (platform::entry_named); a name that the program's lists
// cannot hold (holding "\", ":>" or a line break) is passed over and logged, once an hour at most.
void scan_folder(const std::string& folder, FolderScan& scan,
                 std::chrono::milliseconds progress_interval = std::chrono::milliseconds(100));

}  // namespace songlists
