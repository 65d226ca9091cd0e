#pragma once
// Which running copy plays. The first copy of a program folder is the primary copy: it plays, writes the
// heartbeat and the shared state. A further copy, on this computer or on another one that runs the
// program from a shared folder, is detected at start-up by a second process of the same executable name
// or by a heartbeat younger than 15 seconds in the scratch file.
#include <string>

namespace korvint {

// Decided once by `check_primary_copy` before any window exists.
inline bool primary_copy = true;

// The name two copies are compared by: the file name of the path, lower-cased; what follows ".exe " (the
// arguments of a Windows command line) is cut off first.
std::string copy_name_of(const std::string& path);

// How many running processes, of any user, have the executable file name of the given path.
int count_running_copies(const std::string& executable_path);

void check_primary_copy();

// Asks a copy that is not primary whether to exit; false means end the program now.
bool confirm_second_copy();

}  // namespace korvint
