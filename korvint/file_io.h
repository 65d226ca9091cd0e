#pragma once
// Whole-file reading and replacing for the library's file operations.
#include <QSaveFile>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "korvint/known_files.h"

namespace korvint {

// Block size of every read and write of the library's files.
constexpr std::size_t file_block_size = 61440;

// Whether a failed open may succeed when tried again: the file is busy or the call was interrupted. A
// missing permission, a read-only disk, a folder in the file's place or a full disk stays as it is, and
// trying again would only hold the program up.
bool failure_may_pass(int error_number);

// The whole content of a file; nothing when it cannot be opened. With attempts above 1 a failed open
// that may pass is tried again after a random pause of 0 to 9 ms, as while another program holds the file.
std::optional<std::string> read_whole_file(const std::filesystem::path& file, int attempts);

// The last bytes of a file, at most `bytes` of them (the whole file when it is shorter); nothing when it
// cannot be opened.
std::optional<std::string> read_file_tail(const std::filesystem::path& file, std::size_t bytes, int attempts);

// Adds the bytes at the end of the file with one write, making the file when it is absent; the content
// before them is not touched. False when the file could not be opened or the bytes not all written.
bool append_to_file(const std::filesystem::path& file, std::string_view bytes, int attempts);

// A file being replaced: the bytes go to a temporary file beside the target, which takes the target's
// place only on `commit`. A reader never sees half a file, and a crash or a full disk leaves the old one.
class FileReplacement {
public:
    explicit FileReplacement(const std::filesystem::path& target);
    bool open(int attempts);
    bool write(std::string_view bytes, std::size_t block_size = file_block_size);
    // The identity the file will have once committed (the temporary file's, written out).
    std::optional<FileIdentity> identity();
    // Sends the new file to the disk ahead of `commit`, which then only puts it in place: a caller that
    // looks at the target in between looks at it as late as it can.
    bool sync();
    bool commit();

private:
    bool flushed();

    QSaveFile file_;
    bool write_failed_ = false;
};

// What a replacement that does not wait for the disk leaves after a crash of the system.
enum class AfterCrash {
    anything,    // the old file, the new one, an empty one or none (the scratch file: worthless then)
    old_or_new,  // the settings file between its waiting saves
};

// Replaces a file without waiting for the disk to hold it, which would cost more than the playback itself
// (the scratch file, rewritten by running copies many times a second; the settings file's resume
// position): through a temporary file and a rename, so that a reader never sees half a file. `may_replace`,
// when given, is asked just before the new file takes the old one's place, and stops the replacement when
// it says no. The new file's identity; nothing when the file could not be replaced.
std::optional<FileIdentity> replace_shared_file(const std::filesystem::path& target, std::string_view bytes, int attempts,
                                                AfterCrash after_crash = AfterCrash::anything,
                                                const std::function<bool()>& may_replace = {});

// Whether the file name is one that this library's saves give their temporary files, which a program killed
// while saving leaves behind: a target's name followed by "." and six letters or digits (QSaveFile) or by
// "." and a decimal number of six to ten digits (the shared replacement), the target being one of the
// program's own kinds of file; or the probe of `files_can_be_made_in`.
bool is_temporary_file_name(std::string_view name);

// Deletes the temporary files of the library's saves in the folder (not in its subfolders) that nobody can
// still be writing: those last written longer than `age` ago. A save takes a fraction of a second, so a
// younger one may belong to a copy that is saving now. The number deleted.
int remove_stale_temporary_files(const std::filesystem::path& folder, std::chrono::seconds age);

// Waits until the disk holds the file's content; false when it could not be opened or sent there.
bool sync_file(const std::filesystem::path& file);

// Whether a new file can be made in the folder now: one is made and deleted again.
bool files_can_be_made_in(const std::filesystem::path& folder);

// Pauses for a random 0 to 9 ms between two attempts at a file that is in use.
void pause_before_retry();
// Replaces that pause (tests count the attempts with it); an empty function brings back the random pause.
void set_retry_pause(std::function<void()> pause);

}  // namespace korvint
