/*
 * Paints the pictures with QPainter on each call and keeps no state between calls. The button
 * strip and the tray icons share one symbol routine, which scales a symbol to the square it is
 * given, so callers paint the background first and the symbol over it.
 */
#include "windows/pictures.h"

#include <QBitmap>
#include <QPainter>
#include <QPainterPath>

namespace windows {
namespace {

constexpr int button_width = 30;

// A player symbol centred in the square: 0 play, 1 pause, 2 stop, 3 next, 4 previous (start of song),
// 5 step, 6 back (previous song), 7 record, 8 eject.
void draw_symbol(QPainter& painter, int symbol, const QRectF& square, const QColor& colour) {
    // The painter is left without a pen and with this brush, so a caller that draws outlines
    // afterwards must set both again.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    const QPointF c = square.center();
    const double s = square.width() / 4;
    // The upright edge stands at x and the tip lies 1.6 s to the right for direction 1, to the
    // left for -1. In a 20-pixel square s is 5, so the play triangle runs from 3.5 left of the
    // centre to 4.5 right of it.
    const auto triangle = [&](double x, double direction) {
        const QPointF points[] = {{x, c.y() - s}, {x, c.y() + s}, {x + direction * 1.6 * s, c.y()}};
        painter.drawPolygon(points, 3);
    };
    switch (symbol) {
    case 0: triangle(c.x() - 0.7 * s, 1); break;
    case 1:
        painter.drawRect(QRectF(c.x() - s, c.y() - s, 0.7 * s, 2 * s));
        painter.drawRect(QRectF(c.x() + 0.3 * s, c.y() - s, 0.7 * s, 2 * s));
        break;
    case 2: painter.drawRect(QRectF(c.x() - s, c.y() - s, 2 * s, 2 * s)); break;
    case 3:
        triangle(c.x() - 1.2 * s, 1);
        painter.drawRect(QRectF(c.x() + 0.5 * s, c.y() - s, 0.5 * s, 2 * s));
        break;
    case 4:
        triangle(c.x() + 1.2 * s, -1);
        painter.drawRect(QRectF(c.x() - s, c.y() - s, 0.5 * s, 2 * s));
        break;
    case 5:
        triangle(c.x() - 1.4 * s, 1);
        triangle(c.x() - 0.1 * s, 1);
        break;
    case 6:
        triangle(c.x() + 1.4 * s, -1);
        triangle(c.x() + 0.1 * s, -1);
        break;
    case 7: painter.drawEllipse(c, s, s); break;
    // Eject, and also whatever number has no case above.
    default: {
        const QPointF points[] = {{c.x() - s, c.y() + 0.2 * s}, {c.x() + s, c.y() + 0.2 * s}, {c.x(), c.y() - s}};
        painter.drawPolygon(points, 3);
        painter.drawRect(QRectF(c.x() - s, c.y() + 0.5 * s, 2 * s, 0.4 * s));
    }
    }
}

}  // namespace

QPixmap name_picture() {
    QPixmap picture(151, 25);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    QFont font = painter.font();
    font.setPixelSize(20);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(128, 0, 0));
    painter.drawText(picture.rect(), Qt::AlignCenter, QString::fromUtf8("Мелодроник"));
    // Painting must end first, as Qt refuses to set a mask on a pixmap that is still being
    // painted.
    painter.end();
    // Only pure white pixels become transparent. The mini window cuts its own shape from this
    // mask, so the background must stay exactly the colour named here.
    picture.setMask(picture.createMaskFromColor(Qt::white));
    return picture;
}

QPixmap player_picture() {
    QPixmap picture(271, 30);
    picture.fill(QColor(236, 233, 216));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int button = 0; button < 9; ++button) {
        // The half-pixel offset puts the one-pixel outline on whole pixels. Button 8 spans 240.5
        // to 269.5.
        const QRectF square(button * button_width + 0.5, 0.5, button_width - 1, 29);
        painter.setPen(QColor(120, 120, 120));
        painter.setBrush(QColor(245, 245, 240));
        painter.drawRoundedRect(square, 3, 3);
        draw_symbol(painter, button, square.adjusted(4, 4, -4, -4), button == 7 ? QColor(190, 0, 0) : QColor(30, 60, 30));
    }
    return picture;
}

QIcon tray_picture(int number) {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool blink = number == 10;
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(blink ? QColor(255, 200, 0) : QColor(70, 130, 200));
    painter.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    if (number == 0) {
        QFont font = painter.font();
        font.setPixelSize(20);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(picture.rect(), Qt::AlignCenter, QString::fromUtf8("М"));
    } else if (!blink) {
        // Indexed by picture number, which must be 1 to 6 here, as nothing checks the range. Entry
        // 0 is only a filler, and 6 maps to symbol 6 because the step symbol has no tray icon.
        static const int symbols[] = {0, 0, 1, 2, 3, 4, 6};
        draw_symbol(painter, symbols[number], QRectF(6, 6, 20, 20), Qt::white);
    }
    return QIcon(picture);
}

}  // namespace windows
