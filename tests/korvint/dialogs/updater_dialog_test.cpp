/*
 * Tests the dialog that downloads the updater, keeps the two addresses and starts the updater once
 * its signature has been checked. The fixture points the program at a local HTTP server and a
 * freshly made publisher key through environment variables, then fills the shared updater list,
 * and only after that is a dialog created. Tests set a route and an address, press a button and
 * wait for the recorded message, then look at the status label, the file on disk and the server's
 * request list. The last tests put files in the updater's place or serve badly signed ones, to see
 * which are started and which are refused or deleted.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>

#include "korvint/text_store.h"
#include "korvint/dialogs/updater_dialog.h"
#include "korvint/updater_list.h"
#include "korvint/updater_start.h"
#include "tests/support/http_server.h"
#include "tests/support/program_folder_fixture.h"
#include "tests/support/recording_dialogs.h"
#include "tests/support/signing_key.h"

using namespace korvint;
using testing_support::cp1251;
using testing_support::HttpAnswer;
using testing_support::HttpServer;
using testing_support::ProgramFolder;
using testing_support::read_bytes;
using testing_support::RecordingDialogs;
using testing_support::SigningKey;
using testing_support::write_bytes;

namespace {

constexpr const char* updater_route = "/my_program/vestnovik/vestnovik.ex";
// The status label has these two texts at rest, and they follow whether the updater is on disk.
const QString no_updater = QString::fromUtf8("НЕТ программы обновления! Обновите...");
const QString updater_there = QString::fromUtf8("Программа обновлений загружена!");

// A program that notes its arguments in a marker file beside it, signed or not.
std::string marker_program(const std::string& marker) {
    // The script writes its arguments in brackets, so a start without arguments leaves \"[]\" and
    // a line break. The exit keeps the shell from reading on into the signature bytes that follow
    // the script in a signed file.
    return "#!/bin/sh\necho \"[$*]\" > '" + marker + "'\nexit 0\n";
}

class UpdaterDialogTest : public testing::Test {
protected:
    UpdaterDialogTest() {
        // The server and the key are members and already exist when this body runs. Both variables
        // must be set before the list is loaded and completed, since the addresses in it are built
        // from the host.
        setenv("MELODRONIK_UPDATE_HOST", server.host().c_str(), 1);
        setenv("MELODRONIK_UPDATE_KEY", publisher.public_hex().c_str(), 1);
        load_updater_list();
        register_with_updater();
    }
    ~UpdaterDialogTest() override {
        unsetenv("MELODRONIK_UPDATE_HOST");
        unsetenv("MELODRONIK_UPDATE_KEY");
        // The list and the environment belong to the whole process, so both are reset for the next
        // test.
        updater_list.clear();
    }

    UpdaterDialog& dialog() {
        // The dialog is made at first use, which lets a test change the updater list beforehand
        // and get a fresh dialog after a reset. The limit of 100000 bytes is one less than the
        // large answer used below.
        if (!dialog_) dialog_ = std::make_unique<UpdaterDialog>(DownloadLimits{300, 100000});
        return *dialog_;
    }
    template <typename Widget>
    Widget* find(const char* name) { return dialog().window().template findChild<Widget*>(name); }
    QPushButton* button(const char* name) { return find<QPushButton>(name); }
    QString status() { return find<QLabel>("Label4")->text(); }
    void set_edit(const char* name, const std::string& text) { find<QLineEdit>(name)->setText(QString::fromStdString(text)); }

    // "Загрузить" pressed, and its last message waited for (after the question, when one is asked).
    void load(std::size_t messages = 1) {
        // Messages pile up over a test, so the wait is for a number above the current count. A
        // press that brings up the question first needs two: the question and the result.
        const std::size_t before = dialogs.messages.size();
        QTest::mouseClick(button("Button2"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return dialogs.messages.size() >= before + messages; }, 5000));
    }
    std::string last_text() { return dialogs.messages.back().text; }
    bool updater_there_on_disk() { return std::filesystem::exists(folder.native() / "vestnovik.exe"); }
    // The last message is the download error with the text, and no updater is there.
    void expect_no_updater_and_the_error(const char* text, const std::string& what) {
        EXPECT_EQ(dialogs.messages.back().caption, cp1251("Ошибка загрузки!")) << what;
        EXPECT_EQ(last_text(), cp1251(text)) << what;
        EXPECT_EQ(dialogs.messages.back().kind, 2);
        EXPECT_FALSE(updater_there_on_disk()) << what;
        EXPECT_EQ(status(), no_updater);
    }

    ProgramFolder folder;
    RecordingDialogs dialogs;
    HttpServer server;
    SigningKey publisher;
    // Declared last and so destroyed first, while the server, the folder and the recorder are
    // still there for a dialog in the middle of a transfer.
    std::unique_ptr<UpdaterDialog> dialog_;
};

}  // namespace

TEST_F(UpdaterDialogTest, LaidOutWithTheAddressesOfTheList) {
    QDialog& window = dialog().window();
    EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Обновление программ"));
    EXPECT_EQ(window.width(), 594);
    EXPECT_EQ(find<QLineEdit>("Edit1")->text().toStdString(), "http://" + server.host() + "/my_program/vestnovik");
    EXPECT_EQ(find<QLineEdit>("Edit2")->text().toStdString(), "http://" + server.host() + "/my_program/melodronik");
    EXPECT_TRUE(find<QLabel>("Label1")->text().startsWith(QString::fromUtf8("Для обновления этой программы (\"Мелодроник\") необходима программа обновлений (vestnovik.exe)")));
    const QRect edit1 = find<QLineEdit>("Edit1")->geometry();
    const QRect edit2 = find<QLineEdit>("Edit2")->geometry();
    // The first row runs from 8 to 428 for the field, 432 to 507 for one button and 511 to 586 for
    // the other, with gaps of 4 and a margin of 8 at the right.
    EXPECT_EQ(edit1, QRect(8, edit1.top(), 594 - 174, 25));
    EXPECT_EQ(button("Button1")->geometry(), QRect(594 - 150 - 12, edit1.top(), 75, 25));
    EXPECT_EQ(button("Button2")->geometry(), QRect(594 - 75 - 8, edit1.top(), 75, 25));
    // QRect's bottom() is the last row inside the rectangle, so 1 is added to get the first row
    // below it before the gap of 8.
    EXPECT_EQ(find<QLabel>("Label3")->y(), edit1.bottom() + 1 + 8);
    EXPECT_EQ(edit2, QRect(8, find<QLabel>("Label3")->geometry().bottom() + 1 + 4, 594 - 95, 25));
    EXPECT_EQ(button("Button3")->geometry(), QRect(594 - 75 - 8, edit2.top(), 75, 25));
    const int status_top = edit2.bottom() + 1 + 4;
    EXPECT_EQ(find<QLabel>("Label4")->pos(), QPoint(8, status_top));
    EXPECT_EQ(button("Button4")->geometry(), QRect(594 - 75 - 186, status_top, 75, 25));
    EXPECT_EQ(button("Button5")->geometry(), QRect(594 - 178, status_top, 170, 25));
    EXPECT_TRUE(button("Button5")->isDefault());
    // The bottom row is 25 high and has a margin of 8 below it.
    EXPECT_EQ(window.height(), status_top + 25 + 8);
    EXPECT_EQ(status(), no_updater);
    EXPECT_EQ(window.focusWidget(), find<QLineEdit>("Edit2"));
}

TEST_F(UpdaterDialogTest, DownloadStoresTheExeAndNamesItsSize) {
    // A signature adds 64 bytes to the program: 101, 103 and 112 bytes in all.
    const struct {
        int size;
        // The Russian word changes with the number: 103 takes the form for 3, while 112 takes the
        // one for 12 and not the one for 2.
        const char* message;
    } cases[] = {{37, "Размер файла: 101 байт"}, {39, "Размер файла: 103 байта"}, {48, "Размер файла: 112 байт"}};
    for (const auto& c : cases) {
        // An updater left from the previous round would bring up the question first, and load()
        // would then stop waiting at that message.
        std::filesystem::remove(folder.native() / "vestnovik.exe");
        const std::string program = publisher.signed_file(std::string(static_cast<std::size_t>(c.size), 'x'));
        server.route(updater_route, {200, QByteArray::fromStdString(program)});
        load();
        EXPECT_EQ(last_text(), cp1251(c.message));
        EXPECT_EQ(dialogs.messages.back().caption, cp1251("Загрузка завершена!"));
        EXPECT_EQ(read_bytes(folder.native() / "vestnovik.exe"), program);
        EXPECT_EQ(status(), updater_there);
    }
    EXPECT_EQ(server.requested, std::vector<std::string>(3, updater_route)) << "\".ex\" asked, \".exe\" stored";
}

TEST_F(UpdaterDialogTest, FolderAddressGetsOneSlashAndAnEmptyOneIsTheDefault) {
    // The body is unsigned and will not be kept. That doesn't matter here, because only the
    // requested path is checked and a message comes either way.
    server.route(updater_route, {200, "x"});
    for (const std::string& address : {server.url("/my_program/vestnovik/"), std::string()}) {
        std::filesystem::remove(folder.native() / "vestnovik.exe");
        set_edit("Edit1", address);
        load();
        EXPECT_EQ(server.requested.back(), updater_route) << address;
    }
}

TEST_F(UpdaterDialogTest, EveryFailedDownloadLeavesNoUpdaterAndSaysSo) {
    using Ending = HttpAnswer::Ending;
    server.route("/cut/vestnovik.ex", {200, QByteArray(50000, 'x'), Ending::cut_short});
    server.route("/slow/vestnovik.ex", {200, "x", Ending::stalled});
    server.route("/large/vestnovik.ex", {200, QByteArray(100001, 'x')});
    server.route("/away/vestnovik.ex", {302, "", Ending::whole, "http://localhost:" + server.host().substr(10) + "/x"});
    const std::string cases[] = {
        server.url("/missing"), "http://127.0.0.1:" + std::to_string(testing_support::closed_port()) + "/v",
        server.url("/cut"), server.url("/slow"), server.url("/large"), server.url("/away"),
        server.host() + "/my_program/vestnovik", server.url("/my program"), server.url("/my_program/vestnovik#x")};
    for (const std::string& address : cases) {
        set_edit("Edit1", address);
        // One message is enough in each round, because the round before has left no updater and no
        // question is asked.
        load();
        expect_no_updater_and_the_error("К сожалению, программу обновлений не удалось обновить.", address);
    }
}

TEST_F(UpdaterDialogTest, SecondDownloadOnlyAfterYes) {
    write_bytes(folder.native() / "vestnovik.exe", "old");
    const std::string program = publisher.signed_file("new");
    server.route(updater_route, {200, QByteArray::fromStdString(program)});
    dialogs.answers = {2};
    QTest::mouseClick(button("Button2"), Qt::LeftButton);
    // The question is recorded during the click itself, so it can be checked without waiting.
    // Answer 2 is the refusal: the old file stays and no request goes out.
    EXPECT_EQ(dialogs.messages.back().caption, cp1251("Уточнение..."));
    EXPECT_EQ(dialogs.messages.back().text, cp1251("Программа обновлений уже загружена на Ваш компьютер.\r\nВы "
                                                   "действительно ее хотите скачать еще раз?"));
    EXPECT_EQ(read_bytes(folder.native() / "vestnovik.exe"), "old");
    EXPECT_TRUE(server.requested.empty());
    dialogs.answers = {1};
    // Answer 1 lets the download go on, so the question and the final message are both waited for.
    load(2);
    EXPECT_EQ(read_bytes(folder.native() / "vestnovik.exe"), program);
}

TEST_F(UpdaterDialogTest, DialogStaysUsableDuringTheTransferAndClosingGivesItUp) {
    server.route("/slow/vestnovik.ex", {200, "x", HttpAnswer::Ending::stalled});
    for (const char* closing : {"close box", "Button5"}) {
        // A new dialog for each way of closing, since the previous one has been closed in the
        // middle of its transfer.
        dialog_.reset();
        set_edit("Edit1", server.url("/slow"));
        dialog().window().show();
        // The server's request list is not emptied between rounds, so the count before the press
        // is the base for both checks.
        const std::size_t asked = server.requested.size();
        QTest::mouseClick(button("Button2"), Qt::LeftButton);
        EXPECT_EQ(status(), QString::fromUtf8("Началась загрузка программы обновлений..."));
        // The first request must have arrived before the second press, or the two could not be
        // told apart by counting.
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.requested.size() > asked; }, 5000));
        QTest::mouseClick(button("Button2"), Qt::LeftButton);
        // Time for a wrongly started second request to reach the server. Without it the count
        // could be right only because it was read too early.
        QTest::qWait(50);
        EXPECT_EQ(server.requested.size(), asked + 1) << "a second press while loading is ignored";
        if (std::string(closing) == "Button5") QTest::mouseClick(button("Button5"), Qt::LeftButton);
        else dialog().window().reject();
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.closed_by_client == 1; }, 5000)) << closing;
        // Set back so that the next round again waits for exactly one closed connection.
        server.closed_by_client = 0;
        // Events still waiting are handled first, so that a late message or a late file would be
        // seen by the checks below.
        QCoreApplication::processEvents();
        EXPECT_TRUE(dialogs.messages.empty()) << closing;
        EXPECT_FALSE(updater_there_on_disk()) << closing;
    }
}

TEST_F(UpdaterDialogTest, SaveAndCloseStoresBothFieldsAndOtherClosingNothing) {
    // Read before the dialog is created, as the state that closing without saving must leave
    // alone.
    const std::string before = read_bytes(folder.native() / "internet.ini");
    set_edit("Edit1", "edited");
    dialog().window().reject();
    EXPECT_EQ(read_bytes(folder.native() / "internet.ini"), before);
    dialog_.reset();
    set_edit("Edit1", "");
    set_edit("Edit2", "");
    QTest::mouseClick(button("Button5"), Qt::LeftButton);
    // The two empty fields leave empty lines, and the program's entry still follows on the fourth
    // line.
    EXPECT_EQ(read_bytes(folder.native() / "internet.ini"),
              cp1251("\r\n\r\n\r\n<file name='melodronik' caption='Мелодроник' size='1438208' data='20190716'>\r\n"));
    // The same two calls as at the start of the fixture. They put the default addresses back where
    // the stored lines are empty.
    load_updater_list();
    register_with_updater();
    EXPECT_EQ(updater_list[0], "http://" + server.host() + "/my_program/vestnovik");
    EXPECT_EQ(updater_list[2], "http://" + server.host() + "/my_program/melodronik");
}

TEST_F(UpdaterDialogTest, WithoutAWebAddressFromLineThreeOnLineTwoIsTheProgramAddress) {
    // The list is replaced before the first use of the dialog, which reads it when it is created.
    // From the third line on nothing looks like a web address, so the second line, index 1, is
    // taken as the program's address.
    updater_list = {"http://u/", "line two", "", "<file>"};
    EXPECT_EQ(find<QLineEdit>("Edit2")->text(), "line two");
    set_edit("Edit2", "typed");
    QTest::mouseClick(button("Button3"), Qt::LeftButton);
    EXPECT_EQ(find<QLineEdit>("Edit2")->text(), "line two") << "\"<- Авто\" brings back the stored line";
    set_edit("Edit2", "typed");
    set_edit("Edit1", "typed 1");
    QTest::mouseClick(button("Button1"), Qt::LeftButton);
    EXPECT_EQ(find<QLineEdit>("Edit1")->text().toStdString(), "http://" + server.host() + "/my_program/vestnovik");
    QTest::mouseClick(button("Button5"), Qt::LeftButton);
    // The program's address goes back to the line it was read from, index 1, and the lines after
    // it are unchanged.
    EXPECT_EQ(updater_list, (TextList{"http://" + server.host() + "/my_program/vestnovik", "typed", "", "<file>"}));
}

TEST_F(UpdaterDialogTest, OnlyTheUpdaterSignedByThePublisherIsStarted) {
    const std::string marker = (folder.native() / "started.txt").string();
    const std::string program = marker_program(marker);
    std::string tampered = publisher.signed_file(program);
    // Byte 12 is the \"h\" of \"echo\", so one flipped bit makes it \"ecio\". The length and the
    // signature stay as they were, and only the check of the content can notice.
    tampered[12] ^= 1;
    const SigningKey stranger;
    // Three ways to fail: no signature, a changed program and a correct signature made with
    // another key.
    for (const std::string& bytes : {program, tampered, stranger.signed_file(program)}) {
        write_bytes(folder.native() / "vestnovik.exe", bytes);
        EXPECT_FALSE(updater_signature_ok());
        EXPECT_FALSE(start_updater(false));
    }
    std::filesystem::remove(folder.native() / "vestnovik.exe");
    // A missing updater is reported as not started, in the same way as a refused one.
    EXPECT_FALSE(start_updater(false));
    write_bytes(folder.native() / "vestnovik.exe", publisher.signed_file(program));
    EXPECT_TRUE(updater_signature_ok());
    QTest::mouseClick(button("Button4"), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(marker); }, 5000));
    // The shell creates the file before echo writes to it, so its existence is not enough and the
    // content is waited for separately. Empty brackets show that the button passes no arguments.
    EXPECT_TRUE(QTest::qWaitFor([&] { return read_bytes(marker) == "[]\n"; }, 5000)) << read_bytes(marker);
    EXPECT_TRUE(dialog().window().findChild<QPushButton*>("Button4")) << "the dialog stays open";
}

TEST_F(UpdaterDialogTest, ADownloadThatFailsTheSignatureCheckIsDeletedAndSaysSo) {
    const std::string program = marker_program((folder.native() / "started.txt").string());
    std::string tampered = publisher.signed_file(program);
    tampered[12] ^= 1;
    const SigningKey stranger;
    // All three answers arrive whole with status 200, so the transfer succeeds and the signature
    // check alone rejects them. The message therefore differs from the one for a failed transfer.
    for (const std::string& bytes : {std::string("<html><body>Not found</body></html>"), tampered,
                                     stranger.signed_file(program)}) {
        server.route(updater_route, {200, QByteArray::fromStdString(bytes)});
        load();
        expect_no_updater_and_the_error("Загруженный файл не прошел проверку подписи и удален.", bytes);
    }
}

// A link in the updater's place is no updater: nothing it points to is started or made executable.
TEST_F(UpdaterDialogTest, AnUpdaterThatIsALinkIsNeitherStartedNorMadeExecutable) {
    const std::filesystem::path elsewhere = folder.make_native_folder("elsewhere") / "program";
    // The program behind the link is correctly signed, so the link itself is the only reason left
    // to refuse it.
    write_bytes(elsewhere, publisher.signed_file(marker_program((folder.native() / "started.txt").string())));
    // Without the execute bits at the start, a permission change made through the link would show
    // in the last check, as changing a link's permissions normally reaches its target.
    std::filesystem::permissions(elsewhere, std::filesystem::perms(0644));
    std::filesystem::create_symlink(elsewhere, folder.native() / "vestnovik.exe");
    EXPECT_FALSE(updater_signature_ok());
    EXPECT_FALSE(start_updater(true));
    EXPECT_EQ(std::filesystem::status(elsewhere).permissions(), std::filesystem::perms(0644));
}
