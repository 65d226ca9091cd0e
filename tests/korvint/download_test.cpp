/*
 * Runs download_to_file against a local HttpServer and checks what ends up in the target file. The
 * call returns an object that carries the transfer, or null when the address is refused; the
 * outcome comes later through a callback, so the tests turn a Qt event loop to receive it. The
 * rule behind most cases is that a target is written only by a complete, successful transfer and
 * is otherwise left alone.
 */
#include <gtest/gtest.h>

#include <QEventLoop>

#include <optional>

#include "korvint/download.h"
#include "tests/support/http_server.h"
#include "tests/support/program_folder_fixture.h"

using namespace korvint;
using testing_support::HttpAnswer;
using testing_support::HttpServer;
using testing_support::ProgramFolder;
using testing_support::read_bytes;
using testing_support::write_bytes;

namespace {

// The first value bounds the time and is kept small so that the stalled cases end soon. The second
// is the largest body accepted: 90000 bytes pass below, 100001 do not.
const DownloadLimits test_limits{300, 100000};

// Runs a download to its end: whether the file was written; false at once when nothing was started.
bool downloaded(const std::string& url, const std::string& target, const DownloadLimits& limits = test_limits) {
    // Empty means that the callback has not run yet, which must be told apart from a download that
    // ended with false.
    std::optional<bool> result;
    QEventLoop loop;
    // The returned object has to be kept until the loop ends, because destroying it gives the
    // transfer up.
    auto download = download_to_file(url, target, limits, [&](bool written) {
        result = written;
        loop.quit();
    });
    if (!download) return false;
    // If the callback has already run, its quit() came before the loop started, and exec() would
    // then wait for good.
    if (!result) loop.exec();
    return *result;
}

QByteArray numbered_bytes(int size) {
    QByteArray body(size, '\0');
    // The pattern repeats after 251 bytes and not after a power of two: byte 256 is 5, not 0. A
    // block of 256 or 4096 bytes that is lost or written twice therefore changes the content.
    for (int i = 0; i < size; ++i) body[i] = static_cast<char>(i % 251);
    return body;
}

}  // namespace

TEST(Download, BodyIsWrittenToTheTargetInNewFolders) {
    ProgramFolder folder;
    HttpServer server;
    const QByteArray body = numbered_bytes(90000);
    server.route("/vestnovik.ex", {200, body});
    EXPECT_TRUE(downloaded(server.url("/vestnovik.ex"), folder.file("new\\vestnovik.exe")));
    EXPECT_EQ(read_bytes(folder.native() / "new/vestnovik.exe"), body.toStdString());
    const auto permissions = std::filesystem::status(folder.native() / "new/vestnovik.exe").permissions();
    // The file may be named .exe, but it is written without the right to execute it.
    EXPECT_EQ(permissions & std::filesystem::perms::owner_exec, std::filesystem::perms::none);
}

TEST(Download, FailedTransferLeavesTheTargetAsItWas) {
    ProgramFolder folder;
    HttpServer server;
    using Ending = HttpAnswer::Ending;
    server.route("/cut", {200, numbered_bytes(50000), Ending::cut_short});
    server.route("/stalled", {200, numbered_bytes(1000), Ending::stalled});
    // A byte now and then is no progress: the transfer is given up after the time-out all the same.
    server.route("/trickled", {200, numbered_bytes(100), Ending::trickled});
    // One byte more than test_limits allows.
    server.route("/large", {200, numbered_bytes(100001)});
    server.route("/error", {500, "error page"});
    server.route("/elsewhere", {302, "", Ending::whole, "http://localhost:" + std::to_string(testing_support::closed_port()) + "/x"});
    const std::string refused = "http://127.0.0.1:" + std::to_string(testing_support::closed_port()) + "/vestnovik.ex";
    const std::string cases[] = {server.url("/missing"), refused, server.url("/cut"), server.url("/stalled"),
                                 server.url("/trickled"), server.url("/large"), server.url("/error"), server.url("/elsewhere")};
    for (const std::string& url : cases) {
        // Written anew for each address, so every case starts from the same old content. Each
        // address is then tried on a target that exists and on one that does not, which must not
        // be created either.
        write_bytes(folder.native() / "old.exe", "old");
        EXPECT_FALSE(downloaded(url, folder.file("old.exe"))) << url;
        EXPECT_EQ(read_bytes(folder.native() / "old.exe"), "old") << url;
        EXPECT_FALSE(downloaded(url, folder.file("new.exe"))) << url;
        EXPECT_FALSE(std::filesystem::exists(folder.native() / "new.exe")) << url;
    }
}

TEST(Download, RedirectOnTheSameSiteIsFollowed) {
    ProgramFolder folder;
    HttpServer server;
    server.route("/old", {301, "", HttpAnswer::Ending::whole, server.url("/new")});
    server.route("/new", {200, "moved"});
    EXPECT_TRUE(downloaded(server.url("/old"), folder.file("a.exe")));
    EXPECT_EQ(read_bytes(folder.native() / "a.exe"), "moved");
}

TEST(Download, NoWebAddressStartsNothing) {
    ProgramFolder folder;
    HttpServer server;
    // Both paths would be answered if they were asked for, so a refusal cannot come from a missing
    // route.
    server.route("/a b", {200, "x"});
    server.route("/a", {200, "x"});
    // In turn: no scheme, a blank in the path, a fragment, a leading blank, another scheme, no
    // host, and nothing at all.
    const std::string cases[] = {server.host() + "/a", server.url("/a b"), server.url("/a#part"), " " + server.url("/a"),
                                 "ftp://" + server.host() + "/a", "http:///a", ""};
    for (const std::string& url : cases) {
        EXPECT_EQ(download_to_file(url, folder.file("a.exe"), test_limits, [](bool) {}), nullptr) << url;
    }
    EXPECT_TRUE(server.requested.empty());
}

TEST(Download, GivingUpTheDownloadWritesNothing) {
    ProgramFolder folder;
    HttpServer server;
    server.route("/stalled", {200, numbered_bytes(1000), HttpAnswer::Ending::stalled});
    bool called = false;
    // The time limit is far longer than in test_limits, so that the time-out does not end the
    // stalled transfer before the test does.
    auto download = download_to_file(server.url("/stalled"), folder.file("a.exe"), {5000, 100000},
                                     [&](bool) { called = true; });
    ASSERT_NE(download, nullptr);
    // The loop turns until the server has seen the request, so the download is given up while it
    // is really under way.
    QEventLoop loop;
    while (server.requested.empty()) loop.processEvents(QEventLoop::WaitForMoreEvents);
    download.reset();
    // Gives a callback that was still queued the chance to run, which would then show in called.
    loop.processEvents();
    EXPECT_FALSE(called);
    EXPECT_FALSE(std::filesystem::exists(folder.native() / "a.exe"));
}
