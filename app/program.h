#pragma once
// One run of Мелодроник, in the order of its start-up: the library and the mini window with the lists,
// the single-instance question, the main window with the engine's start, the start delay, the message
// loop, and the close command that ends it. The dialogs are installed by the caller beforehand.
#include <QSocketNotifier>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>

#include "app/mpris.h"
#include "engine/engine.h"
#include "engine/loudness_keeper.h"
#include "korvint/dialogs/author_panel.h"
#include "korvint/dialogs/work_schedule_dialog.h"
#include "korvint/scratch_file.h"
#include "platform/gst_measuring_player.h"
#include "platform/gst_media_player.h"
#include "windows/mini_window.h"
#include "windows/program_windows.h"

namespace app {

class Program {
public:
    // The library's start and the mini window's creation.
    Program();

    // The single-instance question, the main window and the start delay; false when a second copy
    // chose to end at the question, or the close command came during the start delay.
    bool start();
    // The message loop until the close command (also run by SIGTERM and SIGINT).
    int run();

    windows::ProgramWindows& windows() { return *windows_; }

private:
    // Closes once the music has faded out.
    void close();
    void finish_close();

    // First of all: the library's start and the title, before anything reads the program folder.
    struct LibraryStart {
        LibraryStart();
        std::optional<std::string> unwritable_folder_notice;
    } library_;
    korvint::AuthorPanel author_panel_;  // watches for the author panel's keys from the library's start on
    std::unique_ptr<korvint::ScratchFile> scratch_;
    platform::GstMediaPlayer player_;
    platform::GstMeasuringPlayer measuring_;
    korvint::WorkScheduleDialog schedule_;
    engine::Engine engine_;
    // Primary copy only; its gain hook on the engine goes with it, after the windows that drive the ticks.
    std::unique_ptr<engine::LoudnessKeeper> loudness_;
    std::unique_ptr<windows::MiniWindow> mini_;
    std::unique_ptr<windows::ProgramWindows> windows_;
    std::unique_ptr<MprisService> mpris_;  // primary copy only; goes before the windows' tick driver
    std::unique_ptr<QSocketNotifier> stop_signals_;
    bool closed_ = false;  // the close command has run
    std::unique_ptr<QTimer> closing_fade_;  // watches the music fade out before the close
};

}  // namespace app
