#pragma once
// The main window (the widget Form2): the player picture, the options, the commands, the status lines and the
// timetable. It shows the engine's state and turns clicks into engine calls.
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

#include "engine/engine.h"
#include "korvint/dialogs/work_schedule_dialog.h"
#include "korvint/dialogs/tray_icons.h"

namespace windows {

class MainWindow : public QWidget {
public:
    MainWindow(engine::Engine& engine, korvint::WorkScheduleDialog& schedule);

    // Shows the engine's state: options, labels, timetable, tray icons.
    void follow_engine();

    std::function<void()> close_program;       // BitBtn1 and N7
    std::function<void()> picture_click;       // N0 and a left press on the program icon
    std::function<void()> move_mini_window;    // Button12
    std::function<void()> timers_changed;      // after a command switched engine timers
    std::function<void()> song_list_window;    // Button5 and N5

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void build_controls();
    void build_tray_menu();
    void follow_tray();
    void tray_message(int id, int mouse_code);
    // "Оценка песни...": the rating dialog for the song at the current index.
    void rate_current_song();
    // "Звук...": the sound settings and the volume schedule.
    void sound_dialog();

    engine::Engine& engine_;
    korvint::WorkScheduleDialog& schedule_;
    std::array<QRadioButton*, 3> mode_buttons_{};
    std::array<QCheckBox*, 4> check_boxes_{};
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    std::array<std::unique_ptr<korvint::TrayIcons>, 7> tray_;
    std::array<int, 7> tray_pictures_{};
    engine::Tray followed_tray_;
    korvint::TextList shown_timetable_;
};

}  // namespace windows
