/*
 * Connects the windows, the engine's hooks and the driver through callbacks, so that the windows
 * need not know each other. After a driver tick both windows are brought up to date from the
 * engine. The callbacks hold this object's address, so it must stay in place while they can be
 * called.
 */
#include "windows/program_windows.h"

#include "korvint/dialogs/updater_dialog.h"

namespace windows {

ProgramWindows::ProgramWindows(engine::Engine& engine, korvint::WorkScheduleDialog& schedule, MiniWindow& mini_window,
                               std::function<void()> close_program)
    : mini(mini_window), main_window(engine, schedule), song_lists(engine), driver(engine) {
    engine.hooks.close_program = close_program;
    engine.hooks.display_tick = [this] { mini.Timer1Timer(); };
    engine.hooks.updater_dialog = korvint::updater_dialog;
    main_window.close_program = close_program;
    main_window.timers_changed = [this] { driver.follow_engine(); };
    main_window.song_list_window = [this] { song_lists.show_song_lists(); };
    song_lists.timers_changed = [this] { driver.follow_engine(); };
    main_window.picture_click = [this] { mini.Image1Click(); };
    main_window.move_mini_window = [this] {
        main_window.hide();
        mini.start_moving();
    };
    mini.show_main_window = [this] { main_window.show(); };
    // Moved last, since the copies above need it intact.
    mini.close_program = std::move(close_program);
    driver.after_tick = [this] {
        mini.follow_engine();
        main_window.follow_engine();
    };
}

void ProgramWindows::playback_started() {
    driver.follow_engine();
    mini.start_display_tick();
}

void ProgramWindows::show_mini_window() {
    // Placing the window first keeps it from appearing at an old position.
    mini.follow_engine();
    mini.show();
}

}  // namespace windows
