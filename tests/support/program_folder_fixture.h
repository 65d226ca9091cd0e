#pragma once
// A temporary program folder for one test: the executable seems to lie in it, the registry store lies in
// it, and the drive table is the one the test describes (C: its "drive_c" and Z: the root unless told
// otherwise).
#include <filesystem>
#include <string>

#include "korvint/text_list.h"
#include "platform/cp1251.h"

namespace testing_support {

using platform::cp1251;

class ProgramFolder {
public:
    // `extra_drives` is added to the MELODRONIK_DRIVES description, e.g. "E=/tmp/x:cdrom".
    explicit ProgramFolder(const std::string& extra_drives = "");
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    const std::filesystem::path& native() const { return folder_; }
    // The drive path of the folder, Windows-1251.
    std::string drive_path() const;
    // The drive path of a file in the folder; the name is UTF-8.
    std::string file(const std::string& utf8_name) const;
    // Replaces the whole drive table by a MELODRONIK_DRIVES description.
    void set_drives(const std::string& description) const;
    // Creates a native subfolder (UTF-8 path relative to the folder) and returns it.
    std::filesystem::path make_native_folder(const std::string& utf8_relative) const;

private:
    std::filesystem::path folder_;
};

// The user's home folder ($HOME) is the given folder while this lives.
class HomeFolder {
public:
    explicit HomeFolder(const std::filesystem::path& folder);
    ~HomeFolder();
    HomeFolder(const HomeFolder&) = delete;
    HomeFolder& operator=(const HomeFolder&) = delete;

private:
    std::string saved_;
};

// Writes bytes to a native file, creating its folders.
void write_bytes(const std::filesystem::path& file, const std::string& bytes);
std::string read_bytes(const std::filesystem::path& file);
// The lines of a list file (a drive path); none when it is absent.
korvint::TextList list_lines(const std::string& drive_path);

// Hand edits and other programs' saves that a file's identity (inode, size, modification time in ns) must
// tell, and one it cannot:
// bytes written over the start of the file in place (the same file, the same size);
void overwrite_in_place(const std::filesystem::path& file, const std::string& bytes);
// the same, with the file's modification time given back afterwards: nothing about the file tells it;
void overwrite_unseen(const std::filesystem::path& file, const std::string& bytes);
// a new file with the bytes and the old file's modification time, renamed over it (another program's save
// of the same size in the same clock step: only the inode tells it).
void replace_keeping_time(const std::filesystem::path& file, const std::string& bytes);
// Waits longer than the file system's clock step, so that a change gets a modification time of its own.
void let_the_clock_move();

}  // namespace testing_support
