#pragma once

namespace korvint {

// Runs once when the program starts, before any window: seeds the random numbers, fixes the error log's
// path, reads the updater list and decides whether this copy is the primary copy. The primary copy then
// deletes the temporary files that a copy killed while saving left in the program folder.
void start_library();

}  // namespace korvint
