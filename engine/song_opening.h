#pragma once
// Opening the song at the head of the play queue.
#include "engine/engine.h"

namespace engine {

// Opens the queue's first song in the playback player and starts it when the schedule, a command of the
// user or a running calibration allows. Checks the song against the current list (known, allowed,
// present), resumes the saved position, keeps the presence flag and the failure count. Primary copy
// only; true when a song was opened.
bool player(Engine& engine);

// Whether a Play may happen now: inside work hours, after a command of the user, or during a load-time
// calibration.
bool may_play(const Engine& engine);

// Starts the opened song when the player state asks for play and the schedule, a command of the user or
// a running calibration allows it; the short-song deadline starts then.
void start_opened_song(Engine& engine);

// The key under which a song file's failures are logged once an hour: the player and the timetable meet
// the same file, and it is logged once for both.
std::string failure_key(const std::string& file);

// Ends a load-time calibration: lifts the lock and writes the average load time ("Загрузка=") to the
// settings file and its backup copy.
void end_calibration(Engine& engine);

}  // namespace engine
