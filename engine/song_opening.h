#pragma once
// Opening the song at the head of the play queue.
#include <string>

#include "engine/engine.h"

namespace engine {

// Opens the queue's first song in the playback player and starts it when the schedule, a command of the
// user or a running calibration allows. Checks the song against the current list (known, allowed,
// present), resumes the saved position, keeps the presence flag and the failure count. Primary copy
// only; true when a song was opened.
bool player(Engine& engine);

// How a song of the queue stands: it may be played when the current list knows it, allows it, and its file
// is there.
enum class SongCheck { playable, not_in_list, forbidden, missing };

struct CheckedSong {
    SongCheck check = SongCheck::not_in_list;
    int index = -1;        // in the current list; -1 when it is not there
    std::string resolved;  // the file the player opens for it, once it is known to be in the list
};

// Checks a song of the queue against the current list as it is in memory and against its file.
CheckedSong check_song(Engine& engine, const std::string& song);

// The gain in decibels that brings the song (a stored path) to the wanted loudness.
double song_gain(const Engine& engine, const std::string& song);

// A song the current list knows and allows.
bool allowed_in_list(Engine& engine, const std::string& song);

// The song prepared to follow the one that ended without a gap sounds now, and the queue has moved on to
// it: it becomes the queue head's open song as an opened one does. When it is not the head (the queue file
// changed meanwhile) or may not play now (work hours ended), it is left, and the head is opened as usual.
// True when a song plays or stands open.
bool take_prepared_song(Engine& engine);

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
