#include "korvint/text_store.h"

#include <algorithm>
#include <functional>

#include "korvint/error_log.h"
#include "korvint/file_io.h"
#include "korvint/known_files.h"
#include "korvint/paths.h"
#include "platform/cp1251.h"

namespace korvint {
namespace {

std::function<void(const std::filesystem::path&, Saving)>& save_observer() {
    static std::function<void(const std::filesystem::path&, Saving)> observer;
    return observer;
}

void observe(const std::filesystem::path& file, Saving saving) {
    if (save_observer()) save_observer()(file, saving);
}

// Sends the file to the disk when the program's last save of it did not wait, and nobody replaced it since.
bool wait_for_unwaited(const std::filesystem::path& file) {
    if (!unwaited_since(file) || !file_unchanged(file)) return true;
    if (!sync_file(file)) return false;
    remember_on_disk(file);
    observe(file, Saving::durable);
    return true;
}

// `may_replace`, when given, is asked just before the new file takes the old one's place, once it is on the
// disk, and stops the save when it says no.
bool write_list(const TextList& list, const std::filesystem::path& file, Saving saving,
                const std::function<bool()>& may_replace = {}) {
    if (saving == Saving::shared) {
        // Remembered, so that the copy that wrote it need not read it back while nobody else replaced it.
        const auto identity = replace_shared_file(file, join_lines(list), file_open_attempts);
        if (identity) {
            remember_file(file, *identity, list, true);
            observe(file, saving);
        }
        return identity.has_value();
    }
    // A file that still holds exactly these lines is left alone: the settings file is saved at every tick.
    if (file_holds(file, list, true)) return saving == Saving::unwaited || wait_for_unwaited(file);
    if (saving == Saving::unwaited) {
        // A link keeps naming the file it names, as a waiting save (QSaveFile) keeps it: the file it names is
        // replaced, not the link.
        std::error_code error;
        std::filesystem::path named = file;
        if (std::filesystem::is_symlink(file, error)) named = std::filesystem::canonical(file, error);
        if (error) named = file;
        const auto identity = replace_shared_file(named, join_lines(list), file_open_attempts, AfterCrash::old_or_new,
                                                  may_replace);
        if (identity) {
            remember_unwaited_save(file, *identity, list);
            observe(file, saving);
        }
        return identity.has_value();
    }
    FileReplacement replacement(file);
    if (!replacement.open(file_open_attempts) || !replacement.write(join_lines(list))) return false;
    const auto identity = replacement.identity();
    if (may_replace && (!replacement.sync() || !may_replace())) return false;
    if (!replacement.commit()) return false;
    if (identity) remember_file(file, *identity, list, true);
    observe(file, saving);
    return true;
}

// The file's content, as Windows-1251 also when someone saved it as UTF-8, with its native path; nothing
// when it is absent or cannot be read (logged when something is there).
std::optional<std::pair<std::filesystem::path, std::string>> read_list_file(const std::string& path) {
    const auto file = present_file(path);
    auto content = file ? read_whole_file(*file, file_open_attempts) : std::nullopt;
    if (content) return std::make_pair(*file, platform::file_text_as_cp1251(std::move(*content)));
    if (entry_present(path)) log_unreadable(path);
    return std::nullopt;
}

// The first CR or LF from `start`, the text's size when there is none. Two searches for one character
// each: find_first_of would look every character up in the set of two with a call of its own, and a list
// of a hundred thousand songs has megabytes of them.
size_t line_end(std::string_view text, size_t start) {
    const size_t lf = std::min(text.find('\n', start), text.size());
    return std::min(text.substr(0, lf).find('\r', start), lf);
}

// The lines of the text in the given kind of list (of strings or of views).
template <typename Lines>
Lines lines_of(std::string_view text) {
    Lines lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = line_end(text, start);
        if (end == text.size()) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
        if (text[end] == '\r' && start < text.size() && text[start] == '\n') ++start;
    }
    return lines;
}

// A save that could not write: its lines stand for the file in memory (see remember_unsaved), and the
// failure is logged.
void note_unsaved(const std::optional<std::filesystem::path>& file, const TextList& list, const std::string& path) {
    if (file) remember_unsaved(*file, list);
    log_unwritable(path);
}

}  // namespace

void log_unreadable(const std::string& path) { log_file_failure(platform::cp1251("Невозможно прочитать файл: "), path); }

void log_unwritable(const std::string& path) { log_file_failure(platform::cp1251("Невозможно записать файл: "), path); }

TextList split_lines(std::string_view text) { return lines_of<TextList>(text); }

std::vector<std::string_view> split_line_views(std::string_view text) {
    return lines_of<std::vector<std::string_view>>(text);
}

std::string join_lines(const TextList& list) {
    std::string text;
    for (const std::string& line : list) {
        text += line;
        text += "\r\n";
    }
    return text;
}

std::string last_line(std::string_view text) {
    if (!text.empty() && text.back() == '\n') text.remove_suffix(1);
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    const size_t end = text.find_last_of("\r\n");
    return std::string(end == std::string_view::npos ? text : text.substr(end + 1));
}

bool load_list(TextList& list, const std::string& path) {
    list.clear();
    const auto read = read_list_file(path);
    if (read) list = split_lines(read->second);
    return read.has_value();
}

std::string load_list_text(const std::string& path) {
    auto read = read_list_file(path);
    return read ? std::move(read->second) : std::string();
}

bool load_list_for_change(TextList& list, const std::string& path) {
    return load_list(list, path) || !entry_present(path);
}

bool reload_list(TextList& list, const std::string& path, std::uint64_t* in_step) {
    const auto present = present_file(path);
    // A file as it was when last read or saved gives the lines remembered with it, the lines that a failed
    // save left in memory included; the lines are not even compared while the list is in step with them. A
    // long file, of which only a digest is remembered, is read again when the lines differ from it.
    const auto file = present ? present : native_path_of(path);
    if (file && file_unchanged(*file)) {
        const std::uint64_t version = remembered_version(*file);
        if ((in_step && *in_step == version) || remembered_lines(*file, list)) {
            if (in_step) *in_step = version;
            return true;
        }
    }
    // The identity is taken before the reading: a change in between makes the next reload read again.
    const auto identity = present ? identity_within_tick(*present) : std::nullopt;
    const auto read = read_list_file(path);
    if (!read) {
        if (entry_present(path)) return false;
        list.clear();
        if (in_step) *in_step = 0;
        return true;
    }
    list = split_lines(read->second);
    if (identity) {
        // A file saved as UTF-8 reads shorter than it is: its bytes are not the lines, which a save writes in
        // Windows-1251.
        const bool exact = static_cast<off_t>(read->second.size()) == identity->size && read->second == join_lines(list);
        remember_file(read->first, *identity, list, exact);
    }
    if (in_step) *in_step = identity ? remembered_version(read->first) : 0;
    return true;
}

bool save_list(const TextList& list, const std::string& path, Saving saving) {
    return save_list_at(list, native_path_of(path), path, saving);
}

bool save_list_at(const TextList& list, const std::optional<std::filesystem::path>& file, const std::string& path,
                  Saving saving) {
    if (file && write_list(list, *file, saving)) return true;
    note_unsaved(file, list, path);
    return false;
}

SavedOver save_list_over(const TextList& list, const std::string& path, const std::optional<FileIdentity>& seen,
                         Saving saving) {
    const auto file = native_path_of(path);
    bool changed = false;
    const auto still_as_seen = [&] { return !(changed = identity_of(*file) != seen); };
    if (file && write_list(list, *file, saving, still_as_seen)) return SavedOver::saved;
    if (changed) return SavedOver::changed_meanwhile;
    note_unsaved(file, list, path);
    return SavedOver::failed;
}

bool wait_for_disk(const std::string& path) {
    const auto file = native_path_of(path);
    return !file || wait_for_unwaited(*file);
}

void set_save_observer(std::function<void(const std::filesystem::path&, Saving)> observer) {
    save_observer() = std::move(observer);
}

bool load_list_or_backup(TextList& list, const std::string& path) {
    const bool loaded = load_list(list, path);
    const bool usable = loaded && !list.empty() && !list[0].empty() && list[0][0] != ' ';
    return usable || load_list(list, path + "~");
}

bool save_list_and_backup(const TextList& list, const std::string& path) {
    const bool saved = save_list(list, path);
    save_list(list, path + "~");
    return saved;
}

std::string read_file_line(const std::string& path, int index) {
    TextList list;
    load_list(list, path);
    return get_line(list, index);
}

void write_file_line(const std::string& path, int index, const std::string& text, Saving saving) {
    TextList list;
    if (!load_list_for_change(list, path)) return;
    // The player state is written at every command and song change, mostly as the line already holds it.
    if (index >= 0 && static_cast<size_t>(index) < list.size() && list[static_cast<size_t>(index)] == text) return;
    set_line(list, index, text);
    save_list(list, path, saving);
}

void append_file_line(const std::string& path, const std::string& text) {
    TextList list;
    if (!load_list_for_change(list, path)) return;
    list.push_back(text);
    save_list(list, path);
}

std::string get_line(const TextList& list, int index) {
    return index >= 0 && static_cast<size_t>(index) < list.size() ? list[static_cast<size_t>(index)] : "";
}

void set_line(TextList& list, int index, const std::string& text) {
    if (index < 0) return;
    if (list.size() < static_cast<size_t>(index) + 1) list.resize(static_cast<size_t>(index) + 1);
    list[static_cast<size_t>(index)] = text;
}

void insert_line(TextList& list, int index, const std::string& text) {
    if (index < 0) return;
    if (list.size() < static_cast<size_t>(index)) list.resize(static_cast<size_t>(index));
    list.insert(list.begin() + index, text);
}

void delete_line(TextList& list, int index) {
    if (index >= 0 && static_cast<size_t>(index) < list.size()) list.erase(list.begin() + index);
}

int find_entry(const TextList& list, std::string_view name) {
    if (name.empty()) return -1;  // an empty name text is found nowhere
    for (size_t i = list.size(); i-- > 0;) {
        if (list[i].find(name) != std::string::npos) return static_cast<int>(i);
    }
    return -1;
}

std::string read_entry(const TextList& list, std::string_view name, const std::string& default_value) {
    const int index = find_entry(list, name);
    if (index < 0) return default_value;
    const std::string& line = list[static_cast<size_t>(index)];
    return line.substr(line.find(name) + name.size());
}

std::string read_entry_line(const TextList& list, std::string_view name, const std::string& default_value) {
    return std::string(name) + read_entry(list, name, default_value);
}

void write_entry(TextList& list, std::string_view name, const std::string& value) {
    const int index = find_entry(list, name);
    set_line(list, index >= 0 ? index : static_cast<int>(list.size()), std::string(name) + value);
}

}  // namespace korvint
