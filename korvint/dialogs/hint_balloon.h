#pragma once
// HintBalloon: a small borderless balloon with a text and, on request, a pointed tail at one corner, over the
// desktop and other windows. It sizes itself to its text, up to the work area's width and a few lines.
// Pixels outside the balloon are cut away with a window mask, so it looks the same with and without a
// compositor. Every setter redraws only when the value really changes, and only what the value changes:
// the text and the tail lay the balloon out, the colour paints it, the place moves it.
#include <QImage>
#include <QLabel>
#include <QPainterPath>
#include <QWidget>

#include <memory>
#include <string>

namespace korvint {

class HintBalloon {
public:
    // Colours are colour values as the settings know them (0x00BBGGRR); 0 or less means the default:
    // yellow for the balloon, the colour value 1 (looks black) for the text. A font size of 0 or less is 10.
    // Corner: 0 top right, 1 bottom left, 2 top left, 3 bottom right, anything else no tail.
    HintBalloon(const std::string& text, int left, int top, int colour, int font_colour, int font_size, int corner);
    ~HintBalloon();
    HintBalloon(const HintBalloon&) = delete;
    HintBalloon& operator=(const HintBalloon&) = delete;

    void SetColor(int colour);
    void SetCorner(int corner);
    void SetLeft(int left);
    void SetTop(int top);
    void SetText(const std::string& text);
    void SetVisible(bool visible);

    const std::string& Text() const { return text_; }
    bool Visible() const { return visible_; }
    int Corner() const { return corner_; }
    int OuterHeight() const { return outer_height_; }

    QWidget& window() { return *window_; }
    // The balloon as the window paints it; black is see-through.
    QImage picture() const;
    int redraws() const { return redraws_; }
    int layouts() const { return layouts_; }

private:
    void lay_out();
    void paint();
    void place();
    // Shows or hides the window as Visible says; every setter that changed something ends here.
    void present();
    int tail_height() const;

    std::unique_ptr<QWidget> window_;
    QLabel* label_ = nullptr;
    class Picture;
    Picture* picture_ = nullptr;
    QPainterPath balloon_;
    std::string text_;
    int left_ = 0;
    int top_ = 0;
    int outer_height_ = 0;
    int font_size_ = 10;
    int colour_ = 0;
    int font_colour_ = 0;
    int corner_ = 0;
    bool visible_ = true;
    int redraws_ = 0;
    int layouts_ = 0;
};

}  // namespace korvint
