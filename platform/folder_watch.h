#pragma once
// The entries of one folder as the kernel reports their changes (inotify): an entry made, written, touched,
// renamed or deleted in the folder is named at the next look. The watch costs one read without waiting
// per look, where looking at each file costs a status call; a watch that the thread's event loop follows
// is read only after the kernel has reported something, so that a look at a quiet folder costs nothing.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_descriptor.h"

class QSocketNotifier;

namespace platform {


class FolderWatch {
public:
    // How a look learns whether there is anything to read: by reading, or from the calling thread's event
    // loop, which then must run between two looks (a change reported while it did not run is seen at the
    // first look after it ran).
    enum class Reading { at_each_look, when_event_loop_says };

    // Watches the folder; watching() is false when the watch could not be set (no such folder, a file
    // system or a system limit without inotify).
    explicit FolderWatch(std::filesystem::path folder, Reading reading = Reading::at_each_look);
    ~FolderWatch();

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
    std::unique_ptr<QSocketNotifier> readable_;  // set while the event loop follows the watch
    bool reported_ = true;                        // the kernel reported something since the last read
};

}  // namespace platform
