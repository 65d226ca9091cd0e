// The program as `melodronik` runs it, with a responder in place of its dialogs: every message box is
// answered "Нет" and its text printed. Arguments: milliseconds after which the picture of the mini window is
// clicked, the main window's Label1 printed and "Next" pressed on its player picture; milliseconds after
// which the program closes.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <string>

#include "app/program.h"
#include "korvint/dialog_seam.h"
#include "platform/cp1251.h"

namespace {

void print(const char* what, const std::string& utf8) {
    std::printf("%s: %s\n", what, utf8.c_str());
    std::fflush(stdout);
}

class AnsweringNo : public korvint::Dialogs {
public:
    int message(const korvint::MessageRequest& request) override {
        print("message", platform::to_utf8(request.text));
        return 2;
    }
    std::optional<korvint::TextList> input(const korvint::InputRequest&) override { return std::nullopt; }
    std::optional<std::string> open_file(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<std::string> save_file(const std::string&) override { return std::nullopt; }
    std::optional<std::string> tree_choice(const korvint::TreeRequest&) override { return std::nullopt; }
    void error_list(const std::string&, const korvint::TextList&) override {}
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    QApplication application(argc, argv);
    AnsweringNo dialogs;
    korvint::install_dialogs(&dialogs);
    app::Program program;
    if (!program.start()) return 0;
    windows::ProgramWindows& windows = program.windows();
    QTimer::singleShot(std::stoi(argv[1]), [&] {
        windows.mini.Image1Click();
        print("Label1", windows.main_window.findChild<QLabel*>("Label1")->text().toStdString());
        const int next_button_x = 3 * 30 + 15;
        QTest::mouseClick(windows.main_window.findChild<QLabel*>("ImageMP"), Qt::LeftButton, {}, QPoint(next_button_x, 15));
    });
    QTimer::singleShot(std::stoi(argv[2]), [&] { windows.main_window.findChild<QPushButton*>("BitBtn1")->click(); });
    const int result = program.run();
    korvint::install_dialogs(nullptr);
    return result;
}
