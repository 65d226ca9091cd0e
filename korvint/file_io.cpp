#include "korvint/file_io.h"

#include <QRandomGenerator>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#include <thread>

namespace korvint {

void pause_before_retry() {
    std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(10)));
}

std::optional<std::string> read_whole_file(const std::filesystem::path& file, int attempts) {
    int handle = -1;
    for (int attempt = 1; (handle = ::open(file.c_str(), O_RDONLY | O_CLOEXEC)) < 0; ++attempt) {
        if (attempt >= attempts) return std::nullopt;
        pause_before_retry();
    }
    std::string content;
    char block[file_block_size];
    // A read error ends the reading; what was read until then is the content.
    for (ssize_t count; (count = ::read(handle, block, sizeof block)) > 0;) {
        content.append(block, static_cast<size_t>(count));
    }
    ::close(handle);
    return content;
}

FileReplacement::FileReplacement(const std::filesystem::path& target)
    : file_(QString::fromStdString(target.string())) {}

bool FileReplacement::open(int attempts) {
    for (int attempt = 1;; ++attempt) {
        if (file_.open(QIODevice::WriteOnly)) return true;
        if (attempt >= attempts) return false;
        pause_before_retry();
    }
}

bool FileReplacement::write(std::string_view bytes, std::size_t block_size) {
    for (std::size_t done = 0; done < bytes.size() && !write_failed_; done += block_size) {
        const std::string_view block = bytes.substr(done, block_size);
        write_failed_ = file_.write(block.data(), static_cast<qint64>(block.size())) !=
                        static_cast<qint64>(block.size());
    }
    return !write_failed_;
}

bool FileReplacement::commit() {
    if (write_failed_) {
        file_.cancelWriting();
        file_.commit();
        return false;
    }
    return file_.commit();
}

bool replace_shared_file(const std::filesystem::path& target, std::string_view bytes, int attempts) {
    // Plain system calls: this runs twenty times a second, and Qt's temporary file costs more than the
    // writing. The mode is that of any new file (the umask applies), so another user's copy reads it too.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    std::string temporary;
    int file = -1;
    for (int attempt = 1;; ++attempt) {
        temporary = target.string() + "." + std::to_string(QRandomGenerator::global()->generate());
        if ((file = ::open(temporary.c_str(), flags, 0666)) >= 0) break;
        if (attempt >= attempts) return false;
        pause_before_retry();
    }
    bool written = true;
    for (size_t done = 0; written && done < bytes.size();) {
        const ssize_t count = ::write(file, bytes.data() + done, bytes.size() - done);
        written = count > 0;
        if (written) done += static_cast<size_t>(count);
    }
    if (::close(file) != 0 || !written) {
        ::unlink(temporary.c_str());
        return false;
    }
    // Exchanging the two files keeps the replacement atomic; the temporary name then holds the old
    // content, which is deleted. A rename over the old file would make ext4 send the new one to the disk
    // at once (its safeguard for replaced files), many times a second here. A new file, or a file system
    // that cannot exchange, gets the rename.
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        ::unlink(temporary.c_str());
        return true;
    }
    if (::rename(temporary.c_str(), target.c_str()) == 0) return true;
    ::unlink(temporary.c_str());
    return false;
}

}  // namespace korvint
