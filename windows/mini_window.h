#pragma once
// The mini window (the widget Form1): the program's name and, below it, the song label that shows the playing song,
// its progress and its times as the engine computed them; the two hint flags hang under it.
#include <QLabel>
#include <QStaticText>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

#include "engine/engine.h"
#include "korvint/dialogs/hint_balloon.h"
#include "windows/time_glyphs.h"

namespace windows {

class SliderWindow;

class SongLabel : public QWidget {
public:
    SongLabel(const engine::Engine& engine, QWidget* parent);
    // Repaints the label when what it shows changed since the last painting.
    void refresh();
    // How many texts the label has shaped.
    int shapings() const { return shapings_; }
    std::function<void()> on_double_click;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    // A text of the engine as the label shows it, cut to a box of `width` pixels and `lines` lines;
    // converted and cut again only when it changed.
    struct ShownText {
        std::string source;
        QString shown;
        const QString& of(const std::string& text, const QFontMetrics& metrics, int width, int lines);
    };

    // A text of the engine as the label draws it on one line of `width` pixels: converted, cut and shaped
    // again only when the text, the font or the width changed, as the label is repainted up to twenty times
    // a second and its song name stays for the whole song.
    struct ShapedText {
        std::string source;
        QFont font;
        int width = -1;
        QStaticText shaped;
        const QStaticText& of(const std::string& text, const QFont& font, int width, int& shapings);
    };

    // One line of text at (x, top), a line of times from the glyphs of their signs where it can be.
    void draw_line(QPainter& painter, ShapedText& shaped, const std::string& text, int x, int top, bool times);

    // The engine's values the label draws.
    struct Drawn {
        bool list_empty = false;
        int progress = 0;
        int seconds_left_x = 0;
        std::string song_hint, song_name, times_line, seconds_left;
    };

    const engine::Engine& engine_;
    Drawn drawn_;
    ShownText hint_;
    ShapedText song_;
    ShapedText times_;
    ShapedText seconds_left_;
    TimeGlyphs time_glyphs_;
    int shapings_ = 0;
};

class MiniWindow : public QWidget {
public:
    explicit MiniWindow(engine::Engine& engine);

    // Follows the engine: position, visibility, the song label and the hint flags.
    void follow_engine();
    void start_display_tick();
    // The display tick: battery saving, then the song label.
    void Timer1Timer();

    // The picture: fixes a window being moved, otherwise opens the main window (unlocking first).
    void Image1Click();
    // "Передвинуть окно": the window gets a frame so that it can be dragged.
    void start_moving();
    // The song label: the slider window, or the locked notice.
    void Label1DblClick();

    std::function<void()> show_main_window;
    std::function<void()> close_program;
    QTimer Timer1;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // The wheel changes the program volume, a notch at a time.
    void wheelEvent(QWheelEvent* event) override;

private:
    void place_hint_flags();

    engine::Engine& engine_;
    SliderWindow* slider_ = nullptr;
    QLabel* Image1 = nullptr;
    SongLabel* Label1 = nullptr;
    std::unique_ptr<korvint::HintBalloon> hint1_;
    std::unique_ptr<korvint::HintBalloon> hint2_;
    int wheel_angle_ = 0;  // eighths of a degree turned and not yet a whole notch (touchpads send fractions)
};

}  // namespace windows
