#pragma once
// The slider window: a bar across the whole work area with which the user moves within the playing song.
// Releasing the knob writes a seek request into the scratch file, so a second copy's slider moves the
// primary copy's song too.
#include <QDialog>

#include <cstdint>
#include <string>

#include "engine/engine.h"

namespace windows {

class SliderWindow : public QDialog {
public:
    explicit SliderWindow(engine::Engine& engine);

    // Whether the display tick may run: it is held while a mouse button is down on the slider.
    bool display_held() const { return held_; }
    // The display tick: the window is painted again when something it shows changed.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool in_close_area(const QPoint& global) const;
    bool in_bar_area(const QPoint& global) const;
    std::int64_t position_at(int x, std::int64_t length) const;

    // What the window shows: the knob's pixel, the song's file name, its times and whether "Закрыть" is lit.
    struct Drawn {
        int knob = 0;
        std::string song;
        std::string times;
        bool close_lit = false;
        bool operator==(const Drawn&) const = default;
    };
    Drawn shown_now() const;

    // What the last press on the window started.
    enum class Mode { none, close, slider };

    engine::Engine& engine_;
    Mode mode_ = Mode::none;
    std::int64_t dragged_position_ = -1;
    bool held_ = false;
    Drawn drawn_;
};

}  // namespace windows
