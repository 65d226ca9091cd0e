/*
 * Answers HTTP requests from a script inside the Qt event loop, so nothing is accepted or sent
 * unless the test keeps that loop running. The constructor's handlers collect a request's header,
 * take the path from it and pass it to the reply code, which sends headers and as much of the body
 * as the answer's ending asks. A property on the socket records which side ended the connection.
 */
#include "tests/support/http_server.h"

#include <QTcpSocket>
#include <QTimer>

namespace testing_support {

HttpServer::HttpServer() {
    // No port is named, so the system picks a free one and host() reports it.
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] {
        QTcpSocket* socket = server_.nextPendingConnection();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [this, socket] {
            if (socket->property("closed_by_server").toBool()) return;
            ++closed_by_client;
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // Peeking leaves the bytes buffered, so a header that arrives in pieces is looked at
            // again from its start when more comes.
            const QByteArray head = socket->peek(8192);
            if (!head.contains("\r\n\r\n")) return;
            socket->readAll();
            // "GET /a.mp3 HTTP/1.1" split at spaces has "/a.mp3" at index 1; the method plays no
            // part.
            answer(socket, head.split(' ').value(1).toStdString());
        });
    });
}

std::string HttpServer::host() const { return "127.0.0.1:" + std::to_string(server_.serverPort()); }

void HttpServer::answer(QTcpSocket* socket, const std::string& path) {
    requested.push_back(path);
    const auto found = routes_.find(path);
    const HttpAnswer reply = found != routes_.end() ? found->second : HttpAnswer(404, "not here");
    QByteArray message = "HTTP/1.1 " + QByteArray::number(reply.status) + " Scripted\r\nContent-Length: " +
                         QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n";
    if (!reply.location.empty()) message += "Location: " + QByteArray::fromStdString(reply.location) + "\r\n";
    message += "\r\n";
    if (reply.ending == HttpAnswer::Ending::whole) message += reply.body;
    // Content-Length still states the full size: of a 9-byte body 4 bytes are sent and 9
    // announced.
    if (reply.ending == HttpAnswer::Ending::cut_short) message += reply.body.left(reply.body.size() / 2);
    socket->write(message);
    if (reply.ending == HttpAnswer::Ending::stalled) return;
    if (reply.ending == HttpAnswer::Ending::trickled) return trickle(socket, reply.body);
    close(socket);
}

// The timer belongs to the socket and goes with it; the body is held by value, so it outlives the
// caller's reply. A 3-byte body goes out at about 50, 100 and 150 ms, and the close follows at
// 200.
void HttpServer::trickle(QTcpSocket* socket, const QByteArray& body) {
    auto* timer = new QTimer(socket);
    QObject::connect(socket, &QTcpSocket::disconnected, timer, &QTimer::stop);
    QObject::connect(timer, &QTimer::timeout, socket, [this, socket, timer, body, sent = 0]() mutable {
        if (sent == body.size()) {
            timer->stop();
            return close(socket);
        }
        socket->write(body.mid(sent++, 1));
    });
    timer->start(50);
}

void HttpServer::close(QTcpSocket* socket) {
    // Marked first, because disconnected may be emitted from within the next call.
    socket->setProperty("closed_by_server", true);
    socket->disconnectFromHost();
}

int closed_port() {
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    // The port is read while the server still listens; leaving the function destroys the server
    // and closes the port.
    return server.serverPort();
}

}  // namespace testing_support
