#include "korvint/download.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

#include <memory>
#include <optional>

#include "korvint/file_io.h"
#include "korvint/paths.h"
#include "platform/cp1251.h"

namespace korvint {
namespace {

// A fetch that hears nothing for this long is given up, so an unattended program never waits forever.
constexpr int transfer_timeout_ms = 60000;
constexpr std::size_t download_block_size = 65536;

std::optional<QByteArray> fetched(const std::string& url) {
    if (!QCoreApplication::instance()) return std::nullopt;
    QNetworkAccessManager network;
    QNetworkRequest request(QUrl(QString::fromStdString(platform::to_utf8(url))));
    request.setTransferTimeout(transfer_timeout_ms);
    std::unique_ptr<QNetworkReply> reply(network.get(request));
    QEventLoop loop;
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    if (reply->error() != QNetworkReply::NoError) return std::nullopt;
    return reply->readAll();
}

}  // namespace

bool download_to_file(const std::string& url, const std::string& target) {
    const auto body = fetched(url);
    if (!body) return false;
    make_folders(folder_of(target));
    const auto native_target = native_path_of(target);
    if (!native_target) return false;
    FileReplacement replacement(*native_target);
    return replacement.open(1) &&
           replacement.write(std::string_view(body->constData(), static_cast<std::size_t>(body->size())),
                             download_block_size) &&
           replacement.commit();
}

}  // namespace korvint
