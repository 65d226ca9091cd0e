#include "windows/mini_window.h"

#include <QBitmap>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QPainter>
#include <QToolTip>

#include <tuple>

#include "korvint/app_identity.h"
#include "korvint/desktop.h"
#include "korvint/error_log.h"
#include "korvint/dialogs/forms.h"
#include "korvint/dialogs/widget_text.h"
#include "platform/cp1251.h"
#include "platform/work_area.h"
#include "windows/colours.h"
#include "windows/pictures.h"
#include "windows/slider_window.h"
#include "engine/options.h"
#include "engine/program_volume.h"
#include "korvint/pin_lock.h"

namespace windows {
namespace {

using platform::cp1251;

constexpr int form_width = 151;
constexpr int picture_height = 25;
constexpr int label_height = 30;
constexpr int display_interval_ms = 50;
constexpr int battery_interval_ms = 60000;
constexpr int no_tail = 4;
constexpr int hint_lines = 4;
constexpr int tail_top_left = 2;
const QColor label_colour = Qt::white;
const QColor text_colour(128, 0, 0);
const QColor almost_black(1, 0, 0);

QString picture_hint() {
    return korvint::to_widget_text(cp1251("Нажмите на это слово, появится окно \"") + korvint::application_title() + "\"");
}

}  // namespace

SongLabel::SongLabel(const engine::Engine& engine, QWidget* parent) : QWidget(parent), engine_(engine) {
    setObjectName("Label1");
    // The label paints all of itself, so the window beneath it is not painted first at every repaint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Narrow enough that the times ("00:00:14,738/00:00:46,497") end before the seconds left, 13 pixels
    // from the right edge.
    QFont small = korvint::form_font();
    small.setPixelSize(10);
    setFont(small);
}

const QString& SongLabel::ShownText::of(const std::string& text, const QFontMetrics& metrics, int width, int lines) {
    if (text != source || (shown.isEmpty() && !text.empty())) {
        source = text;
        shown = korvint::fitted_text(korvint::display_text(text), metrics, width, lines);
    }
    return shown;
}

const QStaticText& SongLabel::ShapedText::of(const std::string& text, const QFont& text_font, int text_width,
                                             int& shapings) {
    if (text == source && text_font == font && text_width == width) return shaped;
    source = text;
    font = text_font;
    width = text_width;
    ++shapings;
    // Most texts fit as they are and are shaped once; a text is cut when it has more lines, more characters
    // than pixels, or a shaping too wide.
    const QString shown = korvint::display_text(text);
    const bool may_fit = shown.size() <= width && !shown.contains('\n');
    const auto shape = [&](const QString& line) {
        shaped.setTextFormat(Qt::PlainText);
        shaped.setText(line);
        shaped.prepare(QTransform(), font);
    };
    shape(may_fit ? shown : korvint::fitted_text(shown, QFontMetrics(font), width, 1));
    if (may_fit && shaped.size().width() > width) shape(korvint::fitted_text(shown, QFontMetrics(font), width, 1));
    return shaped;
}

// The engine's values drawn as the song label shows them: the progress bar along the top, the song's
// name, the times and the seconds left.
void SongLabel::paintEvent(QPaintEvent*) {
    const engine::MiniWindowState& mini = engine_.mini;
    const int w = width();
    const int fs = engine_.song_label.font_size;
    QPainter painter(this);
    painter.fillRect(rect(), label_colour);
    // A hint sizes itself to its text: it gets at most the work area's width and a few lines.
    const QString& hint = hint_.of(mini.song_hint, QFontMetrics(QToolTip::font()), platform::work_area().width, hint_lines);
    if (toolTip() != hint) setToolTip(hint);
    if (mini.list_empty) return;
    painter.fillRect(QRect(QPoint(0, 0), QPoint(mini.progress, 2)), Qt::red);
    painter.fillRect(QRect(QPoint(mini.progress, 0), QPoint(w, 2)), QColor(0, 255, 0));
    painter.setPen(almost_black);
    painter.setBrush(almost_black);
    painter.drawEllipse(QRect(QPoint(mini.progress - 1, 0), QPoint(mini.progress + 1, 2)));
    painter.setPen(text_colour);
    draw_line(painter, song_, mini.song_name, 0, 3, false);
    draw_line(painter, times_, mini.times_line, 0, 2 * fs + 1, true);
    if (!mini.seconds_left.empty()) draw_line(painter, seconds_left_, mini.seconds_left, mini.seconds_left_x, 2 * fs + 1, true);
}

void SongLabel::draw_line(QPainter& painter, ShapedText& shaped, const std::string& text, int x, int top, bool times) {
    const int ascent = painter.fontMetrics().ascent();
    if (times && time_glyphs_.draw(painter, QPointF(x, top + ascent), text, width())) return;
    // A shaped text is placed by its top; its baseline then falls where the lines' baselines stand.
    const qreal shift = ascent - QFontMetricsF(font()).ascent();
    painter.drawStaticText(QPointF(x, top + shift), shaped.of(text, font(), width(), shapings_));
}

// The values the label draws, of the engine or of the last drawing: compared and copied in place, as the
// display tick compares them twenty times a second.
template <class Values>
auto drawn_values(Values& values) {
    return std::tie(values.list_empty, values.progress, values.seconds_left_x, values.song_hint, values.song_name,
                    values.times_line, values.seconds_left);
}

void SongLabel::refresh() {
    const auto now = drawn_values(engine_.mini);
    auto drawn = drawn_values(drawn_);
    if (now == drawn) return;
    drawn = now;
    update();
}

void SongLabel::mouseDoubleClickEvent(QMouseEvent*) {
    if (on_double_click) on_double_click();
}

MiniWindow::MiniWindow(engine::Engine& engine)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), engine_(engine) {
    setObjectName("Form1");
    setWindowTitle(korvint::to_widget_text(korvint::application_title()));
    setFixedSize(form_width, picture_height + label_height);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    const QPixmap name = name_picture();
    Image1->setPixmap(name);
    Image1->setGeometry(0, 0, form_width, picture_height);
    Image1->setToolTip(picture_hint());
    Label1 = new SongLabel(engine_, this);
    Label1->setGeometry(0, picture_height, form_width, label_height);
    Label1->on_double_click = [this] { Label1DblClick(); };
    engine_.song_label = {form_width, 8};
    // The window is kept inside the work area by its own size.
    engine_.mini.width = width();
    engine_.mini.height = height();
    // Only the letters of the name and the song label are drawn; the rest of the window is see-through.
    setMask(QRegion(name.mask()) + QRegion(0, picture_height, form_width, label_height));

    const platform::WorkArea area = platform::work_area();
    hint1_ = std::make_unique<korvint::HintBalloon>(cp1251("Загрузка программы \"") + korvint::application_title() + "\"",
                                                    area.width / 2 - 125, area.height / 2 - 60, 0, 0, 0, no_tail);
    hint2_ = std::make_unique<korvint::HintBalloon>("", engine_.mini.left + 30, 0, 0, 0, 0, tail_top_left);
    hint2_->SetVisible(false);
    Timer1.setInterval(display_interval_ms);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void MiniWindow::start_display_tick() { Timer1.start(display_interval_ms); }

void MiniWindow::mousePressEvent(QMouseEvent* event) {
    if (Image1->geometry().contains(event->pos())) Image1Click();
}

void MiniWindow::wheelEvent(QWheelEvent* event) {
    constexpr int notch = 120;
    wheel_angle_ += event->angleDelta().y();
    const int notches = wheel_angle_ / notch;
    wheel_angle_ -= notches * notch;
    event->accept();
    if (notches == 0) return;
    engine::step_volume(engine_, notches);
    follow_engine();
}

void MiniWindow::Image1Click() {
    if (engine_.mini.moving) {
        // The window stays where the user dragged its frame.
        const QPoint dragged_to = frameGeometry().topLeft();
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        move(dragged_to);
        engine_.mini.left = dragged_to.x();
        engine_.mini.top = dragged_to.y();
        engine_.mini.moving = false;
        engine::store_options(engine_);
        Image1->setToolTip(picture_hint());
        show();
        return;
    }
    if ((korvint::lock_pin.empty() || korvint::unlock_program()) && show_main_window) show_main_window();
}

void MiniWindow::start_moving() {
    engine_.mini.moving = true;
    setWindowFlags(Qt::Window | Qt::WindowTitleHint);
    Image1->setToolTip(QString::fromUtf8("Нажмите сюда, чтобы закрепить окно"));
    show();
}

void MiniWindow::Label1DblClick() {
    if (!korvint::lock_pin.empty()) {
        korvint::show_locked_notice(close_program);
        return;
    }
    SliderWindow slider(engine_);
    slider_ = &slider;
    slider.exec();
    slider_ = nullptr;
}

void MiniWindow::Timer1Timer() {
    try {
        const bool saving = korvint::on_battery() && engine_.options.check_boxes[3];
        engine_.timers.playback = !saving && !engine_.state.failure_stopped;
        engine_.timers.housekeeping = !saving;
        // Set only when it changes: setting the interval starts the timer over.
        const int interval = saving ? battery_interval_ms : display_interval_ms;
        if (Timer1.interval() != interval) Timer1.setInterval(interval);
        if (saving) return;
        Label1->refresh();
        if (slider_ && !slider_->display_held()) slider_->refresh();
    } catch (...) {
        korvint::error_text = "procedure TForm1.Timer1Timer: " + korvint::error_text;
        korvint::log_error_and_report();
    }
}

void MiniWindow::place_hint_flags() {
    const int left = engine_.mini.left + 30;
    const int top1 = engine_.mini.top + height() + 5;
    const int top2 = top1 + (hint1_->Visible() ? hint1_->OuterHeight() : 0);
    hint1_->SetLeft(korvint::clamp_left_to_work_area(left, hint1_->window().width()));
    hint1_->SetTop(korvint::clamp_top_to_work_area(top1, hint1_->window().height()));
    hint2_->SetLeft(korvint::clamp_left_to_work_area(left, hint2_->window().width()));
    hint2_->SetTop(korvint::clamp_top_to_work_area(top2, hint2_->window().height()));
}

void MiniWindow::follow_engine() {
    // This runs after every tick: the window is moved only when its place changed (a move costs even in
    // place), and the hint flags are placed only while one of them shows.
    const QPoint place(engine_.mini.left, engine_.mini.top);
    if (!engine_.mini.moving && geometry().topLeft() != place) move(place);
    // Nothing of the mini window shows before the program has started, under the start delay window.
    const bool shown = engine_.mini.visible && engine_.started;
    setVisible(shown);
    if (engine_.hint1.tail) {
        hint1_->SetCorner(tail_top_left);
        hint1_->SetText(engine_.hint1.text);
        hint1_->SetColor(timetable_colour_value(engine_.hint1.colour));
        hint1_->SetVisible(engine_.hint1.visible && shown);
    }
    hint2_->SetText(engine_.hint2.text);
    hint2_->SetColor(timetable_colour_value(engine_.hint2.colour));
    hint2_->SetVisible(engine_.hint2.visible && shown);
    if (engine_.hint1.tail && (hint1_->Visible() || hint2_->Visible())) place_hint_flags();
}

}  // namespace windows
