#pragma once
// The main window's options and the settings file: the housekeeping tick applies the file to them, and
// a change of an option is stored back into the file.
#include "engine/engine.h"

namespace engine {

// Writes the mini window's position, the play mode, the four check boxes and "MediaPlayer1.Position=0"
// into the settings list, and saves it with its backup copy.
void store_options(Engine& engine);

// Makes the options follow the settings list as last loaded: positions (kept inside the work area, and
// left alone while the mini window is being moved), play mode, check boxes, N and the load time. An
// option that changes acts as a click of the user once the program has started.
void apply_settings(Engine& engine);

// The user chose a play mode: the options are stored and the queue is rebuilt by the new mode.
void mode_changed(Engine& engine, PlayMode mode);
// The user switched check box `number` (1 to 4).
void check_box_changed(Engine& engine, int number, bool on);

}  // namespace engine
