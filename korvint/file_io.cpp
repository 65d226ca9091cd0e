#include "korvint/file_io.h"

#include <QRandomGenerator>
#include <QTemporaryFile>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <fstream>
#include <thread>

namespace korvint {

void pause_before_retry() {
    std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(10)));
}

std::optional<std::string> read_whole_file(const std::filesystem::path& file, int attempts) {
    for (int attempt = 1;; ++attempt) {
        std::ifstream in(file, std::ios::binary);
        if (in) {
            std::string content;
            char block[file_block_size];
            // A read error ends the reading; what was read until then is the content.
            while (in.read(block, sizeof block) || in.gcount() > 0) {
                content.append(block, static_cast<std::size_t>(in.gcount()));
            }
            return content;
        }
        if (attempt >= attempts) return std::nullopt;
        pause_before_retry();
    }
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
    QTemporaryFile temporary(QString::fromStdString(target.string()) + ".XXXXXX");
    for (int attempt = 1; !temporary.open(); ++attempt) {
        if (attempt >= attempts) return false;
        pause_before_retry();
    }
    const bool written = temporary.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                         static_cast<qint64>(bytes.size()) && temporary.flush();
    if (!written) return false;
    // The permissions of a newly created file, not the private ones of a temporary file: a copy of
    // another user reads it too.
    static const mode_t file_mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return static_cast<mode_t>(0666 & ~mask);
    }();
    ::fchmod(temporary.handle(), file_mode);
    // Exchanging the two files keeps the replacement atomic; the temporary name then holds the old
    // content, which the temporary file deletes. A rename over the old file would make ext4 send the new
    // one to the disk at once (its safeguard for replaced files), many times a second here. A new file,
    // or a file system that cannot exchange, gets the rename.
    const std::string temporary_path = temporary.fileName().toStdString();
    if (::renameat2(AT_FDCWD, temporary_path.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) return true;
    std::error_code failed;
    std::filesystem::rename(temporary_path, target, failed);
    if (failed) return false;
    temporary.setAutoRemove(false);
    return true;
}

}  // namespace korvint
