#pragma once
// The timetable: when each of the next N songs of the play queue will start. Built one song per 10 ms
// tick, because a song without a stored duration is opened in the measuring player to read it.
#include "engine/engine.h"

namespace engine {

// Starts building: clears the timetable, puts the heading and starts the timetable tick (primary copy).
void restart_timetable(Engine& engine);

// One slice of the building: one song of the queue (and any unknown lines before it).
void timetable_tick(Engine& engine);

// A click on the timetable: while it is being built, asks whether to stop, and stops on "Да".
void cancel_timetable(Engine& engine);

}  // namespace engine
