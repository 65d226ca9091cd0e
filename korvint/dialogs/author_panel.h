#pragma once
// AuthorPanel: the hidden author panel and the watcher of the keys that open it. Shift with the first key of
// a sequence of fifteen, then the other fourteen in order, each within 5 seconds of the one before, typed in
// any window of the program, open the panel: the author's photos and a few words. Shift with Esc closes it.
#include <QDialog>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>

#include "platform/clock.h"
#include "platform/keys.h"

namespace korvint {

class AuthorPanel {
public:
    // Shows the built panel; the program shows it modally, tests without a loop of their own.
    using ShowPanel = std::function<void(QDialog&)>;

    // Starts watching the keys: they are looked at after every key press and release.
    explicit AuthorPanel(ShowPanel show_panel = [](QDialog& panel) { panel.exec(); });
    ~AuthorPanel();
    AuthorPanel(const AuthorPanel&) = delete;
    AuthorPanel& operator=(const AuthorPanel&) = delete;

    // One look at the keys held down now.
    void Timer1Timer();

    // How many keys of the sequence have been typed in turn so far.
    int progress() const;
    // The panel last opened, nullptr before the first; it is open while it is visible.
    QDialog* panel() const { return panel_.get(); }

    // The keys in their order; the first one is taken with Shift. Digits count from the keypad too.
    static const std::array<platform::Key, 15>& sequence();

private:
    bool panel_open() const { return panel_ && panel_->isVisible(); }
    void open_panel();

    ShowPanel show_panel_;
    std::unique_ptr<QObject> key_events_;
    std::array<bool, 15> marks_{};
    platform::DateTime last_progress_ = 0;
    std::unique_ptr<QDialog> panel_;
};

// The panel: the author's name as caption, the photos to click through on the left, the text on the right.
std::unique_ptr<QDialog> build_author_panel();

}  // namespace korvint
