#pragma once
// The start-up steps of a run that need no window: the shared lists of the mini window's creation and
// the engine's part of the main window's creation.
#include <optional>
#include <string>

#include "engine/engine.h"

namespace app {

// Why the program cannot run at all: no drive of the drive table holds the program folder, so that none of
// its files would be found. A line for the standard error stream (UTF-8) naming the folder; nothing when
// a drive holds it.
std::optional<std::string> program_folder_problem();

// A program folder that cannot be written is named on the standard error stream at once, and the text for
// a box is returned (nothing when the folder can be written): the program plays, but keeps nothing that it
// changes. The box is shown once the music plays, since a box before the start would hold the music back
// in an empty shop until somebody clicks.
std::optional<std::string> unwritable_program_folder_notice();

// Settings normalised (written by the primary copy), the current list (a primary copy fills an empty one
// with the three default tunes and saves it), the play queue, the recent songs and the sound settings
// with the saved volume, into the engine; then the program registered in the updater list (written by
// every copy).
void load_program_lists(engine::Engine& engine);

// The engine's part of the main window's creation: the state reset, one housekeeping tick and, in the
// primary copy, the restart program "Krugovik.exe" started when present, the queue prepared and, with
// CheckBox2 on, the updater started in the background when it carries the publisher's signature.
void start_engine(engine::Engine& engine);

}  // namespace app
