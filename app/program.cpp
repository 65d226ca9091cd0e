#include "app/program.h"

#include <QApplication>
#include <QTimer>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "app/start_delay_window.h"
#include "app/malloc_arenas.h"
#include "app/program_restart.h"
#include "app/startup.h"
#include "engine/play_report.h"
#include "engine/sound_fades.h"
#include "engine/work_coverage.h"
#include "korvint/app_identity.h"
#include "korvint/error_log.h"
#include "korvint/library_startup.h"
#include "korvint/paths.h"
#include "korvint/single_instance.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"
#include "platform/file_lookups.h"
#include "platform/loudness_process.h"

namespace app {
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

// The primary copy measures the loudness of its songs in the background, in a process of its own; a song
// that could not be measured plays at the median gain.
std::unique_ptr<engine::LoudnessKeeper> keep_loudness(engine::Engine& engine) {
    auto meter = std::make_shared<platform::LoudnessMeter>();
    auto keeper = std::make_unique<engine::LoudnessKeeper>(
        engine, [meter](const std::filesystem::path& file, const std::function<platform::MeasureStep()>& next) {
            return meter->measure(file, next);
        });
    engine.hooks.song_gain = [keeper = keeper.get()](const std::string& song) { return keeper->gain_for(song); };
    return keeper;
}

}  // namespace

Program::LibraryStart::LibraryStart() {
    korvint::start_library();
    korvint::set_application_title(platform::cp1251("Мелодроник"));
    QApplication::setQuitOnLastWindowClosed(false);
    unwritable_folder_notice = unwritable_program_folder_notice();
}

Program::Program()
    : scratch_(std::make_unique<korvint::ScratchFile>()),
      engine_(player_, measuring_, [this] { return schedule_.MayWorkNow(); }) {
    engine_.scratch = scratch_.get();
    engine_.next_work_start = [this](platform::DateTime from) { return schedule_.NextWorkStart(from); };
    load_program_lists(engine_);
    mini_ = std::make_unique<windows::MiniWindow>(engine_);
}

bool Program::start() {
    if (!korvint::confirm_second_copy()) return false;
    // The ticks look at the program folder's files twenty times a second; its watch tells them which
    // changed, so that the others are not looked at again. The event loop runs between ticks, so a quiet
    // folder costs a tick no read of the watch either.
    if (const auto folder = korvint::native_path_of(korvint::exe_folder())) {
        platform::keep_lookups_watched(
            std::make_unique<platform::FolderWatch>(*folder, platform::FolderWatch::Reading::when_event_loop_says));
    }
    windows_ = std::make_unique<windows::ProgramWindows>(engine_, schedule_, *mini_, [this] { close(); });
    engine_.hooks.restart_program = restart_program;
    engine_.hooks.song_opened = give_back_free_memory;
    if (korvint::primary_copy) loudness_ = keep_loudness(engine_);
    start_engine(engine_);
    windows_->driver.follow_engine();
    if (korvint::primary_copy) mpris_ = std::make_unique<MprisService>(engine_, windows_->driver);
    stop_signals_ = watch_stop_signals([this] { close(); });

    StartDelayWindow delay(engine_, [this] { windows_->playback_started(); });
    delay.FormShow();
    delay.exec();
    // The close command under the delay window ended that window's loop; the program ends here.
    if (closed_) return false;
    engine_.started = true;
    windows_->show_mini_window();
    return true;
}

int Program::run() {
    // Shown from the running loop, so that the ticks play on under the box.
    if (const auto notice = library_.unwritable_folder_notice) {
        QTimer::singleShot(0, [text = *notice] { korvint::show_notice(text); });
    }
    return QApplication::exec();
}

// The music fades out first, the ticks running on meanwhile; a second close command in that second
// changes nothing.
void Program::close() {
    if (closing_fade_) return;
    if (!engine::closing_waits_for_fade(engine_)) {
        finish_close();
        return;
    }
    closing_fade_ = std::make_unique<QTimer>();
    QObject::connect(closing_fade_.get(), &QTimer::timeout, [this] {
        if (engine::closing_waits_for_fade(engine_)) return;
        closing_fade_->stop();
        finish_close();
    });
    closing_fade_->start(50);
}

// The tray icons go with the main window at the end; the scratch file object goes now, so that the
// primary copy's file is deleted and the ticks find no scratch object and return at once. The loop is
// left with exit(), not quit(): quit() asks the windows first, and the shown main window refuses (its
// close button only hides it), so the program would go on running.
void Program::finish_close() {
    closed_ = true;
    // The resume position, saved without waiting for the disk while the song played, is on it when the
    // program has ended.
    korvint::wait_for_disk(engine_.lists.settings.path);
    engine::report_song_at_closing(engine_);
    engine::cover_past_days();
    engine_.scratch = nullptr;
    scratch_.reset();
    QApplication::exit(0);
}

}  // namespace app
