#pragma once
// Where the running executable lies. The program keeps every file of its own in that folder.
#include <filesystem>

namespace platform {

// Native path of the running executable, or of the one a test set.
std::filesystem::path executable_path();

// Lets a test pretend the executable lies elsewhere, so that its program folder is a temporary one.
// An empty path brings back the real executable.
void set_executable_path(const std::filesystem::path& path);

}  // namespace platform
