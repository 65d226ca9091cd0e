// Мелодроник: plays music unattended all day from song lists.
#include <QApplication>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "app/command_line.h"
#include "app/malloc_arenas.h"
#include "app/program.h"
#include "app/startup.h"
#include "korvint/dialog_seam.h"
#include "korvint/dialogs/forms.h"
#include "korvint/dialogs/widget_dialogs.h"
#include "platform/loudness_process.h"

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
    // The program's own loudness measuring process, started by the program itself.
    if (argc == 2 && std::string_view(argv[1]) == platform::loudness_service_option) {
        return platform::serve_loudness_measures();
    }
    app::limit_malloc_arenas();
    const std::string program_name = std::filesystem::path(argv[0]).filename().string();
    if (const auto exit_code = app::answer_command_line(program_name, {argv + 1, argv + argc}, std::cout, std::cerr)) {
        return *exit_code;
    }
    // Without a drive for the program folder none of the program's files would be found: it would play
    // nothing and say nothing, so it refuses to start.
    if (const auto problem = app::program_folder_problem()) {
        std::fprintf(stderr, "%s\n", problem->c_str());
        return 2;
    }
    QApplication application(argc, argv);
    quiet_headless_warnings();
    korvint::install_russian_qt_texts();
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
