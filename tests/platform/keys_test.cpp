/*
 * Sends key presses and releases through Qt to a plain widget and checks that platform::key_down
 * follows them. Each case runs one full cycle, up before the press, down after it and up again
 * after the release, so it leaves no key held for the next.
 */
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QCoreApplication>
#include <QWidget>

#include "platform/keys.h"

using platform::Key;

TEST(Keys, DigitsOfTheMainKeyboardAndTheKeypadAreTheSameKey) {
    QWidget window;
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // Both rows for 4 expect the same Key, so the second passes its first check only if the
        // release in the first has cleared it.
        Key seen_as;
    } cases[] = {{Qt::Key_4, Qt::NoModifier, platform::digit_key(4)},
                 {Qt::Key_4, Qt::KeypadModifier, platform::digit_key(4)},
                 {Qt::Key_0, Qt::KeypadModifier, Key::digit0},
                 {Qt::Key_F12, Qt::ShiftModifier, Key::f12},
                 {Qt::Key_Escape, Qt::NoModifier, Key::escape}};
    for (const auto& c : cases) {
        EXPECT_FALSE(platform::key_down(c.seen_as));
        QKeyEvent press(QEvent::KeyPress, c.key, c.modifiers);
        QCoreApplication::sendEvent(&window, &press);
        EXPECT_TRUE(platform::key_down(c.seen_as)) << c.key;
        QKeyEvent release(QEvent::KeyRelease, c.key, c.modifiers);
        QCoreApplication::sendEvent(&window, &release);
        EXPECT_FALSE(platform::key_down(c.seen_as)) << c.key;
    }
}
