#include "korvint/dialogs/hint_balloon.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include "korvint/dialogs/widget_text.h"
#include "platform/work_area.h"

namespace korvint {
namespace {

constexpr int default_colour = 0x00FFFF;  // yellow
constexpr int outline_colour = 1;         // red 1: looks black, and black is the see-through key
constexpr int tail_size = 15;
// A balloon is at most as wide as the work area and this many lines high; the rest of its text is cut off.
constexpr int most_lines = 4;
constexpr int balloon_edges = 15;  // the pixels beside the label: 5 before it, 10 after

QColor colour_of(int value) { return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF); }

int screen_width() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : platform::work_area().width;
}

// The tail's inner base point, tip and corner base point for the corner, on a balloon W x H below T.
std::array<QPoint, 3> tail_points(int corner, int w, int h, int t) {
    switch (corner) {
    case 0: return {QPoint(w - tail_size, t - 5), QPoint(w, t - 20), QPoint(w, t - 5)};
    case 1: return {QPoint(20, h + 5), QPoint(5, h + 20), QPoint(5, h + 5)};
    case 2: return {QPoint(20, t - 5), QPoint(5, t - 20), QPoint(5, t - 5)};
    default: return {QPoint(w - tail_size, h + 5), QPoint(w, h + 20), QPoint(w, h + 5)};
    }
}

// The balloon on a see-through (black) ground: its body in its colour, its outline in the colour value 1.
void draw_balloon(QPainter& painter, const QSize& size, const QPainterPath& balloon, int colour) {
    painter.fillRect(QRect(QPoint(0, 0), size), Qt::black);
    painter.fillPath(balloon, colour_of(colour));
    painter.strokePath(balloon, QPen(colour_of(outline_colour), 1));
}

}  // namespace

// The balloon drawing, filling the window: painted when the window is, so that a new text, colour and
// place at one song change cost one painting.
class HintBalloon::Picture : public QWidget {
public:
    Picture(const HintBalloon& hint, QWidget* window) : QWidget(window), hint_(hint) {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        draw_balloon(painter, size(), hint_.balloon_, hint_.colour_);
    }

private:
    const HintBalloon& hint_;
};

HintBalloon::HintBalloon(const std::string& text, int left, int top, int colour, int font_colour, int font_size,
                         int corner)
    : window_(std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint |
                                                      Qt::WindowDoesNotAcceptFocus)),
      text_(text),
      left_(left),
      top_(top),
      font_size_(font_size > 0 ? font_size : 10),
      colour_(colour > 0 ? colour : default_colour),
      font_colour_(font_colour > 0 ? font_colour : outline_colour),
      corner_(corner) {
    window_->setAttribute(Qt::WA_ShowWithoutActivating);
    picture_ = new Picture(*this, window_.get());
    label_ = new QLabel(window_.get());
    label_->setObjectName("HintText");
    label_->setAutoFillBackground(true);
    lay_out();
    present();
}

HintBalloon::~HintBalloon() = default;

int HintBalloon::tail_height() const { return corner_ == 0 || corner_ == 2 ? 20 : 5; }

// The text, its size and the tail give the balloon's shape and size; only they lay it out again.
void HintBalloon::lay_out() {
    ++layouts_;
    const int t = tail_height();
    QFont font = label_->font();
    font.setPointSize(font_size_);
    label_->setFont(font);
    const int widest = platform::work_area().width - balloon_edges;
    label_->setText(fitted_text(display_text(text_), QFontMetrics(font), widest, most_lines));
    label_->adjustSize();
    const int w = std::max(label_->width() + 5, 20);
    const int h = label_->height() + t;
    outer_height_ = h + 7;
    label_->move(5, t);
    const QSize client(w + 10, 2 * t + h + 15);

    balloon_ = QPainterPath();
    balloon_.addRoundedRect(QRectF(0, t - 5, w + 5, h + 10 - t), 5, 5);
    if (corner_ >= 0 && corner_ <= 3) {
        const auto tail = tail_points(corner_, w, h, t);
        QPainterPath triangle;
        triangle.addPolygon(QPolygonF(QList<QPointF>{tail[0], tail[1], tail[2], tail[0]}));
        balloon_ = balloon_.united(triangle);
    }
    // The window shows only the balloon: its body, tail and outline.
    QBitmap shape(client);
    shape.fill(Qt::color0);
    QPainter shape_painter(&shape);
    shape_painter.fillPath(balloon_, Qt::color1);
    shape_painter.strokePath(balloon_, QPen(Qt::color1, 1));
    shape_painter.end();
    picture_->setGeometry(QRect(QPoint(0, 0), client));
    window_->setFixedSize(client);
    window_->setMask(shape);
    paint();
    place();
}

void HintBalloon::paint() {
    QPalette colours = label_->palette();
    colours.setColor(QPalette::Window, colour_of(colour_));
    colours.setColor(QPalette::WindowText, colour_of(font_colour_));
    label_->setPalette(colours);
    picture_->update();
}

QImage HintBalloon::picture() const {
    QImage picture(window_->size(), QImage::Format_RGB32);
    QPainter painter(&picture);
    draw_balloon(painter, picture.size(), balloon_, colour_);
    return picture;
}

void HintBalloon::place() {
    const QSize size = window_->size();
    const platform::WorkArea area = platform::work_area();
    const int left = left_ > screen_width() - size.width() ? screen_width() - size.width() : left_;
    const int top = top_ > area.height - size.height() ? area.height - size.height() : top_;
    window_->move(left, top);
}

void HintBalloon::present() {
    ++redraws_;
    if (visible_) {
        window_->show();
        window_->raise();
    } else {
        window_->hide();
    }
}

void HintBalloon::SetColor(int colour) {
    if (colour <= 0) colour = default_colour;
    if (colour == colour_) return;
    colour_ = colour;
    paint();
    present();
}

void HintBalloon::SetCorner(int corner) {
    if (corner == corner_) return;
    corner_ = corner;
    lay_out();
    present();
}

void HintBalloon::SetLeft(int left) {
    if (left == left_) return;
    left_ = left;
    place();
    present();
}

void HintBalloon::SetTop(int top) {
    if (top == top_) return;
    top_ = top;
    place();
    present();
}

void HintBalloon::SetText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    lay_out();
    present();
}

void HintBalloon::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    present();
}

}  // namespace korvint
