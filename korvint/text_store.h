#pragma once
// Text lists and the list files that hold them: a file is read whole into a list, changed in memory and
// written back whole. Lines end with CR LF on disk; CR LF, a lone CR and a lone LF all end a line when
// reading. Entries are lines "name=value" found by their name text, "=" included.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvint/known_files.h"
#include "korvint/text_list.h"

namespace korvint {

// Tries at opening a file that another program holds, with a random pause of 0 to 9 ms between two. A
// failure that cannot pass (no permission, a read-only disk, a folder in the file's place, a full disk)
// ends the tries at once, and a file that is there but cannot be read or written is logged once an hour.
constexpr int file_open_attempts = 300;

TextList split_lines(std::string_view text);
// The same lines as views into the text.
std::vector<std::string_view> split_line_views(std::string_view text);
std::string join_lines(const TextList& list);
// The last line of the text as split_lines reads it (empty text has none: empty too).
std::string last_line(std::string_view text);

// Logs that a file is there but cannot be read (once an hour for each file).
void log_unreadable(const std::string& path);
// Logs that a file cannot be written (once an hour for each file).
void log_unwritable(const std::string& path);

// Clears the list and fills it from the file; false when the file is absent or could not be read.
bool load_list(TextList& list, const std::string& path);
// The whole text of a list file, for a reader that only looks at its lines (split_line_views) and so
// needs no string for each; empty when the file is absent or cannot be read (logged as by load_list).
std::string load_list_text(const std::string& path);
// Loads a file that is about to be changed and saved: true when the file was read or is absent (an
// empty list to start from), false when something is there that cannot be read, and saving would wipe it.
bool load_list_for_change(TextList& list, const std::string& path);
// Reads a list that the program keeps in memory again: from the file, or empty when the file is absent.
// A file that nobody changed since it was read or saved is not read again: the list takes the lines
// remembered with it. After a save that failed (a folder closed for writing, a full disk), those are the
// lines the save could not write, for as long as nobody else changes the file, so that the program goes on
// with its own list. A file that is there but cannot be read (a folder in its place, no permission) leaves
// the list as it was, so that the program goes on with what it has; false then.
//
// `in_step`, when given, keeps the version of the file (see remembered_version) that the list is known to
// equal: while nothing read or saved the file since and its identity stands, the lines are not even
// compared. The caller sets it to 0 when it changes the list in memory without saving it.
bool reload_list(TextList& list, const std::string& path, std::uint64_t* in_step = nullptr);
// How a save reaches the disk: `durable` returns when the disk holds the new file (lists, settings, logs);
// `unwaited` puts the new file in place without waiting for the disk, and a crash of the system leaves the
// old file or the new one (the settings file while only the resume position changes); `shared` only
// replaces the file for the other running copies (the scratch file, rewritten many times a second and
// worthless after a crash).
enum class Saving { durable, unwaited, shared };

// Called with the file and the kind of saving whenever a save writes a file or waits for the disk to hold
// one (tests count them); an empty function: none.
void set_save_observer(std::function<void(const std::filesystem::path&, Saving)> observer);

// Replaces the file by the list; false when it could not be written, and then the old file stays.
bool save_list(const TextList& list, const std::string& path, Saving saving = Saving::durable);
// The same for a file whose native place was resolved once (nothing: it has none), as save_list would
// resolve `path` now.
bool save_list_at(const TextList& list, const std::optional<std::filesystem::path>& file, const std::string& path,
                  Saving saving);
// A save over a file that people edit while the program runs (the settings file): it replaces only the file
// as the caller saw it, with the identity `seen` (nothing: absent then). The file is looked at once more
// just before the new one takes its place; when somebody changed it meanwhile, nothing is written, for the
// caller to read it again and make its change there.
enum class SavedOver { saved, failed, changed_meanwhile };
SavedOver save_list_over(const TextList& list, const std::string& path, const std::optional<FileIdentity>& seen,
                         Saving saving = Saving::durable);
// Returns when the disk holds the file as the program last saved it, sending it there when that save did
// not wait (the settings file at closing); false when it could not be sent.
bool wait_for_disk(const std::string& path);
// Loads the file, or its backup copy (path + "~") when the file is missing, empty, or its first line is
// empty or begins with a blank.
bool load_list_or_backup(TextList& list, const std::string& path);
// Saves the file, then its backup copy; the result is that of the first save.
bool save_list_and_backup(const TextList& list, const std::string& path);

std::string read_file_line(const std::string& path, int index);
void write_file_line(const std::string& path, int index, const std::string& text, Saving saving = Saving::durable);
void append_file_line(const std::string& path, const std::string& text);

std::string get_line(const TextList& list, int index);
// Appends empty lines until line `index` exists, then replaces it; a negative index does nothing.
void set_line(TextList& list, int index, const std::string& text);
// Pads with empty lines up to `index`, then inserts there; a negative index does nothing.
void insert_line(TextList& list, int index, const std::string& text);
void delete_line(TextList& list, int index);

// The last line that holds the name text anywhere, or -1.
int find_entry(const TextList& list, std::string_view name);
// What follows the name text in that line, untrimmed; the default when no line holds it.
std::string read_entry(const TextList& list, std::string_view name, const std::string& default_value);
std::string read_entry_line(const TextList& list, std::string_view name, const std::string& default_value);
// Replaces the whole line that holds the name text by name + value, or appends that line.
void write_entry(TextList& list, std::string_view name, const std::string& value);

}  // namespace korvint
