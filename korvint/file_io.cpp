#include "korvint/file_io.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <set>
#include <thread>

#include "platform/file_lookups.h"

namespace korvint {
namespace {

std::function<void()>& installed_pause() {
    static std::function<void()> pause;
    return pause;
}

// Tries to open until `open` succeeds, at most `attempts` times with a pause between two, as long as the
// failure (errno after `open`) may pass.
bool open_with_retries(int attempts, const std::function<bool()>& open) {
    for (int attempt = 1;; ++attempt) {
        errno = 0;
        if (open()) return true;
        if (attempt >= attempts || !failure_may_pass(errno)) return false;
        pause_before_retry();
    }
}

// A file opened with the flags, tried again as open_with_retries says; -1 when it could not be opened.
int open_file(const std::filesystem::path& file, int flags, int attempts) {
    int handle = -1;
    open_with_retries(attempts, [&] { return (handle = ::open(file.c_str(), flags | O_CLOEXEC, 0666)) >= 0; });
    return handle;
}

// A target that stands there as something other than a file (a folder, above all) is never replaced:
// exchanging it for the new file would move a folder of the user's away. Nor is a file closed for writing,
// which the folder's permission alone would let a rename replace; a durable save refuses it too.
// The target's permission bits (none while it is absent); false when it must not be replaced.
bool replaceable(const std::filesystem::path& target, std::optional<mode_t>& permissions) {
    struct stat status {};
    if (::stat(target.c_str(), &status) != 0) return true;
    permissions = status.st_mode & 07777;
    return S_ISREG(status.st_mode) && ::access(target.c_str(), W_OK) == 0;
}

}  // namespace

void pause_before_retry() {
    if (installed_pause()) return installed_pause()();
    std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(10)));
}

void set_retry_pause(std::function<void()> pause) { installed_pause() = std::move(pause); }

bool failure_may_pass(int error_number) {
    return error_number == EBUSY || error_number == EINTR || error_number == EAGAIN ||
           error_number == EWOULDBLOCK || error_number == ETXTBSY;
}

std::optional<std::string> read_whole_file(const std::filesystem::path& file, int attempts) {
    const int handle = open_file(file, O_RDONLY, attempts);
    if (handle < 0) return std::nullopt;
    std::string content;
    // Grown once: a list of a hundred thousand songs is megabytes.
    struct stat status {};
    if (::fstat(handle, &status) == 0 && status.st_size > 0) content.reserve(static_cast<size_t>(status.st_size));
    char block[file_block_size];
    // A read error ends the reading; what was read until then is the content.
    for (ssize_t count; (count = ::read(handle, block, sizeof block)) > 0;) {
        content.append(block, static_cast<size_t>(count));
    }
    ::close(handle);
    return content;
}

std::optional<std::string> read_file_tail(const std::filesystem::path& file, std::size_t bytes, int attempts) {
    const int handle = open_file(file, O_RDONLY, attempts);
    if (handle < 0) return std::nullopt;
    struct stat status {};
    const off_t size = ::fstat(handle, &status) == 0 ? status.st_size : 0;
    const off_t start = size > static_cast<off_t>(bytes) ? size - static_cast<off_t>(bytes) : 0;
    std::string tail(static_cast<size_t>(size - start), '\0');
    const ssize_t count = ::pread(handle, tail.data(), tail.size(), start);
    ::close(handle);
    tail.resize(count > 0 ? static_cast<size_t>(count) : 0);
    return tail;
}

bool append_to_file(const std::filesystem::path& file, std::string_view bytes, int attempts) {
    const int handle = open_file(file, O_WRONLY | O_APPEND | O_CREAT, attempts);
    if (handle < 0) return false;
    const ssize_t count = ::write(handle, bytes.data(), bytes.size());
    platform::forget_lookups(file);
    return ::close(handle) == 0 && count == static_cast<ssize_t>(bytes.size());
}

FileReplacement::FileReplacement(const std::filesystem::path& target)
    : file_(QString::fromStdString(target.string())) {}

bool FileReplacement::open(int attempts) {
    // QSaveFile refuses a folder in the target's place by itself, without a system error: errno stays 0 and
    // the open is not tried again.
    return open_with_retries(attempts, [this] { return file_.open(QIODevice::WriteOnly); });
}

bool FileReplacement::write(std::string_view bytes, std::size_t block_size) {
    for (std::size_t done = 0; done < bytes.size() && !write_failed_; done += block_size) {
        const std::string_view block = bytes.substr(done, block_size);
        write_failed_ = file_.write(block.data(), static_cast<qint64>(block.size())) !=
                        static_cast<qint64>(block.size());
    }
    return !write_failed_;
}

std::optional<FileIdentity> FileReplacement::identity() {
    if (!flushed()) return std::nullopt;
    return identity_of_handle(file_.handle());
}

bool FileReplacement::sync() { return flushed() && ::fdatasync(file_.handle()) == 0; }

// A disk that takes only part of the buffer fails the flush, but not QSaveFile's commit, which would put
// the short file in the target's place.
bool FileReplacement::flushed() {
    write_failed_ = write_failed_ || !file_.flush();
    return !write_failed_;
}

bool FileReplacement::commit() {
    platform::forget_lookups(file_.fileName().toStdString());
    if (!flushed()) {
        file_.cancelWriting();
        file_.commit();
        return false;
    }
    return file_.commit();
}

namespace {

constexpr std::string_view probe_prefix = ".melodronik-";

bool all_of(std::string_view text, int (*kind)(int)) {
    return std::all_of(text.begin(), text.end(), [kind](char c) { return kind(static_cast<unsigned char>(c)) != 0; });
}

// The six characters that stand for "XXXXXX" in a template of mkstemp or of Qt's temporary files.
bool is_random_part(std::string_view text) { return text.size() == 6 && all_of(text, std::isalnum); }

// The kinds of file that the program saves in its folder: settings, lists, the scratch file, reports, the
// downloaded updater and the backup copy of the settings.
bool is_saved_kind(std::string_view name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return false;
    static const std::set<std::string_view> kinds{"ini", "ini~", "txt", "tmp", "csv", "exe"};
    std::string kind(name.substr(dot + 1));
    std::transform(kind.begin(), kind.end(), kind.begin(), [](unsigned char c) { return std::tolower(c); });
    return kinds.count(kind) > 0;
}

}  // namespace

bool is_temporary_file_name(std::string_view name) {
    if (name.substr(0, probe_prefix.size()) == probe_prefix) return is_random_part(name.substr(probe_prefix.size()));
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || !is_saved_kind(name.substr(0, dot))) return false;
    const std::string_view suffix = name.substr(dot + 1);
    // The shared replacement's number has ten digits (six to ten in earlier versions, which drew any 32-bit
    // number), and a name such as "Список песен.txt.1" is more likely a copy that somebody made by hand.
    return is_random_part(suffix) || (suffix.size() >= 6 && suffix.size() <= 10 && all_of(suffix, std::isdigit));
}

int remove_stale_temporary_files(const std::filesystem::path& folder, std::chrono::seconds age) {
    std::error_code error;
    const auto before = std::filesystem::file_time_type::clock::now() - age;
    int removed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
        if (!is_temporary_file_name(entry.path().filename().string())) continue;
        const auto written = entry.last_write_time(error);
        if (!error && written < before && std::filesystem::remove(entry.path(), error)) ++removed;
    }
    return removed;
}

bool sync_file(const std::filesystem::path& file) {
    const int handle = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (handle < 0) return false;
    const bool synced = ::fdatasync(handle) == 0;
    return ::close(handle) == 0 && synced;
}

bool files_can_be_made_in(const std::filesystem::path& folder) {
    std::string probe = (folder / (std::string(probe_prefix) + "XXXXXX")).string();
    const int file = ::mkstemp(probe.data());
    if (file < 0) return false;
    ::close(file);
    ::unlink(probe.c_str());
    return true;
}

namespace {

// Ten digits, which is_temporary_file_name takes for a shared replacement's.
std::string new_temporary_number() { return std::to_string(QRandomGenerator::global()->bounded(1000000000u, 4000000000u)); }

// One number for this process's temporary files, for the whole run: the scratch file's twenty replacements
// a second then look up one name, not a new one each time that the kernel would keep in its cache.
std::string& temporary_number() {
    static std::string number = new_temporary_number();
    return number;
}

// The temporary file beside the target, opened for writing; -1 when it could not be made. A name that
// somebody else holds (a copy on another machine in a shared folder, a killed one's file) is never written
// into: another number is drawn for it.
int open_temporary(const std::filesystem::path& target, std::string& temporary, int attempts) {
    // The mode is that of any new file (the umask applies), so another user's copy reads it too.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    for (int draw = 0; draw < 2; ++draw) {
        int file = -1;
        open_with_retries(attempts, [&] {
            temporary = target.string() + "." + temporary_number();
            return (file = ::open(temporary.c_str(), flags, 0666)) >= 0;
        });
        if (file >= 0 || errno != EEXIST) return file;
        temporary_number() = new_temporary_number();
    }
    return -1;
}

bool write_all(int file, std::string_view bytes) {
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t count = ::write(file, bytes.data() + done, bytes.size() - done);
        if (count <= 0) return false;
        done += static_cast<size_t>(count);
    }
    return true;
}

// Puts the written temporary file in the target's place.
bool put_in_place(const std::string& temporary, const std::filesystem::path& target, AfterCrash after_crash) {
    // A rename over the old file makes ext4 send the new one to the disk before the rename lands (its
    // safeguard for replaced files): a crash then leaves the old file or the new one.
    if (after_crash == AfterCrash::old_or_new) return ::rename(temporary.c_str(), target.c_str()) == 0;
    // Exchanging the two files instead keeps the replacement atomic for readers, and the old content, now
    // under the temporary name, is deleted before the disk ever gets it: the scratch file's replacements
    // write nothing to the disk. A new file, or a file system that cannot exchange, gets the rename.
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(temporary.c_str());
        return true;
    }
    return ::rename(temporary.c_str(), target.c_str()) == 0;
}

}  // namespace

std::optional<FileIdentity> replace_shared_file(const std::filesystem::path& target, std::string_view bytes, int attempts,
                                                AfterCrash after_crash, const std::function<bool()>& may_replace) {
    // Plain system calls: this runs twenty times a second, and Qt's temporary file costs more than the
    // writing.
    std::optional<mode_t> permissions;
    if (!replaceable(target, permissions)) return std::nullopt;
    std::string temporary;
    const int file = open_temporary(target, temporary, attempts);
    if (file < 0) return std::nullopt;
    // A file that stays keeps its permissions, as a waiting save's keeps them (the settings file of a
    // program folder that several users share).
    if (after_crash == AfterCrash::old_or_new && permissions) ::fchmod(file, *permissions);
    const bool written = write_all(file, bytes);
    // Its modification time is that of the last write: the exchange changes only the status time. An
    // identity that cannot be told (never, for an open file) is all zeros, which no file has.
    const FileIdentity identity = identity_of_handle(file).value_or(FileIdentity{});
    platform::forget_lookups(target);
    if (::close(file) != 0 || !written || (may_replace && !may_replace()) ||
        !put_in_place(temporary, target, after_crash)) {
        ::unlink(temporary.c_str());
        return std::nullopt;
    }
    return identity;
}

}  // namespace korvint
