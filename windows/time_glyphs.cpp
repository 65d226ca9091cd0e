/*
 * Draws short texts from glyph numbers and advances remembered for one font, and looks them up
 * again only when the painter's font changes. A false result leaves the painter untouched, so the
 * caller can draw the text another way.
 */
#include "windows/time_glyphs.h"

#include <QGlyphRun>

namespace windows {

void TimeGlyphs::take_from(const QFont& font) {
    font_ = font;
    taken_ = true;
    // Advances need no clearing, since a sign whose glyph is 0 is refused before its advance is
    // read. With an invalid raw font every sign stays 0 and each draw returns false.
    glyphs_.fill(0);
    raw_ = QRawFont::fromFont(font);
    if (!raw_.isValid()) return;
    for (const char sign : std::string("0123456789:,/- ")) {
        const QList<quint32> glyph = raw_.glyphIndexesForString(QString(QChar(sign)));
        if (glyph.size() != 1) continue;
        glyphs_[static_cast<unsigned char>(sign)] = glyph[0];
        advances_[static_cast<unsigned char>(sign)] = raw_.advancesForGlyphIndexes(glyph).value(0).x();
    }
}

bool TimeGlyphs::draw(QPainter& painter, const QPointF& origin, const std::string& text, int width) {
    if (!taken_ || painter.font() != font_) take_from(painter.font());
    QList<quint32> glyphs;
    QList<QPointF> positions;
    glyphs.reserve(static_cast<qsizetype>(text.size()));
    positions.reserve(static_cast<qsizetype>(text.size()));
    qreal x = 0;
    for (const char sign : text) {
        // A plain char may be negative, so it is made unsigned before it serves as an index; byte
        // 192 then fails the bound of 128.
        const auto code = static_cast<unsigned char>(sign);
        if (code >= glyphs_.size() || glyphs_[code] == 0) return false;
        glyphs.push_back(glyphs_[code]);
        positions.push_back(QPointF(x, 0));
        x += advances_[code];
    }
    if (x > width) return false;
    QGlyphRun run;
    run.setRawFont(raw_);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.drawGlyphRun(origin, run);
    return true;
}

}  // namespace windows
