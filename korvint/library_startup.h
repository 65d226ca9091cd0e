#pragma once

namespace korvint {

// Runs once when the program starts, before any window: seeds the random numbers, fixes the error log's
// path, reads the updater list and decides whether this copy is the primary copy.
void start_library();

}  // namespace korvint
