#pragma once
// The play report that royalty returns ask for: every song that really sounded (a second at least) is
// appended, when it ends or is left, to the month's file "Отчет о воспроизведении yyyy.mm.csv" in the
// program folder, with the tags its file carries and how it ended.
#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace engine {

enum class SongEnd { to_the_end, skipped, failed, closing };

// A song was opened (primary copy): it is followed from its present position on.
void follow_new_song(Engine& engine, const std::string& stored_path);

// A look at the followed song's position, adding what sounded since the last look (a seek is no sound).
// True when the song has just begun to sound.
bool watch_sounding(Engine& engine, std::int64_t position);

// The user moved on from the playing song: it ends as skipped.
void note_song_left(Engine& engine);

// How the followed song ends when its position reached its length.
SongEnd end_of_played_song(const Engine& engine);

// The followed song ends: its line is appended to its month's report when it sounded a second or more.
void report_song_end(Engine& engine, SongEnd how);

// The player has just moved on from the followed song to the next one, which sounds now (at the followed
// song's end, or where a crossfade begins): the followed song ends to the end. It is not looked at again;
// what it sounded since the last look counts up to this moment, and no further than its end.
void report_song_given_way(Engine& engine);

// The program is closing: the open song ends as interrupted.
void report_song_at_closing(Engine& engine);

// The report file of the month that holds the moment (a drive path in the program folder).
std::string play_report_path(platform::DateTime moment);

// The fields of a report line that the work report reads,
constexpr size_t report_date_field = 0;
constexpr size_t report_start_field = 1;
constexpr size_t report_seconds_field = 3;
// and those that name the song in the chain's summary.
constexpr size_t report_file_field = 4;
constexpr size_t report_title_field = 6;
constexpr size_t report_artist_field = 7;
constexpr size_t report_isrc_field = 8;

}  // namespace engine
