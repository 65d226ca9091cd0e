/*
 * Turns the records of a finished folder scan into a saved song list, step by step over timer
 * ticks. A start loads the old list and may ask before replacing it; the ticks then carry old
 * flags and durations into the scanned records, save them, and strike out the songs the old list
 * knew, so that the rest can be saved apart. The two lists, the position and the search pass from
 * phase to phase, and the search has to be dropped before the list it reads is changed.
 */
#include "songlists/list_build.h"

#include <QDateTime>

#include <string_view>
#include <unordered_set>
#include <utility>

#include "korvint/conversions.h"
#include "korvint/paths.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "songlists/song_record.h"

namespace songlists {
namespace {

using platform::cp1251;

// Named by the moment the list is written: "Новые 2024.03.05 14.07.09.txt" in the program folder.
std::string new_songs_path() {
    // song_list_files offers these lists by matching four digits and then pairs, parted by dots
    // and one space, so a change of this format needs its pattern changed too.
    const QString moment = platform::from_date_time(platform::now()).toString("yyyy.MM.dd hh.mm.ss");
    return korvint::exe_folder() + cp1251("\\Новые ") + moment.toStdString() + ".txt";
}

// The question to ask when the scanned records hold fewer than half of the old list's songs (paths compared
// exactly, as the copying does), so that a folder typed wrong, one below the list's own or a drive not
// mounted never silently takes the place of the list; empty otherwise.
std::string shrink_question(const korvint::TextList& scanned, const korvint::TextList& old) {
    // The set is meant to hold views into the scanned records, which stay unchanged while it is in
    // use.
    std::unordered_set<std::string_view> scanned_paths;
    for (const std::string& record : scanned) scanned_paths.insert(song_path_view(record));
    size_t old_count = 0;
    size_t kept = 0;
    for (const std::string& line : old) {
        if (!is_song_record(line)) continue;
        ++old_count;
        if (scanned_paths.contains(song_path_view(line))) ++kept;
    }
    // With 10 old songs, 5 kept gives 10 >= 10 and no question, while 4 kept gives 8 and asks. An
    // old list without songs gives 0 >= 0, so a first build asks nothing.
    if (kept * 2 >= old_count) return {};
    return korvint::fill_template(
        cp1251("Песен в прежнем списке: %d, из них останется: %d. Песен в новом списке: %d. Заменить прежний список?"),
        {std::to_string(old_count), std::to_string(kept), std::to_string(scanned.size())});
}

}  // namespace

ListBuild::ListBuild(std::chrono::milliseconds slice) : slice_(slice) {}

bool ListBuild::start(korvint::TextList scanned, const std::string& target_path, bool copy_old_values,
                      bool keep_new_songs, const Confirm& confirm) {
    // The question lets the window run its timers: the build given up must not tick meanwhile.
    phase_ = Phase::idle;
    // Dropped before the lists below are replaced, since it still refers to those of the build
    // given up.
    search_.reset();
    working_ = std::move(scanned);
    target_path_ = target_path;
    copy_old_values_ = copy_old_values;
    keep_new_songs_ = keep_new_songs;
    position_ = 0;
    status_[1] = std::to_string(working_.size());
    if (!korvint::load_list_for_change(old_, target_path_)) {
        working_.clear();
        phase_ = Phase::idle;
        status_[0] = cp1251("Невозможно прочитать файл: ") + korvint::file_name_of(target_path_);
        return false;
    }
    if (const std::string question = shrink_question(working_, old_); !question.empty()) {
        if (!confirm || !confirm(question)) {
            working_.clear();
            old_.clear();
            status_[0] = cp1251("Список песен не изменен.");
            return false;
        }
    }
    // Without a search the first tick goes straight to finish_copying, which saves the scanned
    // records as they are.
    if (copy_old_values_ && !old_.empty()) search_.emplace(old_);
    status_[0] = cp1251("Синхронизация...");
    phase_ = Phase::copying;
    return true;
}

ListBuild::Phase ListBuild::tick() {
    const ProgressPace slice(slice_);
    if (phase_ == Phase::copying) copy_slice(slice);
    else if (phase_ == Phase::new_songs) new_song_slice(slice);
    return phase_;
}

void ListBuild::copy_slice(const ProgressPace& slice) {
    while (search_ && position_ < working_.size()) {
        copy_old_values(position_++);
        // The clock is read after a song is done, so each tick moves on by at least one song,
        // however short the slice. position_ already points at the next song, where the following
        // tick resumes.
        if (slice.due()) return show_percent(position_, working_.size());
    }
    finish_copying();
}

// The old record's flags and duration with the size the file has now.
void ListBuild::copy_old_values(size_t position) {
    std::string& record = working_[position];
    const int found = search_->find(song_path_view(record));
    if (found < 0) return;
    SongFields fields = split_song(old_[static_cast<size_t>(found)]);
    // Read before the record is overwritten below; the old record's size may be out of date. A
    // record without a match has already been left in its short scanned form.
    fields.size = song_size(record);
    record = format_song(fields);
}

void ListBuild::finish_copying() {
    korvint::save_list(working_, target_path_);
    search_.reset();
    // Built only now, because the copying rewrote the records of working_; from here on they must
    // stay as they are until the last find.
    if (keep_new_songs_ && !old_.empty()) search_.emplace(working_);
    position_ = 0;
    status_[0] = cp1251("Поиск новых песен...");
    phase_ = Phase::new_songs;
}

void ListBuild::new_song_slice(const ProgressPace& slice) {
    while (search_ && position_ < old_.size()) {
        const int found = search_->find(song_path_view(old_[position_++]));
        // Marks the scanned song as known. With a, b and c scanned and a and c in the old list, b
        // alone stays unmarked and is the new song.
        if (found >= 0) search_->drop(found);
        if (slice.due()) return show_percent(position_, old_.size());
    }
    finish_new_songs();
}

void ListBuild::finish_new_songs() {
    if (search_) {
        korvint::TextList new_songs;
        for (size_t i = 0; i < working_.size(); ++i) {
            // Moving a record out spoils the text the search was built over, so from here it may
            // be asked for its marks by index but for no further path.
            if (!search_->dropped(static_cast<int>(i))) new_songs.push_back(std::move(working_[i]));
        }
        if (!new_songs.empty()) korvint::save_list(new_songs, new_songs_path());
    }
    search_.reset();
    working_.clear();
    old_.clear();
    phase_ = Phase::idle;
}

void ListBuild::show_percent(size_t position, size_t count) {
    status_[1] = korvint::percent_of(5, static_cast<double>(position), static_cast<double>(count));
}

ListNameCheck check_list_name(const std::string& edit2_text) {
    static const std::string list = cp1251("Список");
    static const std::string songs = cp1251("песен");
    // The three pieces may stand anywhere and in any order; a name that holds them is returned
    // exactly as typed.
    if (korvint::contains(edit2_text, list) && korvint::contains(edit2_text, songs) &&
        korvint::contains(edit2_text, ".txt")) {
        return {edit2_text};
    }
    return {cp1251("Список песен.txt"), true, 12};
}

}  // namespace songlists
