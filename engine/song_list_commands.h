#pragma once
// What the song-list window asks of the engine: another current list, a found song played at once or
// put next in the queue, and the durations of the queued songs measured again.
#include <string>

#include "engine/engine.h"

namespace engine {

// Makes a list file the current list: a bare file name is one in the program folder. Choosing the list
// that is current already changes nothing. Otherwise the setting names the file (unless CD mode is on),
// the position is reset, the play queue is emptied and saved, hint flag 1 tells the choice, and a "Next"
// with a housekeeping tick brings the first song of the new list.
void set_current_list(Engine& engine, const std::string& name);

// Ends CD mode, deleting the CD's list and play queue, and makes the file the current list. True when CD
// mode was on, so that the window puts its CD button back.
bool open_current_list(Engine& engine, const std::string& name);

// CD listening: the disc's songs become the current list in CD mode, with a play queue of their own. The
// song now playing is put twice at the head of the normal queue, so that when CD mode ends the song end
// drops one and plays it again from its start.
void start_cd_listening(Engine& engine, const korvint::TextList& disc_songs);
// The list that the setting names is the current list again; the CD's files are deleted.
void end_cd_listening(Engine& engine);

// The song at once: it goes to the head of the play queue with the last finished song before it, which
// the "Next" given here moves back to the recent-songs list; the interrupted song stays next.
void play_song_now(Engine& engine, const std::string& path);

// The song right after the one now playing.
void queue_song_next(Engine& engine, const std::string& path);

// Appends the chosen file (a drive path) to the current list as "?" path ":>" size and saves the list;
// a song the list holds already, in any letter case, is refused with a notice.
void add_new_song(Engine& engine, const std::string& chosen);

// The timetable measures every queued song again and writes the durations into the current list.
void recompute_all_durations(Engine& engine);

}  // namespace engine
