/*
 * Sets an inotify watch on one folder and turns the queued events into entry names. Two flags
 * steer each look: watching_ drops for good once the watch has ended, and reported_ decides
 * whether the descriptor is read at all. With an event loop, the notifier raises reported_ and
 * switches itself off; changes() lowers it and switches the notifier on again once the queue is
 * empty.
 */
#include "platform/folder_watch.h"

#include <sys/inotify.h>

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr std::uint32_t watched_changes = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_MODIFY |
                                          IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;
// The kernel sends IN_IGNORED and IN_UNMOUNT unasked, so they are missing from the mask above.
constexpr std::uint32_t watch_ended = IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED | IN_UNMOUNT;

}  // namespace

FolderWatch::FolderWatch(std::filesystem::path folder, Reading reading)
    : folder_(std::move(folder)), descriptor_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    watching_ = descriptor_.valid() &&
                ::inotify_add_watch(descriptor_.get(), folder_.c_str(), watched_changes | IN_ONLYDIR) >= 0;
    if (!watching_) {
        descriptor_.reset();
        return;
    }
    if (reading == Reading::when_event_loop_says) {
        readable_ = std::make_unique<QSocketNotifier>(descriptor_.get(), QSocketNotifier::Read);
        // Told once: the kernel keeps saying so until the next look reads.
        QObject::connect(readable_.get(), &QSocketNotifier::activated, [this] {
            reported_ = true;
            readable_->setEnabled(false);
        });
    }
}

FolderWatch::~FolderWatch() = default;

std::optional<std::vector<std::string>> FolderWatch::changes() {
    if (!watching_) return std::nullopt;
    std::vector<std::string> names;
    if (!reported_) return names;
    alignas(inotify_event) char buffer[8192];
    for (;;) {
        const ssize_t length = ::read(descriptor_.get(), buffer, sizeof buffer);
        if (length < 0 && errno == EINTR) continue;
        if (length < 0 && errno == EAGAIN) {
            if (readable_) {
                reported_ = false;
                readable_->setEnabled(true);
            }
            return names;
        }
        if (length <= 0) break;
        bool missed = false;
        // Events vary in length: a 16-byte header with a name field padded to 16 bytes puts the
        // next event 32 bytes on.
        for (ssize_t at = 0; at < length;) {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            if (event.mask & watch_ended) watching_ = false;
            if (event.mask & IN_Q_OVERFLOW) missed = true;
            if (event.len > 0) names.emplace_back(buffer + at + sizeof event);
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
        // The names gathered so far are dropped. reported_ stays true, so after an overflow the
        // next look reads what is still queued.
        if (missed || !watching_) break;
    }
    if (!watching_) {
        readable_.reset();
        descriptor_.reset();
    }
    return std::nullopt;
}

}  // namespace platform
