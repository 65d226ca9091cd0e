// Мелодроник: start-up, the message loop and shutdown.
#include <QApplication>
#include <QSocketNotifier>

#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

#include "app/delay_window.h"
#include "app/program_restart.h"
#include "app/startup.h"
#include "engine/engine.h"
#include "engine/tick_driver.h"
#include "korvint/app_identity.h"
#include "korvint/dialog_seam.h"
#include "korvint/library_startup.h"
#include "korvint/pin_lock.h"
#include "korvint/raspisanie.h"
#include "korvint/scratch_file.h"
#include "korvint/single_instance.h"
#include "korvint/widget_dialogs.h"
#include "platform/cp1251.h"
#include "platform/gst_measuring_player.h"
#include "platform/gst_media_player.h"
#include "windows/main_window.h"
#include "windows/mini_window.h"

namespace {

int signal_pipe[2] = {-1, -1};

void on_stop_signal(int) {
    const char byte = 1;
    (void)::write(signal_pipe[1], &byte, 1);
}

// SIGTERM and SIGINT (a logout, a service stop, Ctrl+C) run the close command on the user-interface
// thread, so that the scratch file is deleted as at a normal close.
std::unique_ptr<QSocketNotifier> watch_stop_signals(std::function<void()> close) {
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signal_pipe) != 0) return nullptr;
    auto notifier = std::make_unique<QSocketNotifier>(signal_pipe[0], QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [close = std::move(close)] {
        char byte;
        (void)::read(signal_pipe[0], &byte, 1);
        close();
    });
    std::signal(SIGTERM, on_stop_signal);
    std::signal(SIGINT, on_stop_signal);
    return notifier;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    korvint::start_library();
    korvint::WidgetDialogs dialogs;
    korvint::install_dialogs(&dialogs);
    korvint::set_application_title(platform::cp1251("Мелодроник"));
    application.setQuitOnLastWindowClosed(false);

    // The mini window's creation: the scratch file object, the lists, the schedule, the hint flags.
    auto scratch = std::make_unique<korvint::TKonfiguratsiya>();
    platform::GstMediaPlayer player;
    platform::GstMeasuringPlayer measuring;
    korvint::TRaspisanie schedule;
    engine::Engine engine(player, measuring, [&schedule] { return schedule.MayWorkNow(); });
    engine.scratch = scratch.get();
    app::load_program_lists(engine);
    windows::TForm1 mini(engine);

    if (!korvint::confirm_second_copy()) return 0;

    windows::TForm2 main_window(engine, schedule);
    engine::TickDriver driver(engine);
    const auto close_program = [&] {
        engine.scratch = nullptr;
        scratch.reset();
        QApplication::quit();
    };
    engine.hooks.close_program = close_program;
    engine.hooks.restart_program = app::restart_program;
    engine.hooks.display_tick = [&] { mini.Timer1Timer(); };
    main_window.close_program = close_program;
    main_window.timers_changed = [&] { driver.follow_engine(); };
    main_window.picture_click = [&] { mini.Image1Click(); };
    main_window.move_mini_window = [&] {
        main_window.hide();
        mini.start_moving();
    };
    mini.show_main_window = [&] { main_window.show(); };
    mini.close_program = close_program;
    driver.after_tick = [&] {
        mini.follow_engine();
        main_window.follow_engine();
    };
    app::start_engine(engine);
    driver.follow_engine();
    const auto stop_signals = watch_stop_signals(close_program);

    app::TForm4 delay(engine, [&] {
        driver.follow_engine();
        mini.start_display_tick();
    });
    delay.FormShow();
    delay.exec();

    engine.started = true;
    mini.follow_engine();
    mini.show();
    const int result = QApplication::exec();
    korvint::install_dialogs(nullptr);
    return result;
}
