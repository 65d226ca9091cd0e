#include "korvint/file_io.h"

#include <QRandomGenerator>

#include <chrono>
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

}  // namespace korvint
