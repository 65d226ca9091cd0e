#include "engine/play_queue.h"

#include <algorithm>

#include "korvint/random.h"
#include "korvint/single_instance.h"
#include "korvint/text_store.h"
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
        const int index = songlists::find_song(engine.lists.current.lines, queue[line]);
        if (index < 0) {
            queue.erase(queue.begin() + static_cast<long>(line));
        } else {
            slots[found++] = index;
            ++line;
        }
    }
    return slots;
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

void fill_randomly(Engine& engine) {
    const int count = static_cast<int>(engine.lists.current.lines.size());
    korvint::TextList& queue = engine.lists.queue.lines;
    while (static_cast<int>(queue.size()) < engine.options.song_count) {
        queue.push_back(songlists::song_path(engine.lists.current.lines[static_cast<size_t>(korvint::random_below(count))]));
    }
}

void fill_in_list_order(Engine& engine, std::vector<int> slots) {
    const int count = static_cast<int>(engine.lists.current.lines.size());
    slots.resize(static_cast<size_t>(std::max(engine.options.song_count, 0)), free_slot);
    for (size_t k = 1; k < slots.size(); ++k) slots[k] = (slots[k - 1] + 1) % count;
    write_back(engine, slots);
}

// The songs at the head stay; every other song of the list follows once, each put into a random free
// place (the next free one when the drawn place is taken).
void shuffle_list(Engine& engine, std::vector<int> slots) {
    const int count = static_cast<int>(engine.lists.current.lines.size());
    slots.resize(static_cast<size_t>(count), free_slot);
    for (size_t i = 1; i < slots.size(); ++i) {
        if (std::find(slots.begin(), slots.begin() + static_cast<long>(i), slots[i]) != slots.begin() + static_cast<long>(i)) {
            slots[i] = free_slot;
        }
    }
    for (int k = 0; k < count; ++k) {
        if (std::find(slots.begin(), slots.end(), k) != slots.end()) continue;
        int place = korvint::random_below(count);
        while (slots[static_cast<size_t>(place)] != free_slot) place = (place + 1) % count;
        slots[static_cast<size_t>(place)] = k;
    }
    if (count == 1) slots = {0, 0};
    write_back(engine, slots);
}

}  // namespace

void prepare_queue(Engine& engine) {
    if (!korvint::primary_copy) return;
    std::vector<int> slots = checked_head(engine);
    if (engine.lists.current.lines.empty()) return;
    if (slots[0] == free_slot) slots[0] = 0;
    switch (engine.options.mode) {
    case PlayMode::random: fill_randomly(engine); break;
    case PlayMode::list_order: fill_in_list_order(engine, slots); break;
    case PlayMode::shuffle:
        if (slots[1] == free_slot || slots[2] == free_slot) shuffle_list(engine, slots);
        break;
    case PlayMode::none: break;
    }
    korvint::save_list(engine.lists.queue.lines, engine.lists.queue.path);
}

void rebuild_queue_for_new_mode(Engine& engine) {
    korvint::TextList& queue = engine.lists.queue.lines;
    if (queue.size() > 2) queue.resize(2);
    prepare_queue(engine);
}

}  // namespace engine
