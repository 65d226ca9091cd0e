#pragma once
// What follows a folder scan in the song-list window, on its two timers: the copying phase carries the
// flags and durations of songs that the old version of the list file held into the scanned records and
// saves the list file; the new-song phase keeps the songs the old version lacked and saves them as the
// list "Новые yyyy.mm.dd hh.nn.ss.txt" in the program folder. Each tick does a slice of work, so that the
// window answers and the music plays on while a hundred thousand songs are matched.
#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "korvint/text_list.h"
#include "songlists/progress_pace.h"
#include "songlists/rotating_search.h"

namespace songlists {

class ListBuild {
public:
    enum class Phase { idle, copying, new_songs };

    // `slice` is the work of one tick at most; the percent text is shown when a tick ends before its phase.
    explicit ListBuild(std::chrono::milliseconds slice = std::chrono::milliseconds(100));
    // The search of a running phase holds on to this object's lists.
    ListBuild(const ListBuild&) = delete;
    ListBuild& operator=(const ListBuild&) = delete;

    // Asks the question and tells whether the answer was "Да".
    using Confirm = std::function<bool(const std::string& question)>;

    // Starts the copying phase over the scanned records: loads the old list from the target path (empty
    // when the file is absent). A build already under way is given up. A target that is there but cannot be
    // read is not built over, which would lose its flags and durations: false, and the status says so. A
    // scan that holds fewer than half of the old list's songs (a folder typed wrong, one below the one the
    // list was built from, a drive not mounted) replaces the list only when `confirm` says yes; without an
    // answer, or with "Нет", false and the list stays as it is.
    bool start(korvint::TextList scanned, const std::string& target_path, bool copy_old_values, bool keep_new_songs,
               const Confirm& confirm = nullptr);
    // One timer tick of the running phase. The copying phase ends by saving the target list, the new-song
    // phase by saving the new songs when there are any and the old list was not empty. The phase after it.
    Phase tick();
    Phase phase() const { return phase_; }
    // The status bar's panel 0 ("Синхронизация...", "Поиск новых песен...") and panel 1 (the number of
    // scanned songs, then the percent text of the running phase); they stay as they are when the build ends.
    const std::string& status(int panel) const { return status_[panel == 0 ? 0 : 1]; }

private:
    void copy_slice(const ProgressPace& slice);
    void copy_old_values(size_t position);
    void finish_copying();
    void new_song_slice(const ProgressPace& slice);
    void finish_new_songs();
    void show_percent(size_t position, size_t count);

    std::chrono::milliseconds slice_;
    Phase phase_ = Phase::idle;
    korvint::TextList working_;
    korvint::TextList old_;
    std::string target_path_;
    bool copy_old_values_ = true;
    bool keep_new_songs_ = true;
    size_t position_ = 0;
    std::optional<RotatingSearch> search_;  // in the old list while copying, in the working list after
    std::array<std::string, 2> status_;
};

// Edit2, the list file's name: it must hold "Список", "песен" and ".txt" (letter case counts) for the window
// to offer the list; a name without one of them is reset to "Список песен.txt" with the caret after its
// 12th character, before ".txt". `caret` counts only after a reset.
struct ListNameCheck {
    std::string text;
    bool reset = false;
    int caret = 0;
};
ListNameCheck check_list_name(const std::string& edit2_text);

}  // namespace songlists
