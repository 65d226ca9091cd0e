/*
 * Builds the main window and its tray menu and carries data both ways between them and the engine.
 * Clicks call engine functions, open dialogs or invoke callbacks such as close_program and
 * timers_changed, which are tested before use because they may be unset. In the other direction
 * follow_engine copies the engine's options, texts and timetable into the widgets, and follow_tray
 * does the same for the tray icons. Player picture and tray icons share one command path: both
 * hand give_player_command a horizontal position on the picture.
 */
#include "windows/main_window.h"

#include <QCloseEvent>
#include <QCursor>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

#include "engine/housekeeping.h"
#include "engine/options.h"
#include "engine/program_volume.h"
#include "engine/timetable.h"
#include "korvint/app_identity.h"
#include "korvint/error_log.h"
#include "korvint/pin_lock.h"
#include "korvint/text_helpers.h"
#include "korvint/dialogs/forms.h"
#include "korvint/dialogs/widget_text.h"
#include "platform/cp1251.h"
#include "songlists/missing_files_window.h"
#include "songlists/rating_window.h"
#include "windows/colours.h"
#include "windows/controls.h"
#include "windows/main_commands.h"
#include "windows/pictures.h"
#include "windows/sound_dialog.h"

namespace windows {
namespace {

using platform::cp1251;

constexpr int client_width = 797;
constexpr int client_height = 514;
constexpr int player_button_width = 30;

// The name and the effect of each button of the player picture, as this player carries the commands out.
const std::array<const char*, 9> player_button_tips{
    "Воспроизведение: играть песню; вне графика работы музыка тоже включается",
    "Пауза: приостановить песню; повторное нажатие продолжает ее",
    "Стоп: остановить песню; \"Воспроизведение\" продолжит ее с того же места",
    "Следующая песня: перейти к следующей песне очереди",
    "В начало песни: начать играющую песню сначала",
    "Шаг: перемотать песню на секунду вперед",
    "Предыдущая песня: вернуться к песне, которая играла перед этой",
    "Запись: остановить музыку (звук не записывается); \"Воспроизведение\" продолжит песню",
    "Извлечь: выдвинуть компакт-диск, с которого играет песня; песни с других дисков играют дальше",
};

// The player picture: a press gives the command of the button under it; each button has its own tooltip.
class PlayerPicture : public QLabel {
public:
    PlayerPicture(QWidget* parent, std::function<void(int)> press) : QLabel(parent), press_(std::move(press)) {
        setObjectName("ImageMP");
        setPixmap(player_picture());
        // Nine buttons of 30 pixels cover x from 0 to 269 of the 271. The last column, x = 270,
        // divides to button 9, which has no tip.
        setGeometry(8, 8, 271, 30);
    }

protected:
    // The position is relative to the picture's left edge, not the window's, and goes on
    // undivided: finding the button is left to the receiver of the command.
    void mousePressEvent(QMouseEvent* event) override { press_(event->position().toPoint().x()); }
    bool event(QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return QLabel::event(event);
        const auto* help = static_cast<QHelpEvent*>(event);
        // A mouse at x = 65 gives 65 / 30 = 2, the tip of the stop button.
        const int button = help->pos().x() / player_button_width;
        if (button < 0 || button >= static_cast<int>(player_button_tips.size())) {
            QToolTip::hideText();
            return true;
        }
        // The tip goes when the mouse leaves its button, so that the next button shows its own.
        const QRect area(button * player_button_width, 0, player_button_width, height());
        QToolTip::showText(help->globalPos(), windows::text(player_button_tips[static_cast<size_t>(button)]), this, area);
        return true;
    }

private:
    std::function<void(int)> press_;
};

// The timetable: a click asks whether to stop the building.
class Timetable : public QPlainTextEdit {
public:
    Timetable(QWidget* parent, std::function<void()> click) : QPlainTextEdit(parent), click_(std::move(click)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        // The text edit handles the press first, so its own cursor and selection work is done
        // before the callback runs, which may open a question.
        QPlainTextEdit::mousePressEvent(event);
        click_();
    }

private:
    std::function<void()> click_;
};

}  // namespace

MainWindow::MainWindow(engine::Engine& engine, korvint::WorkScheduleDialog& schedule)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      engine_(engine),
      schedule_(schedule) {
    setObjectName("Form2");
    setWindowTitle(korvint::to_widget_text(korvint::application_title()));
    setFixedSize(client_width, client_height);
    // The font must be set before the controls are built: they inherit it, and place() sizes each
    // one to its caption in that font.
    setFont(korvint::form_font());
    build_controls();
    build_tray_menu();
    korvint::centre_on_screen(*this);
}

void MainWindow::build_controls() {
    // A player command can change which timers should run, so the owner is told through
    // timers_changed straight after it.
    new PlayerPicture(this, [this](int x) {
        engine::give_player_command(engine_, x);
        if (timers_changed) timers_changed();
    });
    const std::array<const char*, 3> modes{"Воспроизводить мелодии в случайном порядке",
                                           "Воспроизводить мелодии строго по списку",
                                           "Воспроизводить все мелодии случайно из списка"};
    // The loop counts from 0, but object names and PlayMode count from 1: i = 1 makes RadioButton2
    // at y = 72 and selects mode 2.
    for (int i = 0; i < 3; ++i) {
        QRadioButton* button = place<QRadioButton>(this, QString("RadioButton%1").arg(i + 1).toUtf8(), modes[i], 8, 48 + 24 * i);
        // clicked comes from the user's action and not from setChecked, so follow_engine can set
        // the buttons without sending the mode back to the engine.
        connect(button, &QRadioButton::clicked, this, [this, i] {
            engine::mode_changed(engine_, static_cast<engine::PlayMode>(i + 1));
        });
        mode_buttons_[static_cast<size_t>(i)] = button;
    }
    const std::array<const char*, 4> options{"Автоматически воспроизводить при запуске",
                                             "Обновлять программу и ее элементы (файлы)",
                                             "Отображать фоновое окно \"Мелодроник\"", "Экономить батарею"};
    // As with the modes, the engine is given the number from 1 while check_boxes_ is indexed from
    // 0: i = 3 is CheckBox4 at y = 192, the battery box that gets the tooltip below.
    for (int i = 0; i < 4; ++i) {
        QCheckBox* box = place<QCheckBox>(this, QString("CheckBox%1").arg(i + 1).toUtf8(), options[i], 8, 120 + 24 * i);
        connect(box, &QCheckBox::clicked, this, [this, i](bool on) { engine::check_box_changed(engine_, i + 1, on); });
        check_boxes_[static_cast<size_t>(i)] = box;
    }
    check_boxes_[3]->setToolTip(text("В случае отключения электросети, программа приостановит работу"));
    // One row for each push button: object name, caption, position and command. A new button needs
    // just a new row; the columns start at x = 8 and x = 144, and the rows are 32 pixels apart.
    const struct {
        const char* name;
        const char* caption;
        int x, y;
        std::function<void()> command;
    } buttons[] = {
        {"Button9", "Ошибки программы...", 8, 216, [] { korvint::show_error_report(); }},
        {"Button14", "Звук...", 144, 216, [this] { sound_dialog(); }},
        {"Button1", "График работы...", 8, 248, [this] { schedule_.ShowEditor(); }},
        {"Button13", "Время загрузки песни...", 144, 248, [this] { if (calibration_dialog(engine_)) hide(); }},
        {"Button3", "Задержка программы...", 8, 280, [this] { delay_dialog(engine_); }},
        {"Button6", "Количество песен...", 144, 280, [this] { song_count_dialog(engine_); }},
        {"Button10", "Заблокировать...", 8, 312, [this] { if (lock_command()) hide(); }},
        {"Button8", "Несуществующие песни", 144, 312, [this] {
             songlists::MissingFilesWindow(engine_.lists.current.lines, engine_.lists.current.path).show_missing();
         }},
        {"Button12", "Передвинуть окно", 8, 344, [this] { if (move_mini_window) move_mini_window(); }},
        {"Button11", "Оценка песни...", 144, 344, [this] { rate_current_song(); }},
        {"Button2", "Фоновый режим", 8, 376, [this] { hide(); }},
        {"Button7", "Характеристика песни...", 144, 376, [this] { characteristic_dialog(engine_); }},
        {"BitBtn1", "Закрыть программу", 8, 408, [this] { if (close_program) close_program(); }},
        {"Button5", "Список песен...", 144, 408, [this] { if (song_list_window) song_list_window(); }},
    };
    for (const auto& b : buttons) {
        QPushButton* button = place<QPushButton>(this, b.name, b.caption, b.x, b.y);
        // One size replaces the one fitted to the caption. With a width of 130 the left column
        // ends at 138, 6 pixels before the right one.
        button->resize(130, 25);
        // The connection keeps its own copy of the command, so the local table may disappear when
        // this method returns.
        if (b.command) connect(button, &QPushButton::clicked, this, b.command);
    }
    // The lookup goes by the object names given in the table above. Renaming a row there without
    // changing it here makes findChild return null, and the call through it fails.
    findChild<QPushButton*>("BitBtn1")->setStyleSheet("color: red; font-weight: bold");
    findChild<QPushButton*>("Button5")->setStyleSheet("font-weight: bold");
    // The labels start empty at fixed positions; follow_engine fills them and fits their size to
    // the text.
    Label2 = place<QLabel>(this, "Label2", "", 8, 440);
    Label3 = place<QLabel>(this, "Label3", "", 8, 480);
    Label1 = place<QLabel>(this, "Label1", "", 8, 496);
    Label1->setStyleSheet("color: red");
    Label5 = place<QLabel>(this, "Label5", "CD", 160, 496);
    Label5->setStyleSheet("color: green");
    Label4 = place<QLabel>(this, "Label4", "", 184, 496);
    Label4->setStyleSheet("color: purple");
    // The blink picture stands above the third line of the song numbers, beside the two short ones: the
    // third line may reach the window's middle, and below it every line holds text.
    auto* blink = new QLabel(this);
    blink->setObjectName("Image10");
    blink->setPixmap(tray_picture(10).pixmap(24, 24));
    blink->setGeometry(262, 440, 24, 24);
    Memo1 = new Timetable(this, [this] { engine::cancel_timetable(engine_); });
    Memo1->setObjectName("Memo1");
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The timetable starts at x = 797 - 509 = 288 and fills the full height. The blink picture,
    // which ends at 262 + 24 = 286, just fits to its left.
    Memo1->setGeometry(client_width - 509, 0, 509, client_height);
}

// The entries repeat commands of the window, so they can be reached while it is hidden. The menu
// is a child of the window and is deleted with it.
void MainWindow::build_tray_menu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    static const std::string open_window = cp1251("Открыть окно \"%s\"");
    QAction* n0 = PopupMenu1->addAction(korvint::to_widget_text(korvint::fill_template(open_window, {korvint::application_title()})));
    n0->setObjectName("N0");
    connect(n0, &QAction::triggered, this, [this] { if (picture_click) picture_click(); });
    // The default entry is the one the menu emphasises; it makes the same picture_click call as a
    // press on the first icon.
    PopupMenu1->setDefaultAction(n0);
    QAction* n5 = PopupMenu1->addAction(text("Список песен"));
    n5->setObjectName("N5");
    connect(n5, &QAction::triggered, this, [this] { if (song_list_window) song_list_window(); });
    QAction* n8 = PopupMenu1->addAction(text("Оценка песни"));
    n8->setObjectName("N8");
    connect(n8, &QAction::triggered, this, [this] { rate_current_song(); });
    QAction* n1 = PopupMenu1->addAction(text("Характеристика песни"));
    n1->setObjectName("N1");
    connect(n1, &QAction::triggered, this, [this] { characteristic_dialog(engine_); });
    PopupMenu1->addSeparator()->setObjectName("N6");
    QAction* n7 = PopupMenu1->addAction(text("Выход из программы"));
    n7->setObjectName("N7");
    connect(n7, &QAction::triggered, this, [this] { if (close_program) close_program(); });
}

void MainWindow::rate_current_song() {
    engine::ListFile& current = engine_.lists.current;
    const int index = engine_.state.current_index;
    // With a negative index or one past the end, there is no current song and no dialog opens. An
    // empty list is covered too, since index 0 is already past its end.
    if (index < 0 || static_cast<size_t>(index) >= current.lines.size()) return;
    // A copy: the housekeeping tick reloads the list while the dialog is open, and the rating finds the
    // song again by its path when the dialog closes.
    const std::string record = current.lines[static_cast<size_t>(index)];
    songlists::RatingWindow().Ocenka(current.lines, current.path, record);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps Qt from closing the window, so the close button merely hides it,
    // like the background mode button. Leaving the program goes through close_program instead.
    event->ignore();
    hide();
}

// The id is the icon's index as follow_tray passed it on creation. Icon 0 stands for the program:
// a right press opens the menu, and other mouse codes call picture_click. The remaining icons are
// player buttons and react to a left press alone.
void MainWindow::tray_message(int id, int mouse_code) {
    // The lock is tested before the id and the mouse code, so while a pin is set neither the menu
    // nor the player commands can be reached from an icon.
    if (!korvint::lock_pin.empty()) {
        korvint::show_locked_notice(close_program);
        return;
    }
    if (id == 0 && mouse_code == korvint::mouse_right_press) {
        // exec returns when the menu closes, but events and timers go on running meanwhile. The
        // timetable timer is therefore switched off for that time and then put back to its earlier
        // value, so one that was off stays off. The owner must hear of both changes.
        const bool building = engine_.timers.timetable;
        engine_.timers.timetable = false;
        if (timers_changed) timers_changed();
        PopupMenu1->exec(QCursor::pos());
        engine_.timers.timetable = building;
        if (timers_changed) timers_changed();
    } else if (id == 0) {
        if (picture_click) picture_click();
    } else if (mouse_code == korvint::mouse_left_press) {
        // Indexed by icon id, giving the left edge of a button on the player picture: icon 3 sends
        // 60, which is button 60 / 30 = 2, stop, and icon 6 sends 180, the previous song. Entry 0
        // is a filler, as icon 0 was handled above. An id beyond 6 would read past the table.
        static const std::array<int, 7> x_of_icon{0, 0, 30, 60, 90, 120, 180};
        engine::give_player_command(engine_, x_of_icon[static_cast<size_t>(id)]);
        if (timers_changed) timers_changed();
    }
}

// The seven icons as the housekeeping tick set them; made when they first exist, pictures changed only
// when they differ. Without a notification area the program runs without them.
void MainWindow::follow_tray() {
    // Only the housekeeping tick changes the icons (their blink at every run); after the other ticks, twenty
    // times a second, there is nothing to follow, and asking for the notification area costs.
    if (engine_.tray == followed_tray_) return;
    // The state is noted before the notification area is asked for. Without an area, the question
    // is therefore not repeated until the engine's icons change again, and that change also
    // creates the icons if an area has appeared by then.
    followed_tray_ = engine_.tray;
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return;
    for (size_t icon = 0; icon < tray_.size(); ++icon) {
        const engine::TrayIcon& wanted = engine_.tray.icons[icon];
        if (!wanted.exists) continue;
        if (!tray_[icon]) {
            // The index given here comes back as the id in tray_message, so the order of the icons
            // in the engine decides what a press does.
            tray_[icon] = std::make_unique<korvint::TrayIcons>([this](int id, int code) { tray_message(id, code); },
                                                               wanted.tip, static_cast<int>(icon), tray_picture(wanted.picture));
            // Noting the picture the icon was made with keeps the comparison below from setting it
            // a second time.
            tray_pictures_[icon] = wanted.picture;
        }
        if (tray_pictures_[icon] != wanted.picture) {
            tray_[icon]->SetIcon(tray_picture(wanted.picture));
            tray_pictures_[icon] = wanted.picture;
        }
        tray_[icon]->SetTip(wanted.tip);
    }
}

void MainWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The contents are not updated while the window is hidden, so they may be out of date.
    // Refreshing them here saves the user from seeing old values until the next tick. Qt already
    // counts the window as visible at this point, so the test in follow_engine lets the call
    // through.
    follow_engine();
}

// Runs after every tick: the tray always, the window's contents only while it is shown, and the
// timetable only when it changed (it is rebuilt once a song, the ticks run twenty times a second).
void MainWindow::follow_engine() {
    follow_tray();
    if (!isVisible()) return;
    for (int i = 0; i < 3; ++i) {
        QSignalBlocker quiet(mode_buttons_[static_cast<size_t>(i)]);
        // Qt refuses to uncheck the checked button of an exclusive group, so exclusivity is lifted
        // while the value is set. In mode 2 the buttons get false, true, false, and a mode that
        // matches no button clears them. Exclusivity then returns for the user's clicks.
        mode_buttons_[static_cast<size_t>(i)]->setAutoExclusive(false);
        mode_buttons_[static_cast<size_t>(i)]->setChecked(static_cast<int>(engine_.options.mode) == i + 1);
        mode_buttons_[static_cast<size_t>(i)]->setAutoExclusive(true);
    }
    for (size_t i = 0; i < check_boxes_.size(); ++i) {
        // Signals are held back because this copies the engine's value and is not a change by the
        // user.
        QSignalBlocker quiet(check_boxes_[i]);
        check_boxes_[i]->setChecked(engine_.options.check_boxes[i]);
    }
    const engine::MainTexts& texts = engine_.texts;
    Label1->setText(korvint::display_text(texts.label1));
    Label2->setText(korvint::display_text(texts.label2));
    Label3->setText(korvint::display_text(texts.label3));
    Label4->setText(korvint::display_text(texts.label4));
    // No layout manages these labels, so a longer text would be cut off at the old size without
    // this step.
    for (QLabel* label : {Label1, Label2, Label3, Label4}) label->adjustSize();
    Label5->setVisible(texts.label5_visible);
    // Setting the text anew would also reset the scroll position and the selection, so the rows
    // last shown are kept for comparison.
    if (engine_.timetable.lines != shown_timetable_) {
        shown_timetable_ = engine_.timetable.lines;
        QStringList rows;
        for (const std::string& row : shown_timetable_) rows << korvint::to_widget_text(row);
        Memo1->setPlainText(rows.join('\n'));
    }
    const QColor colour = timetable_colour(engine_.timetable.colour);
    // The palette is replaced just when the colour differs, which spares the timetable a needless
    // repaint at each tick.
    if (Memo1->palette().color(QPalette::Base) != colour) {
        QPalette palette = Memo1->palette();
        palette.setColor(QPalette::Base, colour);
        Memo1->setPalette(palette);
    }
}

void MainWindow::sound_dialog() {
    // A copy, since the engine keeps running while the dialog is open. The dialog starts from it,
    // and the engine later receives it beside the choice, so both refer to the same starting
    // values. If the dialog returns no choice, the settings stay as they are.
    const engine::SoundSettings shown = engine_.sound.settings;
    const auto chosen = SoundDialog::ask(shown, engine::volume_schedule_path(), this);
    if (chosen) engine::change_sound_settings(engine_, shown, *chosen);
}

}  // namespace windows
