#pragma once
// TForm1, the mini window: the program's name and, below it, the song label that shows the playing song,
// its progress and its times as the engine computed them; the two hint flags hang under it.
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "engine/engine.h"
#include "korvint/hint_window.h"

namespace windows {

class SongLabel : public QWidget {
public:
    SongLabel(const engine::Engine& engine, QWidget* parent);
    std::function<void()> on_double_click;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    const engine::Engine& engine_;
};

class TForm1 : public QWidget {
public:
    explicit TForm1(engine::Engine& engine);

    // Follows the engine: position, visibility, the song label and the hint flags.
    void follow_engine();
    void start_display_tick();
    // The display tick: battery saving, then the song label.
    void Timer1Timer();

    std::function<void()> on_picture_click;  // opens the main window (or fixes a moved window)
    std::function<void()> on_song_label_double_click;
    QTimer Timer1;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void place_hint_flags();

    engine::Engine& engine_;
    QLabel* Image1 = nullptr;
    SongLabel* Label1 = nullptr;
    std::unique_ptr<korvint::THint> hint1_;
    std::unique_ptr<korvint::THint> hint2_;
};

}  // namespace windows
