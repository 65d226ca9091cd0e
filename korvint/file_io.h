#pragma once
// Whole-file reading and replacing for the library's file operations.
#include <QSaveFile>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace korvint {

// Block size of every read and write of the library's files.
constexpr std::size_t file_block_size = 61440;

// The whole content of a file; nothing when it cannot be opened. With attempts above 1 a failed open is
// tried again after a random pause of 0 to 9 ms, as while another program holds the file.
std::optional<std::string> read_whole_file(const std::filesystem::path& file, int attempts);

// A file being replaced: the bytes go to a temporary file beside the target, which takes the target's
// place only on `commit`. A reader never sees half a file, and a crash or a full disk leaves the old one.
class FileReplacement {
public:
    explicit FileReplacement(const std::filesystem::path& target);
    bool open(int attempts);
    bool write(std::string_view bytes, std::size_t block_size = file_block_size);
    bool commit();

private:
    QSaveFile file_;
    bool write_failed_ = false;
};

// Replaces a file that running copies rewrite many times a second and nobody needs after a crash (the
// scratch file): through a temporary file and a rename, so that a reader never sees half a file, but
// without waiting for the disk to hold it, which would cost more than the playback itself.
bool replace_shared_file(const std::filesystem::path& target, std::string_view bytes, int attempts);

// Pauses for a random 0 to 9 ms between two attempts at a file that is in use.
void pause_before_retry();

}  // namespace korvint
