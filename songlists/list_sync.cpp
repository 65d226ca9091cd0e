#include "songlists/list_sync.h"

#include <algorithm>
#include <filesystem>

#include "korvint/paths.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"
#include "songlists/progress_pace.h"
#include "songlists/rotating_search.h"
#include "songlists/song_record.h"

namespace songlists {
namespace {

using platform::cp1251;

bool is_link(const std::string& path) {
    const auto native = korvint::native_path_of(path);
    std::error_code error;
    return native && std::filesystem::is_symlink(*native, error);
}

bool meaning_repeats(const SyncChoices& choices) {
    const auto& m = choices.meanings;
    return (m[0] != no_data && (m[0] == m[1] || m[0] == m[2])) || (m[1] != no_data && m[1] == m[2]);
}

// The target record with what the choices take from the source record of the same song.
void carry(std::string& target, const SongParts& target_parts, std::string_view source, const SyncChoices& choices) {
    const SongParts from = song_parts(source);
    SongChange change;
    for (int k = 0; k < 3; ++k) {
        const int meaning = choices.meanings[static_cast<size_t>(k)];
        const std::string flag = song_flag(from, k + 1);
        if (meaning == permission) change.flag1 = flag;
        if (meaning == presence) change.flag2 = flag;
        // std::string compares its characters as unsigned codes: "+" < "1" < "6" < the Cyrillic letters.
        if (meaning == rating) change.flag3 = std::max(change.flag3.value_or(song_flag(target_parts, 3)), flag);
    }
    if (choices.size) change.size = song_size(from);
    if (choices.duration) change.duration = song_duration(from);
    rewrite_song(target, target_parts, change);
}

}  // namespace

std::string sync_refusal(const std::string& source_path, const SyncChoices& choices) {
    if (source_path.empty()) return cp1251("Выберите файл для синхронизации!");
    const bool no_meaning = std::all_of(choices.meanings.begin(), choices.meanings.end(), [](int m) { return m == no_data; });
    if (no_meaning && !choices.size && !choices.duration) return cp1251("Выберите хотя бы один параметр для синхронизации!");
    if (meaning_repeats(choices)) return cp1251("Каждый символ должен имееть свое обозначение!");
    return {};
}

void synchronize_record(std::string& target, std::string_view source, const SyncChoices& choices) {
    carry(target, song_parts(target), source, choices);
}

std::int64_t synchronize_records(korvint::TextList& target, const std::vector<std::string_view>& source,
                                 const SyncChoices& choices, const std::function<void(int, int)>& progress,
                                 std::chrono::milliseconds progress_interval) {
    RotatingSearch search(source, RotatingSearch::Resume::after_match, RotatingSearch::Letters::any_case);
    ProgressPace pace(progress_interval);
    const int count = static_cast<int>(target.size());
    for (int i = 0; i < count; ++i) {
        if (progress && pace.due()) {
            progress(i, count);
            pace.restart();
        }
        std::string& record = target[static_cast<size_t>(i)];
        const SongParts parts = song_parts(record);
        const int found = is_song_record(record, parts) ? search.find(parts.path) : -1;
        if (found >= 0) carry(record, parts, source[static_cast<size_t>(found)], choices);
    }
    return search.comparisons();
}

SyncRun synchronize_lists(const std::string& target_path, const std::string& source_path, const SyncChoices& choices,
                          const std::function<void(int, int)>& progress, std::chrono::milliseconds progress_interval) {
    const std::string name = korvint::file_name_of(target_path);
    const std::string unwritable = cp1251("Невозможно записать файл: ") + name;
    // A list kept as a link to a file elsewhere: the save would replace that file, and replacing the link
    // would cut it off from the file somebody linked it to. Nothing is written.
    if (is_link(target_path)) {
        korvint::log_unwritable(target_path);
        return {unwritable};
    }
    korvint::TextList target;
    // Saving what could not be read would wipe the file.
    if (!korvint::load_list_for_change(target, target_path)) return {cp1251("Невозможно прочитать файл: ") + name};
    // The source is only read: its lines stay views into its text.
    const std::string source_text = korvint::load_list_text(source_path);
    const std::int64_t comparisons =
        synchronize_records(target, korvint::split_line_views(source_text), choices, progress, progress_interval);
    const bool saved = korvint::save_list(target, target_path);
    return {saved ? cp1251("Готово!") : unwritable, comparisons};
}

}  // namespace songlists
