#include "platform/keys.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>

#include <array>

namespace platform {
namespace {

// In the order of Key. A digit of the numeric keypad reaches the program as the same key as the digit of
// the main keyboard, with the keypad modifier.
constexpr std::array<int, key_count> qt_keys{Qt::Key_Control, Qt::Key_Shift, Qt::Key_V, Qt::Key_F, Qt::Key_U,
                                             Qt::Key_Escape,  Qt::Key_F12,   Qt::Key_0, Qt::Key_1, Qt::Key_2,
                                             Qt::Key_3,       Qt::Key_4,     Qt::Key_5, Qt::Key_6, Qt::Key_7,
                                             Qt::Key_8,       Qt::Key_9};

// Watches every key press and release that reaches the application, so that a key's state can be asked
// at any moment, as the original system's key-state call answers it.
class KeyWatcher : public QObject {
public:
    KeyWatcher() { QCoreApplication::instance()->installEventFilter(this); }
    bool down(Key key) const { return held_[static_cast<size_t>(key)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* key_event = static_cast<QKeyEvent*>(event);
            for (size_t i = 0; i < qt_keys.size(); ++i) {
                if (key_event->key() == qt_keys[i] && !key_event->isAutoRepeat()) {
                    held_[i] = event->type() == QEvent::KeyPress;
                }
            }
        } else if (event->type() == QEvent::ApplicationDeactivate) {
            held_.fill(false);  // releases outside the program are never seen
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::array<bool, key_count> held_{};
};

const bool*& test_keys() {
    static const bool* held = nullptr;
    return held;
}

const KeyWatcher* watcher() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return nullptr;
    static KeyWatcher watcher;
    return &watcher;
}

}  // namespace

bool key_down(Key key) {
    if (test_keys()) return test_keys()[static_cast<size_t>(key)];
    const KeyWatcher* keys = watcher();
    return keys && keys->down(key);
}

void watch_keys() { watcher(); }

void set_held_keys_for_tests(const bool* held) { test_keys() = held; }

}  // namespace platform
