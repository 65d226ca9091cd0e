#pragma once
// Copying a file into a folder that others fill too (a flash card, above all), without ever writing
// through what stands there.
#include <filesystem>
#include <functional>

namespace korvint {

// Copies `source` into `folder` under `name`, in blocks of 61440 bytes. The bytes go to a new file of a
// temporary name made beside the target, which takes the name once it is whole. Under the name there may
// be nothing or a file that may be written, which is replaced; a symbolic link, a read-only file, a folder
// or anything else stays as it is, and so does everything a link points to. `go_on` (when given) is asked
// after every block: false ends the copy. True when the copy took the name; otherwise no temporary file
// stays.
bool copy_into_folder(const std::filesystem::path& source, const std::filesystem::path& folder,
                      const std::filesystem::path& name, const std::function<bool()>& go_on = {});

}  // namespace korvint
