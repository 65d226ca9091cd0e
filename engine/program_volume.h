#pragma once
// The program volume: restored at start, changed by hand (the mouse wheel over the mini window, the
// desktop's media controls, the sound dialog) and by the volume schedule at the housekeeping tick. While
// the program is locked, nobody raises it above the ceiling.
#include "engine/engine.h"

namespace engine {

// Start-up: the sound settings and the volume schedule are read and the player gets the saved volume.
void restore_sound(Engine& engine);

// The housekeeping tick of the primary copy: the sound settings file again when someone changed it
// (unless the program is locked, as for the settings file), then the schedule's step when a new one began.
void follow_sound(Engine& engine);

// A volume (percent) asked for by hand. While the program is locked, a raise above the ceiling goes only as
// far as the ceiling, and not at all when the volume already stands there or above; a lowering is always
// taken. The volume in force is saved and given to the player; returned.
int request_volume(Engine& engine, int percent);

// The mouse wheel: 5 % a notch up (positive) or down, shown in hint flag 1 for 2 s.
void step_volume(Engine& engine, int notches);

// The playback tick, after its own messages: hint flag 1 keeps the volume notice while it lasts, and is
// hidden when it ends.
void keep_volume_notice(Engine& engine);

// The sound dialog's OK (only open while the program is not locked): the settings that the dialog changed
// from those it showed are taken, saved and given to the player; the others stay as they are now (the
// schedule or the wheel may have moved the volume while the dialog was open).
void change_sound_settings(Engine& engine, const SoundSettings& shown, const SoundSettings& chosen);

}  // namespace engine
