#include "engine/failed_songs.h"

#include <limits>

#include "engine/song_opening.h"
#include "korvint/paths.h"
#include "korvint/text_store.h"
#include "songlists/song_record.h"

namespace engine {
namespace {

constexpr double seconds_a_day = 86400;
constexpr double failure_remembered_days = 3600 / seconds_a_day;

// How far a search goes. A tick that searches holds the music: after failures in a row it stays short.
struct Bounds {
    bool whole_list = false;  // after the queue, the current list's songs in list order
    bool skip_failed_lately = false;
    int most_tries = std::numeric_limits<int>::max();
    double most_seconds = std::numeric_limits<double>::infinity();
};

constexpr Bounds after_failures{true, true, 20, 2};

// Only failures within the hour are kept.
void forget_old_failures(Engine& engine, platform::DateTime now) {
    std::erase_if(engine.state.failed_songs,
                  [now](const auto& failed) { return now - failed.second >= failure_remembered_days; });
}

bool failed_lately(const Engine& engine, const std::string& song) {
    return engine.state.failed_songs.contains(failure_key(song));
}

// Whether the song opens in the player. A song that does not is remembered as failed; nothing else
// changes for it: no queue line, no presence flag, no counter.
bool song_opens(Engine& engine, const std::string& song) {
    const std::string resolved = korvint::locate_file(song);
    if (korvint::file_present(resolved)) {
        engine.player.SetFileName(resolved);
        try {
            engine.player.Open();
            return true;
        } catch (...) {
            engine.player.SetFileName("");
        }
    }
    note_failed_song(engine, song);
    return false;
}

// The queue's songs, then (for a search of the whole list) the current list's.
korvint::TextList songs_to_search(const Engine& engine, bool whole_list) {
    korvint::TextList songs = engine.lists.queue.lines;
    if (!whole_list) return songs;
    for (const std::string& record : engine.lists.current.lines) {
        if (songlists::is_song_record(record)) songs.push_back(songlists::song_path(record));
    }
    return songs;
}

// Makes the song found at `place` of the searched songs the queue's head and plays it.
bool play_found_song(Engine& engine, const korvint::TextList& songs, size_t place) {
    ListFile& queue = engine.lists.queue;
    if (place < queue.lines.size()) {
        queue.lines.erase(queue.lines.begin(), queue.lines.begin() + static_cast<std::ptrdiff_t>(place));
    } else {
        queue.lines = {songs[place]};
    }
    korvint::save_list(queue.lines, queue.path);
    engine.state.failures = 0;
    return player(engine);
}

AnotherSong play_first_song_that_opens(Engine& engine, const Bounds& bounds) {
    ListFile& queue = engine.lists.queue;
    korvint::reload_list(queue.lines, queue.path);
    engine.lists.follow_current_file();
    const platform::DateTime started = platform::now();
    forget_old_failures(engine, started);
    const korvint::TextList songs = songs_to_search(engine, bounds.whole_list);
    AnotherSong search;
    for (size_t i = 0; i < songs.size(); ++i) {
        if (bounds.skip_failed_lately && failed_lately(engine, songs[i])) continue;
        if (!allowed_in_list(engine, songs[i])) continue;
        if (search.tries >= bounds.most_tries || platform::now() - started >= bounds.most_seconds / seconds_a_day) break;
        if (song_opens(engine, songs[i])) {
            search.played = play_found_song(engine, songs, i);
            break;
        }
        ++search.tries;
    }
    return search;
}

}  // namespace

void note_failed_song(Engine& engine, const std::string& song) {
    if (!song.empty()) engine.state.failed_songs[failure_key(song)] = platform::now();
}

AnotherSong play_another_song(Engine& engine) { return play_first_song_that_opens(engine, after_failures); }

bool play_first_queue_song_that_opens(Engine& engine) { return play_first_song_that_opens(engine, Bounds{}).played; }

}  // namespace engine
