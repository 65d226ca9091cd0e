#pragma once
// The main window, the mini window and the engine's timers wired together as the running program uses
// them: the ticks update both windows, the windows' commands reach each other and the close command.
#include <functional>

#include "engine/tick_driver.h"
#include "korvint/dialogs/work_schedule_dialog.h"
#include "windows/main_window.h"
#include "windows/mini_window.h"
#include "windows/song_list_window.h"

namespace windows {

class ProgramWindows {
public:
    // The main window is made here, after the mini window and the single-instance question.
    ProgramWindows(engine::Engine& engine, korvint::WorkScheduleDialog& schedule, MiniWindow& mini,
                   std::function<void()> close_program);

    // The end of the start delay: the display tick and the playback tick run from now on.
    void playback_started();
    // The message loop is about to run: the mini window shows what the engine holds.
    void show_mini_window();

    MiniWindow& mini;
    MainWindow main_window;
    SongListWindow song_lists;
    engine::TickDriver driver;
};

}  // namespace windows
