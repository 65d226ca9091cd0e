#pragma once
// The glyphs of the signs that song times are written with (digits, ":", ",", "/", "-", space), taken from
// a font once. A short song's times change at every tick of the display; drawn from these glyphs they are
// not shaped again each time.
#include <QFont>
#include <QPainter>
#include <QRawFont>

#include <array>
#include <string>

namespace windows {

class TimeGlyphs {
public:
    // Draws `text` with its baseline at `origin` in the painter's font; false, drawing nothing, when the
    // text holds another sign or is wider than `width`.
    bool draw(QPainter& painter, const QPointF& origin, const std::string& text, int width);

private:
    void take_from(const QFont& font);

    QFont font_;
    bool taken_ = false;
    QRawFont raw_;
    std::array<quint32, 128> glyphs_{};  // by character; 0: not a sign of the times
    std::array<qreal, 128> advances_{};
};

}  // namespace windows
