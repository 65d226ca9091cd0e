#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTcpSocket>

#include "korvint/download.h"
#include "tests/support/program_folder_fixture.h"

using namespace korvint;
using testing_support::ProgramFolder;
using testing_support::read_bytes;

namespace {

// A one-route HTTP server on 127.0.0.1: "/vestnovik.exe" gives the body, every other path 404.
class TinyHttpServer {
public:
    explicit TinyHttpServer(QByteArray body) : body_(std::move(body)) {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] { answer(server_.nextPendingConnection()); });
    }
    std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(server_.serverPort()) + path;
    }

private:
    void answer(QTcpSocket* socket) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            const QByteArray request = socket->readAll();
            const bool known = request.startsWith("GET /vestnovik.exe ");
            const QByteArray body = known ? body_ : QByteArray("not here");
            socket->write((known ? "HTTP/1.1 200 OK\r\n" : "HTTP/1.1 404 Not Found\r\n") +
                          QByteArray("Content-Length: ") + QByteArray::number(body.size()) +
                          "\r\nConnection: close\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
    }

    QTcpServer server_;
    QByteArray body_;
};

int closed_port() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

}  // namespace

TEST(Download, BodyIsWrittenToTheTargetInNewFolders) {
    ProgramFolder folder;
    QByteArray body(200000, '\0');
    for (int i = 0; i < body.size(); ++i) body[i] = static_cast<char>(i % 251);
    TinyHttpServer server(body);
    EXPECT_TRUE(download_to_file(server.url("/vestnovik.exe"), folder.file("new\\vestnovik.exe")));
    EXPECT_EQ(read_bytes(folder.native() / "new/vestnovik.exe"), body.toStdString());
}

TEST(Download, FailedFetchWritesNoFile) {
    ProgramFolder folder;
    TinyHttpServer server("x");
    EXPECT_FALSE(download_to_file(server.url("/missing.exe"), folder.file("a.exe")));
    EXPECT_FALSE(download_to_file("http://127.0.0.1:" + std::to_string(closed_port()) + "/vestnovik.exe",
                                  folder.file("b.exe")));
    EXPECT_FALSE(std::filesystem::exists(folder.native() / "a.exe"));
    EXPECT_FALSE(std::filesystem::exists(folder.native() / "b.exe"));
}
