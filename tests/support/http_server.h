#pragma once
// A small HTTP server on 127.0.0.1 for download tests: each path gets a scripted answer, every other
// path a 404, and the paths asked are recorded.
#include <QByteArray>
#include <QTcpServer>

#include <map>
#include <string>
#include <vector>

namespace testing_support {

struct HttpAnswer {
    enum class Ending {
        whole,      // the whole body, then the connection closed
        cut_short,  // headers for the whole body, half of it, then the connection closed
        stalled,    // headers, then nothing: the connection stays open
        trickled,   // headers, then one byte of the body every 50 ms, then the connection closed
    };
    HttpAnswer(int status_code, QByteArray body_bytes, Ending how = Ending::whole, std::string redirect = {})
        : status(status_code), body(std::move(body_bytes)), ending(how), location(std::move(redirect)) {}

    int status;
    QByteArray body;
    Ending ending;
    std::string location;  // sent as the Location header when not empty
};

class HttpServer {
public:
    HttpServer();
    void route(const std::string& path, HttpAnswer answer) { routes_.insert_or_assign(path, std::move(answer)); }
    std::string host() const;  // "127.0.0.1:port"
    std::string url(const std::string& path) const { return "http://" + host() + path; }

    std::vector<std::string> requested;
    int closed_by_client = 0;  // connections the client ended before the server did

private:
    void answer(QTcpSocket* socket, const std::string& path);
    void trickle(QTcpSocket* socket, const QByteArray& body);
    static void close(QTcpSocket* socket);

    QTcpServer server_;
    std::map<std::string, HttpAnswer> routes_;
};

// A port on 127.0.0.1 where nothing listens.
int closed_port();

}  // namespace testing_support
