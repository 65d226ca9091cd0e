/*
 * Fetches a web address into memory and writes it to a file only once it has arrived whole. The
 * constructor starts the request, the reply's signals drive on_progress and on_finished, and the
 * callback gets one yes or no. Destroying the object earlier aborts the transfer without calling
 * back.
 */
#include "korvint/download.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <optional>

#include "korvint/file_io.h"
#include "korvint/paths.h"
#include "platform/cp1251.h"

namespace korvint {
namespace {

constexpr std::size_t download_block_size = 65536;

// Only what a person can read as a web address is fetched: no blanks or control characters, no fragment,
// a host, and http or https.
std::optional<QUrl> web_address(const std::string& url) {
    // The cast matters: where char is signed, Cyrillic letters are negative and would count as
    // control characters.
    const bool plain = std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
    if (!plain) return std::nullopt;
    const QUrl address(QString::fromStdString(platform::to_utf8(url)), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || address.hasFragment() || address.host().isEmpty()) return std::nullopt;
    if (scheme != "http" && scheme != "https") return std::nullopt;
    return address;
}

}  // namespace

FileDownload::FileDownload(const QUrl& address, const std::string& target, const DownloadLimits& limits,
                           Finished finished)
    : target_(target), limits_(limits), finished_(std::move(finished)),
      network_(std::make_unique<QNetworkAccessManager>()) {
    QNetworkRequest request(address);
    // A redirect to another scheme, host or port ends in an error, which received_whole turns into
    // a failure.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    reply_ = network_->get(request);
    // The reply owns the idle timer, so that both go together, also when the download ends in the reply's
    // own signal.
    idle_ = new QTimer(reply_);
    idle_->setSingleShot(true);
    QObject::connect(idle_, &QTimer::timeout, reply_, &QNetworkReply::abort);
    idle_->start(limits_.timeout_ms);
    QObject::connect(reply_, &QNetworkReply::downloadProgress, reply_,
                     [this](qint64 received, qint64 total) { on_progress(received, total); });
    QObject::connect(reply_, &QNetworkReply::finished, reply_, [this] { on_finished(); });
}

FileDownload::~FileDownload() {
    // abort emits finished at once, so the signals are cut first; otherwise on_finished would run
    // on an object being destroyed.
    if (!finishing_) {
        QObject::disconnect(reply_, nullptr, nullptr, nullptr);
        reply_->abort();
        return;
    }
    // The callback may destroy this object inside the reply's own signal, so the manager and its
    // reply are deleted later, from the event loop.
    network_.release()->deleteLater();
}

void FileDownload::on_progress(std::int64_t received, std::int64_t total) {
    // An unknown total arrives as -1, and then the received count decides.
    if (std::max(received, total) > limits_.max_bytes) {
        too_large_ = true;
        reply_->abort();
        return;
    }
    // A trickle does not extend the time: with progress_bytes at 1000, 400 and 900 leave the timer
    // running, and 1100 restarts it.
    if (received - progress_mark_ < limits_.progress_bytes) return;
    progress_mark_ = received;
    idle_->start(limits_.timeout_ms);
}

bool FileDownload::received_whole() const {
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return !too_large_ && reply_->error() == QNetworkReply::NoError && status >= 200 && status < 300;
}

bool FileDownload::write_target() const {
    const QByteArray body = reply_->readAll();
    if (body.size() > limits_.max_bytes) return false;
    make_folders(folder_of(target_));
    const auto native_target = native_path_of(target_);
    if (!native_target) return false;
    FileReplacement replacement(*native_target);
    // The chain stops at the first failure, so commit follows only a complete write.
    return replacement.open(1) &&
           replacement.write(std::string_view(body.constData(), static_cast<std::size_t>(body.size())),
                             download_block_size) &&
           replacement.commit();
}

void FileDownload::on_finished() {
    finishing_ = true;
    const bool written = received_whole() && write_target();
    // The callback is moved out because it may destroy this object; no member is touched after the
    // call.
    Finished finished = std::move(finished_);
    finished(written);
}

std::unique_ptr<FileDownload> download_to_file(const std::string& url, const std::string& target,
                                               const DownloadLimits& limits, FileDownload::Finished finished) {
    const auto address = web_address(url);
    // Null means that nothing was started and the callback will not come.
    if (!QCoreApplication::instance() || !address) return nullptr;
    return std::make_unique<FileDownload>(*address, target, limits, std::move(finished));
}

}  // namespace korvint
