#pragma once
// The slider window: a bar across the whole work area with which the user moves within the playing song.
// Releasing the knob writes a seek request into the scratch file, so a second copy's slider moves the
// primary copy's song too.
#include <QDialog>

#include <cstdint>

#include "engine/engine.h"

namespace windows {

class SliderWindow : public QDialog {
public:
    explicit SliderWindow(engine::Engine& engine);

    // Whether the display tick may run: it is held while a mouse button is down on the slider.
    bool display_held() const { return held_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool in_close_area(const QPoint& global) const;
    bool in_bar_area(const QPoint& global) const;
    std::int64_t position_at(int x, std::int64_t length) const;

    // What the last press on the window started.
    enum class Mode { none, close, slider };

    engine::Engine& engine_;
    Mode mode_ = Mode::none;
    std::int64_t dragged_position_ = -1;
    bool held_ = false;
};

}  // namespace windows
