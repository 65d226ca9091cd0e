/*
 * Paints the pictures at run time, so no image files are needed. author_photo lays down a
 * background, hands its painter to one of three drawing functions and writes the caption over the
 * result. They share that one painter and leave pen and brush as they last set them, so whatever
 * is drawn next has to choose its own; draw_note is the exception and relies on what draw_notes
 * has set.
 */
#include "korvint/dialogs/author_photos.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace korvint {
namespace {

// The drawing functions use fixed coordinates that fit this size; apart from the record's centre,
// they do not follow a change of it.
constexpr int width = 205;
constexpr int height = 256;
const QColor maroon(128, 0, 0);

// An eighth note with its head at `head`.
void draw_note(QPainter& painter, QPointF head, double size) {
    // The shift and the tilt are for the head alone; the stem and the flag below are worked out in
    // picture coordinates, so the painter is put back first.
    painter.save();
    painter.translate(head);
    painter.rotate(-20);
    painter.drawEllipse(QPointF(0, 0), size * 0.75, size * 0.5);
    painter.restore();
    const QPointF stem_foot(head.x() + size * 0.65, head.y() - size * 0.1);
    // The stem is three sizes long: for the head at (55, 126) and size 12 it runs from y 124.8 up
    // to 88.8.
    const QPointF stem_top(stem_foot.x(), stem_foot.y() - size * 3);
    painter.drawRect(QRectF(stem_foot.x() - 2, stem_top.y(), 3, stem_foot.y() - stem_top.y()));
    QPainterPath flag(stem_top);
    flag.cubicTo(stem_top + QPointF(size * 0.2, size * 0.9), stem_top + QPointF(size * 1.3, size * 0.9),
                 stem_top + QPointF(size * 0.8, size * 2));
    flag.cubicTo(stem_top + QPointF(size * 1.0, size * 1.2), stem_top + QPointF(size * 0.4, size * 1.1),
                 stem_top + QPointF(0, size * 0.9));
    painter.drawPath(flag);
}

void draw_notes(QPainter& painter) {
    painter.setPen(QPen(QColor(40, 40, 40), 1.5));
    // The lines lie at 70, 84, 98, 112 and 126. The heads at 126, 105 and 84 thus sit on the
    // lowest line, in the space between the third and fourth, and on the second.
    for (int line = 0; line < 5; ++line) painter.drawLine(QPointF(15, 70 + line * 14), QPointF(190, 70 + line * 14));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(30, 30, 30));
    draw_note(painter, {55, 126}, 12);
    draw_note(painter, {105, 105}, 12);
    draw_note(painter, {150, 84}, 12);
}

void draw_record(QPainter& painter) {
    const QPointF centre(width / 2.0, 110);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(25, 25, 25));
    painter.drawEllipse(centre, 85, 85);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(70, 70, 70), 1));
    // Eight rings with radii from 40 to 82, which keeps them between the label of radius 30 and
    // the rim at 85.
    for (int groove = 40; groove < 84; groove += 6) painter.drawEllipse(centre, groove, groove);
    painter.setPen(Qt::NoPen);
    painter.setBrush(maroon);
    painter.drawEllipse(centre, 30, 30);
    painter.setBrush(Qt::white);
    painter.drawEllipse(centre, 4, 4);
}

void draw_loudspeaker(QPainter& painter) {
    painter.setPen(QPen(QColor(40, 40, 40), 2));
    painter.setBrush(QColor(90, 90, 110));
    painter.drawRect(QRectF(30, 85, 35, 50));
    const QPointF cone[] = {{65, 85}, {105, 50}, {105, 170}, {65, 135}};
    painter.drawPolygon(cone, 4);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(maroon, 5, Qt::SolidLine, Qt::RoundCap));
    for (int wave = 1; wave <= 3; ++wave) {
        const double r = 22.0 * wave;
        // Qt counts arc angles in sixteenths of a degree, anticlockwise from three o'clock, so
        // this runs from -45 to +45 degrees and opens to the right. The radii are 22, 44 and 66
        // around the middle of the cone's wide end.
        painter.drawArc(QRectF(105 - r, 110 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    }
}

}  // namespace

QPixmap author_photo(int number) {
    QPixmap photo(width, height);
    QPainter painter(&photo);
    painter.setRenderHint(QPainter::Antialiasing);
    static const QColor tops[author_photo_count] = {QColor(250, 240, 200), QColor(210, 230, 250), QColor(225, 245, 215)};
    // The remainder of a negative number is negative in C++, so 3 is added and the remainder taken
    // again: -1 gives -1, then 2; 5 gives 2, then 5, then 2.
    const int kind = ((number % author_photo_count) + author_photo_count) % author_photo_count;
    QLinearGradient background(0, 0, 0, height);
    background.setColorAt(0, tops[kind]);
    background.setColorAt(1, Qt::white);
    // Has to cover the whole picture, because a new QPixmap starts with undefined contents.
    painter.fillRect(photo.rect(), background);
    if (kind == 0) {
        draw_notes(painter);
    } else if (kind == 1) {
        draw_record(painter);
    } else {
        draw_loudspeaker(painter);
    }
    QFont font = painter.font();
    font.setPixelSize(24);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(maroon);
    painter.drawText(QRect(0, 205, width, 40), Qt::AlignCenter, QString::fromUtf8("Мелодроник"));
    return photo;
}

}  // namespace korvint
