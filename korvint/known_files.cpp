#include "korvint/known_files.h"

#include <map>
#include <string>

namespace korvint {
namespace {

struct KnownFile {
    std::optional<FileIdentity> identity;  // none: the file was absent (or no file) when remembered
    TextList lines;
    bool exact = false;
    std::uint64_t version = 0;
    std::optional<platform::DateTime> unwaited_since;
};

std::uint64_t last_version = 0;

std::map<std::string, KnownFile>& known_files() {
    static std::map<std::string, KnownFile> files;
    return files;
}

FileIdentity identity_from(const struct stat& status) {
    return {status.st_dev, status.st_ino, status.st_size, status.st_mtim};
}

void remember(const std::filesystem::path& file, const std::optional<FileIdentity>& identity, const TextList& lines,
              bool exact) {
    KnownFile& known = known_files()[file.string()];
    known.identity = identity;
    known.lines = lines;
    known.exact = exact;
    known.version = ++last_version;
    known.unwaited_since.reset();
}

}  // namespace

bool FileIdentity::operator==(const FileIdentity& other) const {
    return device == other.device && inode == other.inode && size == other.size &&
           modified.tv_sec == other.modified.tv_sec && modified.tv_nsec == other.modified.tv_nsec;
}

std::optional<FileIdentity> identity_of(const std::filesystem::path& file) {
    struct stat status {};
    if (::stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    return identity_from(status);
}

std::optional<FileIdentity> identity_of_handle(int handle) {
    struct stat status {};
    if (::fstat(handle, &status) != 0) return std::nullopt;
    return identity_from(status);
}

void remember_file(const std::filesystem::path& file, const FileIdentity& identity, const TextList& lines, bool exact) {
    remember(file, identity, lines, exact);
}

void remember_unwaited_save(const std::filesystem::path& file, const FileIdentity& identity, const TextList& lines) {
    const auto since = unwaited_since(file);
    remember(file, identity, lines, true);
    // The clock is asked only for the first such save: the settings file is saved twice a second.
    known_files()[file.string()].unwaited_since = since ? *since : platform::now();
}

std::optional<platform::DateTime> unwaited_since(const std::filesystem::path& file) {
    const auto known = known_files().find(file.string());
    return known == known_files().end() ? std::nullopt : known->second.unwaited_since;
}

void remember_on_disk(const std::filesystem::path& file) {
    const auto known = known_files().find(file.string());
    if (known != known_files().end()) known->second.unwaited_since.reset();
}

void remember_unsaved(const std::filesystem::path& file, const TextList& lines) {
    remember(file, identity_of(file), lines, false);
}

bool file_holds(const std::filesystem::path& file, const TextList& lines, bool exactly) {
    const auto known = known_files().find(file.string());
    if (known == known_files().end() || (exactly && !known->second.exact)) return false;
    return file_unchanged(file) && known->second.lines == lines;
}

bool remembered_lines(const std::filesystem::path& file, TextList& lines) {
    if (!file_unchanged(file)) return false;
    const TextList& known = known_files().find(file.string())->second.lines;
    // Compared first: equal lines, the usual case, are not copied again.
    if (lines != known) lines = known;
    return true;
}

const TextList* last_remembered_lines(const std::filesystem::path& file) {
    const auto known = known_files().find(file.string());
    return known == known_files().end() ? nullptr : &known->second.lines;
}

std::uint64_t remembered_version(const std::filesystem::path& file) {
    const auto known = known_files().find(file.string());
    return known == known_files().end() ? 0 : known->second.version;
}

bool file_unchanged(const std::filesystem::path& file) {
    const auto known = known_files().find(file.string());
    return known != known_files().end() && identity_of(file) == known->second.identity;
}

}  // namespace korvint
