#include "korvint/known_files.h"

#include <functional>
#include <map>
#include <string>

#include "platform/file_lookups.h"

namespace korvint {
namespace {

// Lines as a number that is the same for the same lines and all but surely another for others.
struct LinesDigest {
    std::size_t hash = 0;
    std::size_t count = 0;
    std::size_t bytes = 0;
    bool operator==(const LinesDigest&) const = default;
};

LinesDigest digest_of(const TextList& lines) {
    LinesDigest digest{0, lines.size(), 0};
    for (const std::string& line : lines) {
        digest.hash ^= std::hash<std::string>{}(line) + 0x9e3779b97f4a7c15 + (digest.hash << 6) + (digest.hash >> 2);
        digest.bytes += line.size();
    }
    return digest;
}

// The lines of files up to this size are kept: a settings save takes in the edits made since by comparing
// with them. A longer file, a song list of thousands of records, keeps only their digest, so that the list
// is held once; reading the unchanged file again gives its lines when they are wanted.
constexpr std::size_t kept_bytes = 64 * 1024;

struct KnownFile {
    std::optional<FileIdentity> identity;  // none: the file was absent (or no file) when remembered
    LinesDigest digest;
    std::optional<TextList> lines;  // kept for short files and for lines a save could not write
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
              bool exact, bool keep_lines) {
    KnownFile& known = known_files()[file.string()];
    known.identity = identity;
    known.digest = digest_of(lines);
    if (keep_lines || known.digest.bytes + 2 * known.digest.count <= kept_bytes) {
        known.lines = lines;
    } else {
        known.lines.reset();
    }
    known.exact = exact;
    known.version = ++last_version;
    known.unwaited_since.reset();
}

// Whether the lines are those remembered: compared one by one where they are kept, else by their digest.
bool same_lines(const KnownFile& known, const TextList& lines) {
    return known.lines ? *known.lines == lines : known.digest == digest_of(lines);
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

std::optional<FileIdentity> identity_within_tick(const std::filesystem::path& file) {
    const auto status = platform::file_status(file);
    if (!status || !S_ISREG(status->st_mode)) return std::nullopt;
    return identity_from(*status);
}

std::optional<FileIdentity> identity_of_handle(int handle) {
    struct stat status {};
    if (::fstat(handle, &status) != 0) return std::nullopt;
    return identity_from(status);
}

void remember_file(const std::filesystem::path& file, const FileIdentity& identity, const TextList& lines, bool exact) {
    remember(file, identity, lines, exact, false);
}

void remember_unwaited_save(const std::filesystem::path& file, const FileIdentity& identity, const TextList& lines) {
    const auto since = unwaited_since(file);
    remember(file, identity, lines, true, false);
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
    remember(file, identity_of(file), lines, false, true);
}

bool file_holds(const std::filesystem::path& file, const TextList& lines, bool exactly) {
    const auto known = known_files().find(file.string());
    if (known == known_files().end() || (exactly && !known->second.exact)) return false;
    return file_unchanged(file) && same_lines(known->second, lines);
}

bool remembered_lines(const std::filesystem::path& file, TextList& lines) {
    if (!file_unchanged(file)) return false;
    const KnownFile& known = known_files().find(file.string())->second;
    if (!known.lines) return same_lines(known, lines);
    // Compared first: equal lines, the usual case, are not copied again.
    if (lines != *known.lines) lines = *known.lines;
    return true;
}

const TextList* last_remembered_lines(const std::filesystem::path& file) {
    const auto known = known_files().find(file.string());
    return known == known_files().end() || !known->second.lines ? nullptr : &*known->second.lines;
}

std::uint64_t remembered_version(const std::filesystem::path& file) {
    const auto known = known_files().find(file.string());
    return known == known_files().end() ? 0 : known->second.version;
}

bool file_unchanged(const std::filesystem::path& file) {
    const auto known = known_files().find(file.string());
    return known != known_files().end() && identity_within_tick(file) == known->second.identity;
}

}  // namespace korvint
