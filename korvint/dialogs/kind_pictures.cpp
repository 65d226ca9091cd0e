/*
 * Paints the message box pictures with QPainter on a transparent 32-pixel square, choosing the
 * shapes by kind. The two balloon kinds share one helper and differ in their letter.
 */
#include "korvint/dialogs/kind_pictures.h"

#include <QPainter>
#include <QPainterPath>

namespace korvint {
namespace {

constexpr int side = 32;

void draw_balloon(QPainter& painter, const QString& letter) {
    QPainterPath balloon;
    balloon.addEllipse(QRectF(1.5, 1.5, 29, 22));
    QPainterPath tail;
    tail.moveTo(8, 19);
    tail.lineTo(5, 30.5);
    tail.lineTo(15, 22);
    tail.closeSubpath();
    painter.setPen(QPen(QColor(60, 60, 60), 1));
    painter.setBrush(Qt::white);
    // Uniting the shapes first gives one outline; drawn one after the other, their border would
    // run across the place where the tail joins the ellipse.
    painter.drawPath(balloon.united(tail));
    QFont font = painter.font();
    font.setPixelSize(17);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(QColor(20, 70, 200));
    painter.drawText(QRect(1, 1, 30, 23), Qt::AlignCenter, letter);
}

}  // namespace

QPixmap kind_picture(int kind) {
    QPixmap picture(side, side);
    // A new pixmap's contents are undefined, so it is cleared first; for a kind outside 0 to 3
    // this cleared picture is the result.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    if (kind == 0) {
        painter.setPen(QPen(QColor(120, 0, 0), 1));
        painter.setBrush(QColor(220, 30, 30));
        // The disc spans 1.5 to 30.5; its 1-pixel pen reaches from 1 to 31, inside the 32 pixels.
        painter.drawEllipse(QRectF(1.5, 1.5, 29, 29));
        painter.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(10, 10), QPointF(22, 22));
        painter.drawLine(QPointF(22, 10), QPointF(10, 22));
    } else if (kind == 1) {
        const QPointF triangle[] = {{16, 2}, {30.5, 29}, {1.5, 29}};
        painter.setPen(QPen(QColor(90, 70, 0), 1));
        painter.setBrush(QColor(250, 210, 30));
        painter.drawPolygon(triangle, 3);
        painter.setPen(QPen(Qt::black, 3.5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(16, 11), QPointF(16, 19));
        painter.drawPoint(QPointF(16, 24.5));
    } else if (kind == 2) {
        draw_balloon(painter, "i");
    } else if (kind == 3) {
        draw_balloon(painter, "?");
    }
    return picture;
}

}  // namespace korvint
