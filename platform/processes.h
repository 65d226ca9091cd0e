#pragma once
// The running processes of this computer, of every user.
#include <string>
#include <vector>

namespace platform {

// For each running process, the path it was started by (its first command-line word), or its short
// command name when it has no command line. Works for other users' processes too, whose executable
// links cannot be read. UTF-8 as the system gives it.
std::vector<std::string> running_process_paths();

}  // namespace platform
