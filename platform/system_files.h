#pragma once
// Reading the kernel's small state files under /proc and /sys.
#include <filesystem>
#include <string>

namespace platform {

// The first line of a file, without its line break; empty when the file cannot be read.
std::string first_line_of(const std::filesystem::path& file);

}  // namespace platform
