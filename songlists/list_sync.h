#pragma once
// Synchronization of song lists: the flags, sizes and durations of the songs of another list file (the
// source) carried into a list file (the target). The user says what each of the source's three flag
// characters means, so that a list of another computer or of another program version, whose flags stand
// elsewhere, can be taken over too.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "korvint/text_list.h"

namespace songlists {

// What a flag character of the source means; the values are the items of the window's radio groups.
enum FlagMeaning : int { no_data = 0, permission = 1, presence = 2, rating = 3 };

struct SyncChoices {
    std::array<int, 3> meanings{no_data, no_data, no_data};  // of the source's 1st, 2nd and 3rd flag
    bool size = false;                                       // CheckBox1 "Синхронизировать размер файла"
    bool duration = false;                                   // CheckBox2 "Синхронизировать длительность песни"
};

// The notice that refuses a run (no source file named, nothing to carry, two characters with one meaning);
// empty when the run may start.
std::string sync_refusal(const std::string& source_path, const SyncChoices& choices);

// Rewrites a target record in full form with what the choices take from the source record of the same
// song. A rating is carried only when it is higher in character-code order, so that "+" (unrated) gives
// way to any digit and a higher rating wins in either direction. Only the numbers a choice takes are read
// from the source, so that a damaged number the run does not need shows no conversion message.
void synchronize_record(std::string& target, std::string_view source, const SyncChoices& choices);

// Rewrites every target record whose song the source records hold (paths compared with letter case
// ignored) as synchronize_record does, and returns the path comparisons made. Lines that are no song
// record stay as they are. progress(done, count) is called at most once per `progress_interval`.
std::int64_t synchronize_records(korvint::TextList& target, const std::vector<std::string_view>& source,
                                 const SyncChoices& choices, const std::function<void(int, int)>& progress = {},
                                 std::chrono::milliseconds progress_interval = std::chrono::milliseconds(250));

struct SyncRun {
    std::string status;            // "Готово!", or why the target file was left as it was
    std::int64_t comparisons = 0;  // of a target path with a source path
};

// Loads both list files, rewrites every target record whose song the source holds (paths compared with
// letter case ignored) and saves the target. A missing source is an empty list: nothing matches and the
// target is saved with its content unchanged. A target that is there but cannot be read, or that cannot be
// written, stays as it was; so does a target that is a symbolic link, which is never written through.
// progress(done, count) is called at most once per `progress_interval`, and the window lets its event loop
// run in it.
SyncRun synchronize_lists(const std::string& target_path, const std::string& source_path, const SyncChoices& choices,
                          const std::function<void(int, int)>& progress,
                          std::chrono::milliseconds progress_interval = std::chrono::milliseconds(250));

}  // namespace songlists
