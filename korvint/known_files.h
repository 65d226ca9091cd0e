#pragma once
// What the program last read from or wrote to each list file, with the file's identity at that moment.
// The ticks re-read the settings file and the lists every half second and write some of them as often;
// with this, a file that nobody changed is neither parsed again nor written again with the same lines.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <optional>

#include "korvint/text_list.h"
#include "platform/clock.h"

namespace korvint {

// A file as the file system tells it apart: which file (device, inode), its size and its modification
// time to the nanosecond. A hand edit, another program's save or a replacement changes one of them.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    bool operator==(const FileIdentity& other) const;
};

std::optional<FileIdentity> identity_of(const std::filesystem::path& file);
// The same, taken once within a lookup scope (a tick), whose reads ask about the same few files many times.
// A save that must see the file as late as it can takes identity_of.
std::optional<FileIdentity> identity_within_tick(const std::filesystem::path& file);
std::optional<FileIdentity> identity_of_handle(int handle);

// Remembers that the file, with this identity, holds these lines; `exact` when its bytes are just the
// lines joined with CR LF (as a save writes them).
void remember_file(const std::filesystem::path& file, const FileIdentity& identity, const TextList& lines, bool exact);

// Remembers what a save that did not wait for the disk wrote, as remember_file does, and that the file
// stands so since now (the clock seam's), or since an earlier such save that no waiting save followed.
void remember_unwaited_save(const std::filesystem::path& file, const FileIdentity& identity, const TextList& lines);
// Since when the file stands replaced by the program without the disk holding it; nothing when the program's
// last save of it waited for the disk, or when it was read since (then somebody else wrote it).
std::optional<platform::DateTime> unwaited_since(const std::filesystem::path& file);
// The disk holds the file as the program last saved it.
void remember_on_disk(const std::filesystem::path& file);

// Remembers lines that a save could not write, with the identity the file has now (none when it is
// absent or no file): while it keeps that identity, these lines stand for it. A list in a folder closed
// for writing moves on in memory so, instead of going back to the file's old lines at every re-reading.
void remember_unsaved(const std::filesystem::path& file, const TextList& lines);

// True when the file still has the identity remembered with it and the lines are those remembered (and,
// when asked, its bytes are exactly those lines with CR LF): reading it would give these lines again,
// and writing them would change nothing.
bool file_holds(const std::filesystem::path& file, const TextList& lines, bool exactly);

// Gives `lines` the lines remembered with the file when it still has the identity remembered with them;
// false (and `lines` untouched) when it has another. Of a long file only a digest is remembered: then true
// when `lines` are those lines, and false when they differ, for the file to be read again.
bool remembered_lines(const std::filesystem::path& file, TextList& lines);

// The lines remembered with the file, whatever it holds now; nothing when it was never remembered or is a
// long file. What the program last read from a file or saved to it, for a save that must not undo what
// others wrote since.
const TextList* last_remembered_lines(const std::filesystem::path& file);

// A number given anew to each remembering (any read or save of any file), 0 for a file not remembered: a
// list in memory that was in step with a file's version is still in step while that version stands and
// the file's identity is unchanged, without comparing its lines.
std::uint64_t remembered_version(const std::filesystem::path& file);
// Whether the file has the identity remembered with it (looked at once within a tick).
bool file_unchanged(const std::filesystem::path& file);

}  // namespace korvint
