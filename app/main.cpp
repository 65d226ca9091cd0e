// Мелодроник: plays music unattended all day from song lists.
#include <QApplication>

#include "app/program.h"
#include "korvint/dialog_seam.h"
#include "korvint/widget_dialogs.h"

namespace {

// Without a display (the offscreen platform) every balloon redraw would warn that window masks and
// raising are not supported; they are not needed there, and an unattended log should stay readable.
void quiet_headless_warnings() {
    if (QGuiApplication::platformName() != "offscreen") return;
    static const QtMessageHandler previous = qInstallMessageHandler(nullptr);
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (type == QtWarningMsg && message.startsWith("This plugin does not support")) return;
        previous(type, context, message);
    });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    quiet_headless_warnings();
    korvint::WidgetDialogs dialogs;
    korvint::install_dialogs(&dialogs);
    int result = 0;
    {
        app::Program program;
        if (program.start()) result = program.run();
    }
    korvint::install_dialogs(nullptr);
    return result;
}
