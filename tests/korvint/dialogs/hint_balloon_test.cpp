/*
 * Checks the hint balloon's geometry, colours, screen limits and saved work, and how a tray icon
 * shortens its tip and reports presses. The balloon tests share a fixture that fixes the work area
 * at 800 by 570, so limits can be compared with plain numbers. Text size depends on the font, so
 * the geometry test measures the label and derives body, window and tail positions from it.
 * Elsewhere the redraw and layout counters are read before and after a group of calls, which tells
 * repainting apart from laying out.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "korvint/dialogs/hint_balloon.h"
#include "korvint/dialogs/tray_icons.h"
#include "platform/work_area.h"
#include "tests/support/program_folder_fixture.h"

using namespace korvint;
using testing_support::cp1251;

namespace {

class Hint : public testing::Test {
protected:
    Hint() { platform::set_work_area_provider([] { return platform::WorkArea{0, 0, 800, 570}; }); }
    // The provider is set through a free function and would outlive the fixture, so it is taken
    // back here before another test runs.
    ~Hint() override { platform::set_work_area_provider(nullptr); }

    static int screen_width() { return QGuiApplication::primaryScreen()->geometry().width(); }
    // A pixel is see-through when the picture leaves it black and the window's mask cuts it away.
    static bool see_through(HintBalloon& hint, int x, int y) {
        // Black can serve as the sign of an unpainted pixel because the tests here use only
        // yellow, red and green bodies. The picture and the mask are compared at the same point,
        // so a shape drawn in one but not in the other fails here.
        const bool black = hint.picture().pixel(x, y) == qRgb(0, 0, 0);
        EXPECT_EQ(black, !hint.window().mask().contains(QPoint(x, y))) << x << "," << y;
        return black;
    }
};

}  // namespace

TEST_F(Hint, GeometryFollowsTheTextAndTheTail) {
    for (int corner : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(corner);
        HintBalloon hint(cp1251("Воспроизведение мелодии: песня.mp3"), 100, 100, 0, 0, 0, corner);
        // Corners 0 and 2 have their tail above the body and need 20 pixels over the text. The
        // bottom tails and the tailless corner 4 get by with 5.
        const int t = corner == 0 || corner == 2 ? 20 : 5;
        const QLabel* label = hint.window().findChild<QLabel*>("HintText");
        // The body is never narrower than 20, even for an empty label. The height h already
        // includes the space t above the text: a label 13 high with t = 20 gives h = 33, an outer
        // height of 40 and a window height of 88.
        const int w = std::max(label->width() + 5, 20);
        const int h = label->height() + t;
        EXPECT_EQ(label->pos(), QPoint(5, t));
        EXPECT_EQ(hint.OuterHeight(), h + 7);
        EXPECT_EQ(hint.window().size(), QSize(w + 10, 2 * t + h + 15));
        EXPECT_EQ(hint.window().pos(), QPoint(100, 100));
        EXPECT_FALSE(see_through(hint, 6, t + 1)) << "the balloon's body";
        EXPECT_TRUE(see_through(hint, w + 9, 2 * t + h + 14)) << "outside the balloon";
        // One point inside the tail for each corner, placed 12 pixels above the text's top or
        // below h. Corners 0 and 3 have it near the right end, 1 and 2 near the left.
        const std::map<int, QPoint> tail_inside{{0, {w - 3, t - 12}}, {1, {8, h + 12}}, {2, {8, t - 12}}, {3, {w - 3, h + 12}}};
        if (corner <= 3) {
            EXPECT_FALSE(see_through(hint, tail_inside.at(corner).x(), tail_inside.at(corner).y()));
        } else {
            // The same point lies inside the tail for corner 1, so it being cut away here shows
            // that corner 4 draws none.
            EXPECT_TRUE(see_through(hint, 8, h + 12)) << "no tail";
        }
    }
}

TEST_F(Hint, ShortTextKeepsAMinimalBodyAndColoursHaveDefaults) {
    HintBalloon hint("", 0, 0, 0, 0, 0, 2);
    // The minimum body of 20 plus the 10 pixels around it.
    EXPECT_GE(hint.window().width(), 30);
    // With corner 2 the text starts at (5, 20), so (6, 21) is just inside the body.
    EXPECT_EQ(hint.picture().pixel(6, 21), qRgb(255, 255, 0)) << "colour 0 is yellow";
    hint.SetColor(0x0000FF);
    EXPECT_EQ(hint.picture().pixel(6, 21), qRgb(255, 0, 0)) << "colour values are 0x00BBGGRR";
}

TEST_F(Hint, StaysInsideTheScreenAtTheRightAndTheBottomOnly) {
    // Both coordinates leave 10 pixels, less than the smallest balloon needs. The right limit is
    // the primary screen's width, while the bottom limit is the work area's 570.
    HintBalloon hint("text", screen_width() - 10, 560, 0, 0, 0, 2);
    EXPECT_EQ(hint.window().x(), screen_width() - hint.window().width());
    EXPECT_EQ(hint.window().y(), 570 - hint.window().height());
    hint.SetLeft(-50);
    hint.SetTop(-20);
    EXPECT_EQ(hint.window().pos(), QPoint(-50, -20)) << "nothing is done at the left or top edge";
}

TEST_F(Hint, EqualValuesDoNotRedraw) {
    HintBalloon hint("a", 10, 10, 0x00FF00, 0, 0, 2);
    // Creation draws too, so the count is taken afterwards and only later changes are measured.
    const int after_create = hint.redraws();
    hint.SetText("a");
    hint.SetLeft(10);
    hint.SetTop(10);
    hint.SetColor(0x00FF00);
    hint.SetCorner(2);
    hint.SetVisible(true);
    EXPECT_EQ(hint.redraws(), after_create);
    hint.SetText("b");
    hint.SetVisible(false);
    EXPECT_EQ(hint.redraws(), after_create + 2);
    EXPECT_FALSE(hint.window().isVisible());
}

// Showing a balloon again, moving it or giving it another colour keeps its text's layout: at each song change
// the flags change colour and place, and only a new text or tail lays a balloon out again.
TEST_F(Hint, OnlyANewTextOrTailLaysTheBalloonOutAgain) {
    HintBalloon hint("a", 10, 10, 0x00FF00, 0, 0, 2);
    const int laid_out = hint.layouts();
    const QSize size = hint.window().size();
    hint.SetVisible(false);
    hint.SetVisible(true);
    hint.SetLeft(20);
    hint.SetTop(30);
    hint.SetColor(0x0000FF);
    EXPECT_EQ(hint.layouts(), laid_out);
    EXPECT_EQ(hint.window().pos(), QPoint(20, 30));
    EXPECT_EQ(hint.window().size(), size);
    EXPECT_TRUE(hint.window().isVisible());
    EXPECT_EQ(hint.picture().pixel(6, 21), qRgb(255, 0, 0)) << "the new colour is painted";
    // x = 2 lies left of the label, which starts at 5, so this pixel comes from the window's own
    // painting and not from the label's.
    EXPECT_EQ(hint.window().grab().toImage().pixel(2, 21), qRgb(255, 0, 0)) << "by the window too";
    QLabel* label = hint.window().findChild<QLabel*>("HintText");
    EXPECT_EQ(label->grab().toImage().pixel(0, 0), qRgb(255, 0, 0)) << "the text's background too";
    hint.SetText(cp1251("Воспроизведение мелодии: песня.mp3"));
    EXPECT_EQ(hint.layouts(), laid_out + 1);
    EXPECT_GT(hint.window().width(), size.width());
    EXPECT_EQ(label->text(), QString::fromUtf8("Воспроизведение мелодии: песня.mp3"));
    hint.SetCorner(1);
    EXPECT_EQ(hint.layouts(), laid_out + 2);
    // The window height is the label height plus 3t + 15, so going from t = 20 to t = 5 saves 45
    // pixels for an equally high label.
    EXPECT_LT(hint.window().height(), size.height()) << "a tail at the bottom needs less room above the text";
}

// A balloon sizes itself to its text, but never wider than the work area nor higher than a few lines: the
// rest is cut off with "…". A list line of a megabyte must not ask for an image of gigabytes.
TEST_F(Hint, HugeTextGivesABalloonNoLargerThanTheWorkArea) {
    std::string many_lines;
    for (int line = 0; line < 10000; ++line) many_lines += "line " + std::to_string(line) + "\r";
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"one line of a megabyte", std::string(1 << 20, 'x')},
        {"ten thousand lines", many_lines},
        {"long lines", std::string(5000, 'y') + "\r" + std::string(5000, 'z')},
    };
    // Four short lines give the height limit in the current font, so no pixel count has to be
    // written down.
    HintBalloon four_lines("a\ra\ra\ra", 0, 0, 0, 0, 0, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        HintBalloon hint(c.text, 0, 0, 0, 0, 0, 2);
        EXPECT_LE(hint.window().width(), 800);
        EXPECT_LE(hint.window().height(), four_lines.window().height());
        EXPECT_LE(hint.picture().width(), 800);
        EXPECT_EQ(hint.Text(), c.text) << "the text itself is kept";
        const QString shown = hint.window().findChild<QLabel*>("HintText")->text();
        EXPECT_TRUE(shown.endsWith(QString::fromUtf8("…"))) << shown.left(100).toStdString();
        // Three line breaks make four lines, the same as the reference balloon.
        EXPECT_LE(shown.count('\n'), 3);
    }
    HintBalloon short_text(cp1251("Следующая мелодия:\rпесня.mp3"), 0, 0, 0, 0, 0, 2);
    EXPECT_EQ(short_text.window().findChild<QLabel*>("HintText")->text(), QString::fromUtf8("Следующая мелодия:\nпесня.mp3"));
}

TEST(TrayIcon, TipIsShortenedTo63CharactersAndPressesReachTheOwner) {
    EXPECT_EQ(shortened_tip(std::string(63, 'x')), std::string(63, 'x'));
    // 60 characters and three dots fill the limit of 63 exactly.
    EXPECT_EQ(shortened_tip(std::string(64, 'x')), std::string(60, 'x') + "...");
    std::vector<std::pair<int, int>> presses;
    TrayIcons icon([&](int id, int code) { presses.emplace_back(id, code); }, "tip", 4, QIcon());
    Q_EMIT icon.icon().activated(QSystemTrayIcon::Trigger);
    Q_EMIT icon.icon().activated(QSystemTrayIcon::Context);
    Q_EMIT icon.icon().activated(QSystemTrayIcon::DoubleClick);
    // A double click adds no entry of its own, and the id 4 given at creation comes back with both
    // presses.
    EXPECT_EQ(presses, (std::vector<std::pair<int, int>>{{4, 513}, {4, 516}}));
    icon.SetTip(std::string(70, 'y'));
    EXPECT_EQ(icon.icon().toolTip().size(), 63);
}
