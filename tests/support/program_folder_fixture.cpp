/*
 * Gives a test its own folder on disk and points process-wide settings at it: the executable path,
 * the registry store and the drive table in the environment. As these are shared by the whole
 * process, a second ProgramFolder alive at the same time would take them over from the first. The
 * free functions write and read files by native path, and some change a file while holding back
 * chosen signs of the change.
 */
#include "tests/support/program_folder_fixture.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "korvint/paths.h"
#include "korvint/registry.h"
#include "korvint/text_store.h"
#include "platform/program_folder.h"

namespace fs = std::filesystem;

namespace testing_support {

ProgramFolder::ProgramFolder(const std::string& extra_drives) {
    // mkdtemp replaces the six X's in place, so it needs a writable string; the result is a new
    // folder with a unique name.
    std::string pattern = (fs::temp_directory_path() / "melodronik-test-XXXXXX").string();
    folder_ = fs::path(mkdtemp(pattern.data()));
    fs::create_directories(folder_ / "drive_c");
    platform::set_executable_path(folder_ / "melodronik");
    korvint::place_registry_store((folder_ / "registry").string());
    // With an extra drive the description reads like "C=<folder>/drive_c;Z=/;E=/tmp/x:cdrom"; the
    // separator is added only when there is something to follow it.
    std::string drives = "C=" + (folder_ / "drive_c").string() + ";Z=/";
    set_drives(extra_drives.empty() ? drives : drives + ";" + extra_drives);
}

void ProgramFolder::set_drives(const std::string& description) const {
    setenv("MELODRONIK_DRIVES", description.c_str(), 1);
}

ProgramFolder::~ProgramFolder() {
    std::error_code error;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    fs::remove_all(folder_, error);
    platform::set_executable_path({});
    unsetenv("MELODRONIK_DRIVES");
}

std::string ProgramFolder::drive_path() const { return korvint::exe_folder(); }

std::string ProgramFolder::file(const std::string& utf8_name) const {
    // Only the name needs converting, since the drive path is in Windows-1251 already.
    return drive_path() + "\\" + cp1251(utf8_name);
}

fs::path ProgramFolder::make_native_folder(const std::string& utf8_relative) const {
    const fs::path folder = folder_ / utf8_relative;
    fs::create_directories(folder);
    return folder;
}

HomeFolder::HomeFolder(const fs::path& folder) {
    const char* home = std::getenv("HOME");
    // Copied at once, because the setenv below may invalidate the pointer from getenv.
    saved_ = home ? home : "";
    setenv("HOME", folder.c_str(), 1);
}

HomeFolder::~HomeFolder() { setenv("HOME", saved_.c_str(), 1); }

void write_bytes(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string read_bytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void overwrite_in_place(const fs::path& file, const std::string& bytes) {
    // Opening for reading as well keeps the old content and requires the file to exist: "song"
    // over "abcdefgh" leaves "songefgh". The size stays only if the new bytes are no longer than
    // the old.
    std::fstream stream(file, std::ios::in | std::ios::out | std::ios::binary);
    stream << bytes;
}

void overwrite_unseen(const fs::path& file, const std::string& bytes) {
    struct stat before {};
    ::stat(file.c_str(), &before);
    overwrite_in_place(file, bytes);
    // Taken from the state before the write, in nanoseconds, as the write itself sets a new
    // modification time.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

void replace_keeping_time(const fs::path& file, const std::string& bytes) {
    struct stat before {};
    ::stat(file.c_str(), &before);
    const fs::path other = file.string() + ".other";
    // Written beside the old file while that one still exists, so the two cannot share an inode;
    // the time is set before the rename, so the new file never appears under the old name with
    // another.
    write_bytes(other, bytes);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ::utimensat(AT_FDCWD, other.c_str(), times, 0);
    fs::rename(other, file);
}

void let_the_clock_move() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

korvint::TextList list_lines(const std::string& drive_path) {
    korvint::TextList lines;
    korvint::load_list(lines, drive_path);
    return lines;
}

}  // namespace testing_support
