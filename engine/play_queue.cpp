#include "engine/play_queue.h"

#include <algorithm>

#include "korvint/error_log.h"
#include "korvint/random.h"
#include "korvint/single_instance.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"
#include "songlists/song_record.h"

namespace engine {
namespace {

constexpr int free_slot = -1;
constexpr size_t head_songs = 3;

// Indexes in the current list of the first three known songs of the queue; unknown lines before them
// are deleted.
std::vector<int> checked_head(Engine& engine) {
    std::vector<int> slots(head_songs, free_slot);
    korvint::TextList& queue = engine.lists.queue.lines;
    size_t found = 0;
    size_t line = 0;
    while (found < head_songs && line < queue.size()) {
        const int index = engine.lists.find_current(queue[line]);
        if (index < 0) {
            queue.erase(queue.begin() + static_cast<long>(line));
        } else {
            slots[found++] = index;
            ++line;
        }
    }
    return slots;
}

// The indexes of the current list's lines that are songs: a blank line or other junk in a hand-edited
// list is never queued. An over-long line is logged, once an hour at most.
std::vector<int> song_indexes(const ListFile& current) {
    std::vector<int> songs;
    songs.reserve(current.lines.size());
    for (size_t i = 0; i < current.lines.size(); ++i) {
        if (songlists::is_song_record(current.lines[i])) {
            songs.push_back(static_cast<int>(i));
        } else if (current.lines[i].size() > songlists::longest_song_record) {
            korvint::log_error_hourly(current.path + "\n" + std::to_string(i),
                                      platform::cp1251("Слишком длинная строка в списке песен (не песня): ") +
                                          current.path + platform::cp1251(", строка ") + std::to_string(i + 1));
        }
    }
    return songs;
}

void write_back(Engine& engine, const std::vector<int>& slots) {
    korvint::TextList& queue = engine.lists.queue.lines;
    for (size_t line = 0; line < slots.size(); ++line) {
        if (slots[line] == free_slot) continue;
        const std::string path = songlists::song_path(engine.lists.current.lines[static_cast<size_t>(slots[line])]);
        if (line < queue.size()) {
            queue[line] = path;
        } else {
            queue.push_back(path);
        }
    }
}

// The place of record `index` among the songs (ascending record indexes); -1 when it is none of them.
int place_of(const std::vector<int>& songs, int index) {
    const auto found = std::lower_bound(songs.begin(), songs.end(), index);
    return found != songs.end() && *found == index ? static_cast<int>(found - songs.begin()) : -1;
}

// A place among `count` songs drawn uniformly from all but `before` (-1: none), while another is there.
int draw_other_than(int count, int before) {
    if (before < 0 || count < 2) return korvint::random_below(count);
    const int drawn = korvint::random_below(count - 1);
    return drawn >= before ? drawn + 1 : drawn;
}

// Songs are drawn with repeats, but never the song just before: a shop hears no song twice in a row. On
// an empty queue the song before is the one that finished last.
void fill_randomly(Engine& engine, const std::vector<int>& songs) {
    const int count = static_cast<int>(songs.size());
    korvint::TextList& queue = engine.lists.queue.lines;
    const korvint::TextList& recent = engine.lists.recent.lines;
    const std::string before = !queue.empty() ? queue.back() : recent.empty() ? std::string() : recent.front();
    int place = before.empty() ? -1 : place_of(songs, engine.lists.find_current(before));
    while (static_cast<int>(queue.size()) < engine.options.song_count) {
        place = draw_other_than(count, place);
        const int index = songs[static_cast<size_t>(place)];
        queue.push_back(songlists::song_path(engine.lists.current.lines[static_cast<size_t>(index)]));
    }
}

// The song after record `index`, from the start again after the last one; lines that are no song are
// passed over.
int next_song(const korvint::TextList& current, int index) {
    const int count = static_cast<int>(current.size());
    for (int step = 1; step <= count; ++step) {
        const int next = (index + step) % count;
        if (songlists::is_song_record(current[static_cast<size_t>(next)])) return next;
    }
    return index;
}

void fill_in_list_order(Engine& engine, std::vector<int> slots) {
    slots.resize(static_cast<size_t>(engine.options.song_count), free_slot);
    for (size_t k = 1; k < slots.size(); ++k) slots[k] = next_song(engine.lists.current.lines, slots[k - 1]);
    write_back(engine, slots);
}

// The songs at the head stay; every other song of the list follows once, each put into a random free
// place (the next free one when the drawn place is taken).
void shuffle_list(Engine& engine, const std::vector<int>& songs, std::vector<int> slots) {
    const int count = static_cast<int>(songs.size());
    std::vector<bool> placed(engine.lists.current.lines.size(), false);
    slots.resize(static_cast<size_t>(count), free_slot);
    for (int& slot : slots) {
        if (slot == free_slot) continue;
        if (placed[static_cast<size_t>(slot)]) {
            slot = free_slot;
        } else {
            placed[static_cast<size_t>(slot)] = true;
        }
    }
    for (const int song : songs) {
        if (placed[static_cast<size_t>(song)]) continue;
        int place = korvint::random_below(count);
        while (slots[static_cast<size_t>(place)] != free_slot) place = (place + 1) % count;
        slots[static_cast<size_t>(place)] = song;
    }
    if (count == 1) slots = {songs[0], songs[0]};
    write_back(engine, slots);
}

}  // namespace

void prepare_queue(Engine& engine) {
    if (!korvint::primary_copy) return;
    // The head keeps only songs of the list as its file holds it now: a song just added by the song-list
    // window and played at once is no unknown song.
    engine.lists.follow_current_file();
    std::vector<int> slots = checked_head(engine);
    const int first = first_song(engine.lists.current.lines);
    if (first < 0) return;
    if (slots[0] == free_slot) slots[0] = first;
    // The list's songs are gathered only when the mode draws from all of them.
    const bool short_of_songs = static_cast<int>(engine.lists.queue.lines.size()) < engine.options.song_count;
    switch (engine.options.mode) {
    case PlayMode::random:
        if (short_of_songs) fill_randomly(engine, song_indexes(engine.lists.current));
        break;
    case PlayMode::list_order: fill_in_list_order(engine, slots); break;
    case PlayMode::shuffle:
        if (slots[1] == free_slot || slots[2] == free_slot) shuffle_list(engine, song_indexes(engine.lists.current), slots);
        break;
    case PlayMode::none: break;
    }
    korvint::save_list(engine.lists.queue.lines, engine.lists.queue.path);
}

int first_song(const korvint::TextList& current) {
    for (size_t i = 0; i < current.size(); ++i) {
        if (songlists::is_song_record(current[i])) return static_cast<int>(i);
    }
    return -1;
}

void rebuild_queue_for_new_mode(Engine& engine) {
    korvint::TextList& queue = engine.lists.queue.lines;
    if (queue.size() > 2) queue.resize(2);
    prepare_queue(engine);
}

}  // namespace engine
