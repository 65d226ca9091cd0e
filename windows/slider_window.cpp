/*
 * Draws a seek bar across the work area and turns mouse gestures on it into a seek request or a
 * close. refresh() gathers what should be visible into a Drawn snapshot and asks for a repaint
 * only when it differs from the last one, so paintEvent() works from drawn_ alone. A press chooses
 * the mode, moves in slider mode put dragged_position_ in place of the playing position, and the
 * release either accepts the dialog or sends one seek request and drops the override.
 */
#include "windows/slider_window.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "engine/housekeeping.h"
#include "engine/playback_tick.h"
#include "korvint/error_log.h"
#include "korvint/dialogs/forms.h"
#include "korvint/paths.h"
#include "korvint/text_store.h"
#include "korvint/dialogs/widget_text.h"
#include "platform/cp1251.h"
#include "platform/work_area.h"

namespace windows {
namespace {

constexpr int window_height = 64;
constexpr int bar_height = 16;
constexpr int close_font_size = 18;
const QColor almost_black(1, 0, 0);

}  // namespace

SliderWindow::SliderWindow(engine::Engine& engine)
    : QDialog(nullptr, Qt::Dialog | Qt::FramelessWindowHint), engine_(engine) {
    setObjectName("FormL1");
    const platform::WorkArea area = platform::work_area();
    setFixedSize(area.width, window_height);
    move(area.left, area.top + (area.height - window_height) / 2);
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    // Tracking delivers moves with no button down, so the close area lights up under the cursor
    // without waiting for the next display tick.
    setMouseTracking(true);
    refresh();
}

// Works in screen coordinates because shown_now() passes QCursor::pos(). With a height of 64 the
// area spans rows 28 to 59 of the window, clear of the bar, which ends at 16.
bool SliderWindow::in_close_area(const QPoint& global) const {
    const QRect area = geometry();
    return global.x() >= area.left() + width() - 100 && global.x() <= area.left() + width() &&
           global.y() >= area.top() + height() - 2 * close_font_size && global.y() <= area.top() + height() - 5;
}

bool SliderWindow::in_bar_area(const QPoint& global) const {
    const QRect area = geometry();
    return global.x() >= area.left() && global.x() <= area.left() + width() && global.y() >= area.top() &&
           global.y() <= area.top() + bar_height;
}

std::int64_t SliderWindow::position_at(int x, std::int64_t length) const {
    // A pixel becomes a share of the song: x = 480 in a window 1920 wide with length 200000 gives
    // 50000. The product is taken in double, so the division keeps its fraction until rounding.
    return std::llround(static_cast<double>(x) * static_cast<double>(length) / width());
}

SliderWindow::Drawn SliderWindow::shown_now() const {
    const engine::ScratchValues songs = engine::read_scratch_values(engine_);
    const std::int64_t position = dragged_position_ >= 0 ? dragged_position_ : songs.position;
    // Set ahead of the division below so that refresh() has a text to prefix and log if the rest
    // throws.
    korvint::error_text = platform::cp1251("<1> Деление на ноль");
    // A length of 0 puts the knob at the left edge and skips the division. Otherwise position
    // 30000 of 120000 at width 1920 gives pixel 480.
    const int knob = songs.length == 0 ? 0 : static_cast<int>(std::lround(static_cast<double>(width()) * position / songs.length));
    return {knob, korvint::file_name_of(songs.current),
            engine::song_time_text(position, songs.length) + "/" + engine::song_time_text(songs.length, songs.length),
            in_close_area(QCursor::pos())};
}

void SliderWindow::refresh() {
    try {
        Drawn now = shown_now();
        if (now == drawn_) return;
        drawn_ = std::move(now);
        update();
    } catch (...) {
        korvint::error_text = "procedure TForm1.Timer1Timer: " + korvint::error_text;
        korvint::log_error_and_report();
    }
}

// The bar with its knob, the song's name and times, and "Закрыть".
void SliderWindow::paintEvent(QPaintEvent*) {
    const int w = width();
    const int knob = drawn_.knob;
    QPainter painter(this);
    // QRect takes both corners as inside, hence bar_height - 1 for 16 rows.
    painter.fillRect(QRect(QPoint(0, 0), QPoint(knob, bar_height - 1)), Qt::red);
    painter.fillRect(QRect(QPoint(knob, 0), QPoint(w, bar_height - 1)), QColor(0, 255, 0));
    painter.setPen(almost_black);
    painter.setBrush(almost_black);
    painter.drawEllipse(QRect(QPoint(knob - 7, 0), QPoint(knob + 7, bar_height - 1)));
    QFont font = korvint::form_font();
    font.setPointSize(14);
    painter.setFont(font);
    painter.setPen(QColor(128, 0, 0));
    const int ascent = painter.fontMetrics().ascent();
    const QString name = korvint::to_widget_text(drawn_.song);
    painter.drawText(0, bar_height + ascent, korvint::fitted_text(name, painter.fontMetrics(), w, 1));
    painter.drawText(0, 40 + ascent, QString::fromStdString(drawn_.times));
    font.setPointSize(close_font_size);
    painter.setFont(font);
    const QRect close_area(w - 100, height() - 36, 100, 36);
    painter.fillRect(close_area, drawn_.close_lit ? QColor(255, 0, 255) : QColor(255, 255, 0));
    painter.drawText(close_area, Qt::AlignLeft | Qt::AlignTop, QString::fromUtf8("Закрыть"));
}

void SliderWindow::mousePressEvent(QMouseEvent* event) {
    held_ = true;
    const QPoint global = event->globalPosition().toPoint();
    if (in_close_area(global)) mode_ = Mode::close;
    if (in_bar_area(global)) mode_ = Mode::slider;
}

void SliderWindow::mouseMoveEvent(QMouseEvent* event) {
    if (mode_ == Mode::slider) dragged_position_ = position_at(event->position().toPoint().x(), engine::read_scratch_values(engine_).length);
    refresh();
}

void SliderWindow::mouseReleaseEvent(QMouseEvent* event) {
    held_ = false;
    const QPoint global = event->globalPosition().toPoint();
    // Closing needs both the press and the release in the area, so sliding off before letting go
    // cancels it.
    if (in_close_area(global) && mode_ == Mode::close) {
        mode_ = Mode::none;
        accept();
        return;
    }
    if (mode_ == Mode::slider) {
        const std::int64_t position = position_at(event->position().toPoint().x(), engine::read_scratch_values(engine_).length);
        engine::request_seek_to(engine_, position);
    }
    // A negative value means no drag: shown_now() goes back to the playing position.
    dragged_position_ = -1;
    mode_ = Mode::none;
    refresh();
}

}  // namespace windows
