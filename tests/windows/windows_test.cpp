/*
 * Drives the start delay, mini, slider and main windows by hand and checks both what they show and
 * what they leave in the engine and its files. A test puts its starting state into the engine, the
 * settings or the scratch file, then calls the timer handlers, sends mouse, key or wheel events,
 * or clicks controls found by object name. Time moves through the fixture's clock and ticks, so a
 * delay of a day takes no waiting. Tests of single windows build them on Windows, while those that
 * need the windows working together use ProgramWindows.
 */
#include <QApplication>
#include <QHelpEvent>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QToolTip>
#include <QPainter>
#include "korvint/dialogs/widget_text.h"

#include <functional>
#include <tuple>

#include "app/start_delay_window.h"
#include "engine/housekeeping.h"
#include "korvint/pin_lock.h"
#include "korvint/dialogs/work_schedule_dialog.h"
#include "korvint/scratch_file.h"
#include "korvint/text_store.h"
#include "platform/work_area.h"
#include "tests/support/engine_fixture.h"
#include "windows/mini_window.h"
#include "windows/program_windows.h"
#include "windows/slider_window.h"

using testing_support::cp1251;

namespace {

// Fixes the work area at 1000 by 700 pixels, so that the positions and widths expected below do
// not depend on the screen of the machine that runs the tests.
class Windows : public testing_support::EngineTest {
protected:
    Windows() { platform::set_work_area_provider([] { return platform::WorkArea{0, 0, 1000, 700}; }); }
    // The provider is set through a free function and outlives the fixture, so it has to be taken
    // away or later tests would get this work area too.
    ~Windows() override { platform::set_work_area_provider(nullptr); }
};

// The main and mini windows wired as the running program has them.
class ProgramWindows : public Windows {
protected:
    // findChild gives null for an unknown object name, so after a control is renamed these helpers
    // crash instead of failing a check.
    QPushButton* button(const char* name) { return windows.main_window.findChild<QPushButton*>(name); }
    void trigger_menu_item(const char* name) { windows.main_window.findChild<QAction*>(name)->trigger(); }
    // Reads the settings file itself and not the lines held in memory, so a match proves that the
    // value was saved; "?" comes back when the entry is missing.
    std::string saved_setting(const char* utf8_key) const {
        return korvint::read_entry(file_lines(engine.lists.settings.path), cp1251(utf8_key), "?");
    }

    // The order of these members matters: windows is built with schedule and mini, so both are
    // declared before it and destroyed after it. In the test bodies "windows." is this member
    // while "windows::" is still the namespace, because variables are ignored when a name before
    // :: is looked up.
    korvint::WorkScheduleDialog schedule;
    windows::MiniWindow mini{engine};
    bool closed = false;
    windows::ProgramWindows windows{engine, schedule, mini, [this] { closed = true; }};
};

}  // namespace

TEST_F(Windows, DelayWindowStartsAtTheFirstTickOrAfterADayAndMore) {
    // 90000 seconds are a day and an hour. The label shows only what is left over the whole day,
    // 90000 - 86400 = 3600, yet playback has to wait for the full 90000.
    const struct {
        const char* delay;
        int shown_at_start;
        int seconds_to_start;
    } cases[] = {{"0", 0, 0}, {"90000", 3600, 90000}};
    for (const auto& c : cases) {
        engine.lists.settings.lines = {cp1251("Задержка=") + c.delay};
        bool started = false;
        app::StartDelayWindow delay(engine, [&] { started = true; });
        delay.FormShow();
        if (c.seconds_to_start > 0) {
            delay.Timer1Timer();
            EXPECT_EQ(delay.findChild<QLabel*>("Label1")->text(),
                      QString::fromUtf8("Задержка воспроизведения.\nОсталось секунд: %1").arg(c.shown_at_start));
            // One second short of the delay nothing may start; the next second must start it. This
            // pins the limit from both sides.
            clock.advance_seconds(c.seconds_to_start - 1);
            delay.Timer1Timer();
            EXPECT_FALSE(started) << c.delay;
            clock.advance_seconds(1);
        }
        delay.Timer1Timer();
        EXPECT_TRUE(started) << c.delay;
    }
}

TEST_F(Windows, DelayWindowStartsPlaybackWhenTheDelayRunsOutUnlessHeld) {
    engine.lists.settings.lines = {cp1251("Задержка=90"), "CheckBox1.Checked=1"};
    // The state is emptied first, so that the "Play" found at the end can only have been written
    // by the start of playback.
    set_player_state("");
    bool started = false;
    app::StartDelayWindow delay(engine, [&] { started = true; });
    delay.FormShow();
    delay.Timer1Timer();
    EXPECT_EQ(delay.findChild<QLabel*>("Label1")->text(), QString::fromUtf8("Задержка воспроизведения.\nОсталось секунд: 90"));
    // While this box is checked the countdown still runs but cannot start playback. After 91 of 90
    // seconds the label stays at 0 and does not go negative.
    delay.findChild<QCheckBox*>("CheckBox1")->setChecked(true);
    clock.advance_seconds(91);
    delay.Timer1Timer();
    EXPECT_FALSE(started) << "held";
    EXPECT_EQ(delay.findChild<QLabel*>("Label1")->text(), QString::fromUtf8("Задержка воспроизведения.\nОсталось секунд: 0"));
    // Clearing the box starts nothing by itself in this test; the timer call after it finds the
    // delay already over and starts playback.
    delay.findChild<QCheckBox*>("CheckBox1")->setChecked(false);
    delay.Timer1Timer();
    EXPECT_TRUE(started);
    EXPECT_TRUE(engine.timers.playback);
    EXPECT_EQ(korvint::read_player_state(engine.scratch_path()), "Play");
}

// The window has no other way out than starting playback: a shop must not stay silent because Esc was
// pressed or the window was closed.
TEST_F(Windows, EscOrClosingTheDelayWindowStartsPlaybackOnce) {
    const std::function<void(app::StartDelayWindow&)> ways_out[] = {
        [](app::StartDelayWindow& delay) { QTest::keyClick(&delay, Qt::Key_Escape); },
        [](app::StartDelayWindow& delay) { delay.close(); },
    };
    for (const auto& leave : ways_out) {
        engine.lists.settings.lines = {cp1251("Задержка=90")};
        set_player_state("");
        // Both rounds share one engine, so what the first way out switched on must be switched
        // off, or the second round would pass without doing anything.
        engine.timers.playback = false;
        // A counter and not a flag, because a second start has to be noticed as well.
        int started = 0;
        app::StartDelayWindow delay(engine, [&] { ++started; });
        delay.FormShow();
        delay.show();
        leave(delay);
        // A timer tick may still arrive after the window was left; it must not start playback
        // again.
        delay.Timer1Timer();
        EXPECT_EQ(started, 1);
        EXPECT_FALSE(delay.isVisible());
        EXPECT_TRUE(engine.timers.playback);
        EXPECT_EQ(korvint::read_player_state(engine.scratch_path()), "Play");
    }
}

TEST_F(Windows, MovedMiniWindowIsFixedByAClickOnItsPicture) {
    windows::MiniWindow mini(engine);
    bool main_window_shown = false;
    // This fixture has no main window, so the test supplies the callback itself and sees from it
    // whether the click asked for one.
    mini.show_main_window = [&] { main_window_shown = true; };
    mini.start_moving();
    EXPECT_TRUE(engine.mini.moving);
    EXPECT_EQ(mini.findChild<QLabel*>("Image1")->toolTip(), QString::fromUtf8("Нажмите сюда, чтобы закрепить окно"));
    mini.move(321, 123);
    // The same click has two meanings: while the window is being moved it ends the move and saves
    // the position, otherwise it calls show_main_window. Hence the second click below gives
    // another result.
    mini.Image1Click();
    EXPECT_FALSE(engine.mini.moving);
    EXPECT_FALSE(main_window_shown) << "the click only fixed the window";
    // The position is looked for in the file named like the settings file with "~" added.
    const korvint::TextList backup = file_lines(engine.lists.settings.path + "~");
    EXPECT_EQ(korvint::read_entry(backup, "Form1.Left=", ""), "321");
    EXPECT_EQ(korvint::read_entry(backup, "Form1.Top=", ""), "123");
    EXPECT_EQ(mini.pos(), QPoint(321, 123));
    mini.Image1Click();
    EXPECT_TRUE(main_window_shown);
}

// The song label has a fixed size: the name of a song and its hint, a megabyte each, are cut to it and to
// the work area.
TEST_F(Windows, SongLabelCutsAHugeSongNameToItsSize) {
    windows::MiniWindow mini(engine);
    engine.mini.song_name = std::string(1 << 20, 'x');
    engine.mini.song_hint = cp1251("Нажмите здесь двойным щелчком мыши для изменения ползунка\r?:\\") + engine.mini.song_name;
    QWidget* label = mini.findChild<QWidget*>("Label1");
    // grab() paints the label at once, without the window being shown, so the huge name goes
    // through the real painting code before the tooltip is checked.
    label->grab();
    EXPECT_LE(label->toolTip().size(), 1000);
    // The carriage return of the engine's text has become a line feed in the tooltip, and the cut
    // takes away the end of the text, not its beginning.
    EXPECT_TRUE(label->toolTip().startsWith(QString::fromUtf8("Нажмите здесь двойным щелчком мыши для изменения ползунка\n?:\\xx")));
    EXPECT_TRUE(label->toolTip().endsWith(QString::fromUtf8("…")));
}

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    // The counter has to be made after the widget it watches, as the tests do; it is then
    // destroyed first, and Qt drops the filter with it.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        // False passes the event on to the widget; true would swallow the paint and the widget
        // would not be drawn.
        return false;
    }
};

// The song label and the slider are painted again only when something they show changes: in a song of three
// minutes on a bar of 151 pixels the knob moves every 1.2 s and the times every second, not at every tick.
TEST_F(Windows, SongLabelAndSliderPaintOnlyWhatChanged) {
    // The slider is as wide as the work area, so this replaces the fixture's 1000 pixels to give
    // it a bar of 151.
    platform::set_work_area_provider([] { return platform::WorkArea{0, 0, 151, 700}; });
    play_songs({"a"});
    windows::MiniWindow mini(engine);
    mini.show();
    run_ticks(10);
    windows::SliderWindow slider(engine);
    slider.show();
    // The first paints caused by show() are let through here, before the counters exist, so that
    // they are not counted as changes.
    QCoreApplication::processEvents();
    PaintCounter label(mini.findChild<QWidget*>("Label1"));
    PaintCounter bar(&slider);
    int changes = 0;
    for (int tick = 0; tick < 60; ++tick) {
        // make_tuple copies the values, so this remains the picture before the tick and can be
        // compared with the engine after it.
        const auto shown = std::make_tuple(engine.mini.progress, engine.mini.times_line);
        const int label_before = label.paints;
        const int bar_before = bar.paints;
        run_ticks(0.05);
        mini.Timer1Timer();
        slider.refresh();
        // Paint events wait in the queue until this call. Qt joins the waiting updates of a
        // widget, so a tick that moves the knob and changes the times still counts as one paint.
        QCoreApplication::processEvents();
        const bool changed = shown != std::make_tuple(engine.mini.progress, engine.mini.times_line);
        changes += changed;
        EXPECT_EQ(label.paints - label_before, changed ? 1 : 0) << "tick " << tick;
        EXPECT_EQ(bar.paints - bar_before, changed ? 1 : 0) << "tick " << tick;
    }
    // 60 ticks of 0.05 s make 3 s: the times change about 3 times and the knob 2 or 3 times. When
    // both fall on the same ticks 3 changes are seen, when none coincide up to 6.
    EXPECT_GE(changes, 3) << "the knob and the times moved, and were painted";
    EXPECT_LE(changes, 6);
}

// A short song's times change at every tick; the song's name is shaped once, and the times and the seconds
// left are drawn from glyphs taken once.
TEST_F(Windows, SongLabelShapesOnlyTheTextThatChanged) {
    play_songs({"a"}, 20000);
    windows::MiniWindow mini(engine);
    mini.show();
    run_ticks(1);
    // The static_cast is not checked at run time: Label1 must be a SongLabel, or the calls of
    // shapings() below are undefined behaviour.
    auto* label = static_cast<windows::SongLabel*>(mini.findChild<QWidget*>("Label1"));
    mini.Timer1Timer();
    QCoreApplication::processEvents();
    PaintCounter paints(label);
    // Taken after the first refresh and paint, so shaping the name for the first time is not
    // counted; from here on the number may not grow.
    const int shaped = label->shapings();
    for (int tick = 0; tick < 10; ++tick) {
        run_ticks(0.05);
        mini.Timer1Timer();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(paints.paints, 10) << "the milliseconds are shown";
    EXPECT_EQ(label->shapings() - shaped, 0) << "the times and the seconds left are drawn from their signs' glyphs";
}

TEST_F(Windows, SliderWritesTheSeekRequestAndClosesFromItsCloseArea) {
    // The song is 180000 long here, so a click at 500 of the slider's 1000 pixels must ask for
    // position 90000.
    korvint::save_list({"", "Play", "180000", "30000", "0"}, engine.scratch_path());
    windows::SliderWindow slider(engine);
    slider.show();
    EXPECT_EQ(slider.width(), 1000);
    const QPoint middle_of_bar(500, 8);
    QTest::mousePress(&slider, Qt::LeftButton, {}, middle_of_bar);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, middle_of_bar);
    EXPECT_EQ(korvint::read_file_line(engine.scratch_path(), 3), "Position=90000") << "the middle is half the song";
    const QPoint close_area(slider.width() - 50, slider.height() - 10);
    // A press on the bar that is released over the close area must not close the slider: both ends
    // of the click have to lie in that area, as in the pair after it.
    QTest::mousePress(&slider, Qt::LeftButton, {}, middle_of_bar);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, close_area);
    EXPECT_TRUE(slider.isVisible()) << "the press did not start in the close area";
    QTest::mousePress(&slider, Qt::LeftButton, {}, close_area);
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, close_area);
    EXPECT_FALSE(slider.isVisible());
}

TEST_F(ProgramWindows, OpenWindowItemFixesTheMiniWindowWhileItIsMoved) {
    windows.main_window.show();
    button("Button12")->click();  // "Передвинуть окно"
    EXPECT_FALSE(windows.main_window.isVisible());
    EXPECT_TRUE(engine.mini.moving);
    // The menu item follows the same rule as a click on the mini window's picture: during a move
    // it only ends the move, and the next use opens the main window.
    trigger_menu_item("N0");
    EXPECT_FALSE(engine.mini.moving);
    EXPECT_FALSE(windows.main_window.isVisible()) << "the item fixed the window instead of opening the main one";
    trigger_menu_item("N0");
    EXPECT_TRUE(windows.main_window.isVisible());
    // This item reaches the callback handed to the constructor of windows, which here only sets
    // the flag.
    trigger_menu_item("N7");
    EXPECT_TRUE(closed);
}

TEST_F(ProgramWindows, SwitchingCheckBox2OnOpensTheUpdaterDialog) {
    engine.started = true;
    windows.main_window.show();
    QStringList opened;
    QTimer closer;
    // The dialog runs an event loop of its own inside click(), so click() does not return until it
    // is closed. The timer keeps firing in that inner loop and closes the dialog; it must be
    // running before the click or the test would hang.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            opened << modal->windowTitle();
            modal->close();
        }
    });
    closer.start(10);
    auto* check_box = windows.main_window.findChild<QCheckBox*>("CheckBox2");
    // The first click switches the box on and opens the dialog, the second switches it off and
    // must open none. So there is a single title in the list, and the saved value ends as 0.
    check_box->click();
    check_box->click();
    EXPECT_EQ(opened, QStringList{QString::fromUtf8("Обновление программ")});
    EXPECT_EQ(saved_setting("CheckBox2.Checked="), "0");
}

TEST_F(ProgramWindows, SongCountAndCalibrationButtonsKeepTheirLimits) {
    windows.main_window.show();
    // These are the answers the fixture's dialogs give in turn, one for each time the program
    // asks: 9 is refused with a message and the question comes again, then 10 is accepted.
    dialogs.entries = {korvint::TextList{"9"}, korvint::TextList{"10"}};
    button("Button6")->click();
    EXPECT_EQ(dialogs.messages.at(0).text, cp1251("Вы ввели 9 песен.\rНеобходимо ввести не менее 10 песен!"));
    EXPECT_EQ(saved_setting("Количество песен="), "10");

    // The empty optional is a cancelled question. It has to end the asking and leave the
    // calibration count at 0 after two refusals.
    dialogs.entries = {korvint::TextList{"51"}, korvint::TextList{"9"}, std::nullopt};
    button("Button13")->click();
    // The messages add up over the whole test: one from the song count above and two from here.
    EXPECT_EQ(dialogs.messages.size(), 3u) << "51 and 9 are refused";
    EXPECT_EQ(engine.state.calibration_count, 0) << "cancelled";
    EXPECT_TRUE(windows.main_window.isVisible());
    dialogs.entries = {korvint::TextList{"50"}};
    button("Button13")->click();
    EXPECT_EQ(engine.state.calibration_count, 50);
    EXPECT_FALSE(windows.main_window.isVisible()) << "the window gets out of the way of the measurement";
    // lock_pin is a global that outlives the fixture, so it is emptied here lest it reach the
    // tests that follow.
    korvint::lock_pin.clear();
}

TEST_F(ProgramWindows, MiniWindowIsPulledBackIntoTheWorkAreaByItsRealSize) {
    const struct {
        const char* left;
        const char* top;
        // The mini window is 151 by 55 pixels, so the last position that fits is 1000 - 151 = 849
        // and 700 - 55 = 645. Exactly there it stays; one pixel further it is pulled back, and a
        // negative top becomes 0.
        QPoint placed;
    } cases[] = {{"5000", "-20", {1000 - 151, 0}}, {"849", "645", {849, 645}}, {"850", "646", {849, 645}}};
    for (const auto& c : cases) {
        korvint::save_list({std::string("Form1.Left=") + c.left, std::string("Form1.Top=") + c.top, "CheckBox3.Checked=1"},
                           engine.lists.settings.path);
        // The order counts: the housekeeping tick takes the position from the file into the
        // engine, and after_tick() then moves the window to it.
        engine::housekeeping_tick(engine);
        windows.driver.after_tick();
        EXPECT_EQ(mini.pos(), c.placed) << c.left << "," << c.top << ": the right and bottom edges can be reached";
    }
}

// The mini window appears when the program has started, after the start delay window, not under it.
TEST_F(ProgramWindows, MiniWindowWaitsForTheEndOfTheStartDelay) {
    // A full tick before the program has started must leave the mini window hidden.
    engine::housekeeping_tick(engine);
    windows.driver.after_tick();
    EXPECT_FALSE(mini.isVisible());
    engine.started = true;
    windows.show_mini_window();
    windows.driver.after_tick();
    EXPECT_TRUE(mini.isVisible());
}

// The list is reloaded from its file while the rating dialog is open (another program changed it, or the
// housekeeping tick merely re-read it): the rating goes to the song as the list holds it when the dialog
// closes, and a song that has gone meanwhile changes nothing.
TEST_F(ProgramWindows, RatingFindsTheSongAgainAfterTheListWasReloaded) {
    // In the first case the song moves from index 1 to 3, and its line now has other letter case,
    // leading signs and a tail. It must still be recognised, only its third sign becomes 4, and
    // the song now at index 1 stays as it was.
    const struct {
        const char* name;
        korvint::TextList file_meanwhile;
        korvint::TextList expected;
    } cases[] = {
        {"moved and longer",
         {"?:\\x.mp3", "?:\\y.mp3", "?:\\z.mp3", "+++?:\\B.MP3:>7|900", "?:\\a.mp3"},
         {"?:\\x.mp3", "?:\\y.mp3", "?:\\z.mp3", "++4?:\\B.MP3:>7|900", "?:\\a.mp3"}},
        {"gone", {"?:\\x.mp3", "?:\\a.mp3"}, {"?:\\x.mp3", "?:\\a.mp3"}},
    };
    for (const auto& c : cases) {
        set_current_list({"?:\\a.mp3", "?:\\b.mp3:>7"});
        engine.state.current_index = 1;
        // Queued before the click, because click() returns only when the rating dialog has closed;
        // the lambda runs in the dialog's own event loop, while it is open.
        QTimer::singleShot(0, [&] {
            korvint::save_list(c.file_meanwhile, engine.lists.current.path);
            engine::housekeeping_tick(engine);
            QWidget* dialog = QApplication::activeModalWidget();
            // A failed ASSERT inside a lambda leaves only the lambda; the test itself goes on.
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QPushButton*>("Button4")->click();
        });
        button("Button11")->click();  // "Оценка песни..."
        EXPECT_EQ(file_lines(engine.lists.current.path), c.expected) << c.name;
    }
}

// The blink picture hides no text of the labels below the buttons, with the longest numbers they show.
// Each of the nine buttons of the player picture names itself and what it does in a tooltip of its own.
TEST_F(ProgramWindows, EachPlayerButtonHasATooltipNamingIt) {
    windows.main_window.show();
    QWidget* picture = windows.main_window.findChild<QWidget*>("ImageMP");
    const char* names[] = {"Воспроизведение", "Пауза", "Стоп", "Следующая песня", "В начало песни", "Шаг",
                           "Предыдущая песня", "Запись", "Извлечь"};
    QStringList tips;
    for (int button = 0; button < 9; ++button) {
        // The buttons lie side by side in cells 30 pixels wide, and the point is the middle of a
        // cell: for button 7 that is x = 30 * 7 + 15 = 225.
        const QPoint at(30 * button + 15, 15);
        QHelpEvent event(QEvent::ToolTip, at, picture->mapToGlobal(at));
        // The event is sent directly, so the test need not hover and wait for the tooltip, whose
        // text can be read right after.
        QApplication::sendEvent(picture, &event);
        const QString tip = QToolTip::text();
        EXPECT_TRUE(tip.startsWith(QString::fromUtf8(names[button]) + ": ")) << button << " " << tip.toStdString();
        // The name alone is not enough: more than 10 characters have to follow it, the colon and
        // the space included.
        EXPECT_GT(tip.size(), QString::fromUtf8(names[button]).size() + 10) << button << " says what it does";
        tips << tip;
    }
    EXPECT_TRUE(tips[7].contains(QString::fromUtf8("остановить музыку"))) << tips[7].toStdString();
    // Qt has one tooltip for the whole application, so it is hidden to leave nothing to the next
    // test.
    QToolTip::hideText();
}

TEST_F(ProgramWindows, BlinkPictureHidesNoText) {
    windows.main_window.show();
    engine.texts.label1 = cp1251("Остановлена по графику!");
    engine.texts.label2 = cp1251("Номер песни из списка: 100000\rКоличество песен в списке: 100000\r"
                                 "Количество песен, ожидающих к воспроизвед.: 10000");
    engine.texts.label3 = cp1251("Разработка: команда Мелодроника");
    engine.texts.label4 = cp1251("Версия: 16.07.2019");
    engine.texts.label5_visible = true;
    // Copies the texts set above into the labels; until then the labels do not show them.
    windows.main_window.follow_engine();
    // This rectangle and the labels' x() and y() are each relative to the parent widget, so they
    // can be compared only while the picture and the labels share a parent.
    const QRect picture = windows.main_window.findChild<QLabel*>("Image10")->geometry();
    for (const char* name : {"Label1", "Label2", "Label3", "Label4", "Label5"}) {
        const QLabel* label = windows.main_window.findChild<QLabel*>(name);
        const QFontMetrics metrics(label->font());
        const QStringList lines = label->text().split('\n');
        for (int line = 0; line < lines.size(); ++line) {
            const QRect text(label->x(), label->y() + line * metrics.lineSpacing(), metrics.horizontalAdvance(lines[line]),
                             metrics.height());
            EXPECT_FALSE(text.intersects(picture)) << name << " line " << line + 1;
        }
    }
}

// The label's shaped texts look exactly as the texts drawn directly, and follow each change of the song's
// name and times: nothing of an earlier picture stays.
TEST_F(Windows, SongLabelShowsItsTextsAsTheyAreAtEachTick) {
    play_songs({"a"}, 20000);
    windows::MiniWindow mini(engine);
    QWidget* label = mini.findChild<QWidget*>("Label1");
    // The long name has to be cut to fit and the short one comes after it, so any remains of the
    // longer text would show up in the second comparison.
    for (const char* name : {"Очень длинное название песни на русском языке.mp3", "a.mp3"}) {
        run_ticks(0.05);
        // Set after the tick and just before the painting, so that the label draws this name and
        // not the one of the song being played.
        engine.mini.song_name = cp1251(name);
        const QImage shown = label->grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The expected picture is drawn with plain drawText calls in the same pixel format, size,
        // font and colour, so that the images can be compared pixel by pixel.
        QImage texts(label->size(), QImage::Format_RGB32);
        texts.fill(Qt::white);
        QPainter painter(&texts);
        painter.setFont(label->font());
        painter.setPen(QColor(128, 0, 0));
        // drawText takes the y of the baseline, so the ascent is added to the tops of the two text
        // rows, 3 and 17.
        const int baseline = painter.fontMetrics().ascent();
        const int width = label->width();
        painter.drawText(0, 3 + baseline, korvint::fitted_text(QString::fromUtf8(name), painter.fontMetrics(), width, 1));
        painter.drawText(0, 17 + baseline, korvint::display_text(engine.mini.times_line));
        painter.drawText(engine.mini.seconds_left_x, 17 + baseline, QString::fromStdString(engine.mini.seconds_left));
        painter.end();
        // The expected picture has no knob, so the top 4 rows of pixels, where it is drawn, are
        // left out of the comparison.
        const QRect below_the_knob(0, 4, width, label->height() - 4);
        EXPECT_EQ(shown.copy(below_the_knob), texts.copy(below_the_knob)) << name << " " << engine.mini.times_line;
    }
}

// The wheel over the mini window, a notch at a time; a touchpad's small turns add up to notches.
TEST_F(Windows, TheWheelOverTheMiniWindowChangesTheVolume) {
    windows::MiniWindow mini(engine);
    engine.options.check_boxes[2] = true;
    engine.hint1.tail = true;
    // Qt reports 120 for one notch, so -240 is two notches down. At 5 percent a notch the volume
    // goes from 100 to 90, and the player gets it as the fraction 0.9.
    const auto turn = [&](int angle) {
        QWheelEvent wheel(QPointF(40, 30), QPointF(40, 30), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&mini, &wheel);
    };
    turn(-240);
    EXPECT_EQ(engine.sound.settings.volume, 90);
    EXPECT_DOUBLE_EQ(media.volume, 0.9);
    EXPECT_EQ(engine.hint1.text, cp1251("Громкость: 90%"));
    // 60 is half a notch and changes nothing yet, but it must be remembered: the next 60 completes
    // the notch and raises the volume by 5.
    turn(60);
    EXPECT_EQ(engine.sound.settings.volume, 90) << "half a notch";
    turn(60);
    EXPECT_EQ(engine.sound.settings.volume, 95);
}
