/*
 * Checks a key sequence that opens a panel, with the keyboard and the clock replaced by values the
 * tests set. The watcher polls: each Timer1Timer call looks at the held keys, and progress() tells
 * how far the sequence has come. press makes two such looks, one with the keys down and one with
 * them up, and type_sequence strings presses together. Pauses pass only on the settable clock, so
 * the tests need not wait for them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include "korvint/app_identity.h"
#include "korvint/dialogs/author_panel.h"
#include "korvint/dialogs/widget_text.h"
#include "platform/clock.h"
#include "platform/keys.h"

using namespace korvint;
using platform::Key;

namespace {

class AuthorPanelTest : public testing::Test {
protected:
    AuthorPanelTest() {
        platform::install_clock(&clock);
        platform::set_held_keys_for_tests(held);
    }
    ~AuthorPanelTest() override {
        // The keys and the clock are taken away while the members behind them still exist, since
        // members are destroyed only after this body.
        platform::set_held_keys_for_tests(nullptr);
        platform::install_clock(nullptr);
    }

    // Holds the keys for one look of the watcher, lets them go for the next, and waits `pause` seconds.
    void press(std::initializer_list<Key> keys, double pause = 1) {
        for (Key key : keys) held[static_cast<int>(key)] = true;
        watcher.Timer1Timer();
        std::fill(std::begin(held), std::end(held), false);
        watcher.Timer1Timer();
        clock.advance_seconds(pause);
    }
    // Types the sequence from key `from` (0 is the first, taken with Shift) to its end; `pause_before`
    // seconds go by before the key at `pause_at`.
    void type_sequence(size_t from = 0, size_t pause_at = 99, double pause_before = 0) {
        const auto& keys = AuthorPanel::sequence();
        for (size_t i = from; i < keys.size(); ++i) {
            // The press before has already moved the clock by 1 second, so a pause of 4.0 makes a
            // gap of 5.
            if (i == pause_at) clock.advance_seconds(pause_before);
            if (i == 0) {
                press({Key::shift, keys[i]});
            } else {
                press({keys[i]});
            }
        }
        QApplication::processEvents();  // the panel opens once the watcher's look is over
    }
    bool panel_open() const { return watcher.panel() && watcher.panel()->isVisible(); }

    platform::SettableClock clock{45000};
    bool held[platform::key_count] = {};
    // Shows the panel without waiting for it to close, so that a test goes on while it is open.
    AuthorPanel watcher{[](QDialog& panel) { panel.show(); }};
};

TEST_F(AuthorPanelTest, SequenceOfFifteenKeysOpensThePanel) {
    ASSERT_EQ(AuthorPanel::sequence().size(), 15u);
    type_sequence();
    ASSERT_TRUE(panel_open());
    EXPECT_EQ(watcher.progress(), 0) << "the marks are cleared when the panel opens";
    QDialog& panel = *watcher.panel();
    EXPECT_EQ(panel.windowTitle(), to_widget_text(author_name_nominative()));
    auto* photo = panel.findChild<QLabel*>("Photo");
    EXPECT_EQ(photo->geometry(), QRect(0, 0, 205, 256));
    EXPECT_EQ(photo->toolTip(), QString::fromUtf8("Щелкните по картинке для смены фото"));
    const auto* text = panel.findChild<QPlainTextEdit*>("Text");
    // The photo's 205 pixels, a gap of 2 and the text's 250 add up to the panel's width of 457.
    EXPECT_EQ(text->geometry(), QRect(207, 0, 250, 256));
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_FALSE(text->toPlainText().isEmpty());
    EXPECT_EQ(panel.size(), QSize(457, 256));
    const QImage first = photo->pixmap().toImage();
    QTest::mouseClick(photo, Qt::LeftButton);
    EXPECT_NE(photo->pixmap().toImage(), first);
    QTest::mouseClick(photo, Qt::LeftButton);
    QTest::mouseClick(photo, Qt::LeftButton);
    EXPECT_EQ(photo->pixmap().toImage(), first) << "three photos in turn";
}

TEST_F(AuthorPanelTest, PausesOfFiveSecondsStartTheSequenceAgain) {
    // Index 99 lies past the last key, so that case makes no pause.
    const struct {
        const char* what;
        size_t pause_at;
        double pause;
        bool opens;
    } cases[] = {
        {"no pause", 99, 0, true},
        {"a pause under 5 seconds", 8, 3.9, true},  // with the second of the key before: 4.9
        {"a pause of 5 seconds", 8, 4.0, false},
        {"a pause of 5 seconds before the last key", 14, 4.5, false},
    };
    for (const auto& c : cases) {
        type_sequence(0, c.pause_at, c.pause);
        EXPECT_EQ(panel_open(), c.opens) << c.what;
        if (watcher.panel()) watcher.panel()->close();
        // Ten seconds and a look with no key held clear what an unfinished sequence left behind,
        // so that the next case starts from 0.
        clock.advance_seconds(10);
        watcher.Timer1Timer();
        EXPECT_EQ(watcher.progress(), 0) << c.what;
    }
}

TEST_F(AuthorPanelTest, OnlyShiftWithTheFirstKeyStartsTheSequence) {
    // Without Shift the first key sets no mark, so the 14 right keys after it count for nothing.
    press({AuthorPanel::sequence()[0]});
    type_sequence(1);
    EXPECT_FALSE(panel_open());
    EXPECT_EQ(watcher.progress(), 0);
    press({Key::shift, AuthorPanel::sequence()[0]});
    press({AuthorPanel::sequence()[2]});
    EXPECT_EQ(watcher.progress(), 1) << "a key out of turn sets nothing";
    press({AuthorPanel::sequence()[1]});
    EXPECT_EQ(watcher.progress(), 2);
}

TEST_F(AuthorPanelTest, ShiftWithEscClosesThePanel) {
    type_sequence();
    ASSERT_TRUE(panel_open());
    // A QDialog closes on Esc by default, and this one must not. The next line lets the watcher
    // see the same key.
    QTest::keyClick(watcher.panel(), Qt::Key_Escape);
    press({Key::escape});
    EXPECT_TRUE(panel_open()) << "Esc alone leaves it open";
    press({Key::shift, Key::escape});
    EXPECT_FALSE(panel_open());
}

}  // namespace
