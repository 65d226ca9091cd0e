#pragma once
// The entries of one folder as the kernel reports their changes (inotify): an entry made, written, touched,
// renamed or deleted in the folder is named at the next look. The watch costs one read without waiting
// per look, where looking at each file costs a status call.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_descriptor.h"

namespace platform {

class FolderWatch {
public:
    // Watches the folder; watching() is false when the watch could not be set (no such folder, a file
    // system or a system limit without inotify).
    explicit FolderWatch(std::filesystem::path folder);

    bool watching() const { return watching_; }
    const std::filesystem::path& folder() const { return folder_; }

    // The names (native spelling) of the entries changed since the last look, in the order reported;
    // nothing when changes may have been missed (the kernel's queue ran over) or the watch has ended (the
    // folder was deleted or moved): then any entry may have changed, and watching() tells whether the
    // watch still stands.
    std::optional<std::vector<std::string>> changes();

private:
    std::filesystem::path folder_;
    FileDescriptor descriptor_;
    bool watching_ = false;
};

}  // namespace platform
