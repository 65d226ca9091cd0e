#pragma once
// Downloads over HTTP into a file, on the user-interface thread without blocking it: the program's timers
// and windows go on while a transfer runs, and the one who started it can give it up at any time.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;
class QUrl;

namespace korvint {

struct DownloadLimits {
    // A transfer that makes no progress for this long is given up. Progress is `progress_bytes` more of
    // the body: a server that sends a byte now and then must not hold the download for hours.
    int timeout_ms = 30000;
    std::int64_t max_bytes = 64 << 20;       // a larger body is no file the program asked for
    std::int64_t progress_bytes = 32 << 10;
};

// One transfer under way. The target is written only after a complete transfer with a 2xx status, through
// a temporary file renamed over it, so a failed or given-up download never leaves a partial file and a
// file already there stays until the new one is whole.
class FileDownload {
public:
    // Called once, on the user-interface thread: true when the body was fetched and the file written. The
    // download may be destroyed inside the call.
    using Finished = std::function<void(bool written)>;

    FileDownload(const QUrl& address, const std::string& target, const DownloadLimits& limits, Finished finished);
    // Gives up a transfer that still runs: `finished` is not called and no file is written.
    ~FileDownload();
    FileDownload(const FileDownload&) = delete;
    FileDownload& operator=(const FileDownload&) = delete;

private:
    void on_progress(std::int64_t received, std::int64_t total);
    void on_finished();
    bool received_whole() const;
    bool write_target() const;

    std::string target_;
    DownloadLimits limits_;
    Finished finished_;
    std::unique_ptr<QNetworkAccessManager> network_;
    QNetworkReply* reply_ = nullptr;  // owned by network_
    QTimer* idle_ = nullptr;          // owned by reply_
    std::int64_t progress_mark_ = 0;  // the bytes received at the last progress
    bool too_large_ = false;
    bool finishing_ = false;  // inside the reply's own signal, where the reply must not be deleted
};

// Starts fetching the URL with an HTTP GET into the target, creating its folders. Redirects are followed
// only to the same scheme, host and port. Nothing is started, and `finished` is never called, when the URL
// is not a plain http or https address of a host (blanks, a fragment, another scheme) or there is no
// application object to run the transfer.
std::unique_ptr<FileDownload> download_to_file(const std::string& url, const std::string& target,
                                               const DownloadLimits& limits, FileDownload::Finished finished);

}  // namespace korvint
