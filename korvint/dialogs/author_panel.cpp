#include "korvint/dialogs/author_panel.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QLabel>
#include <QPlainTextEdit>

#include <algorithm>

#include "korvint/app_identity.h"
#include "korvint/dialogs/author_photos.h"
#include "korvint/dialogs/forms.h"
#include "korvint/dialogs/widget_text.h"

namespace korvint {
namespace {

using platform::Key;
using platform::key_down;

constexpr double seconds_per_day = 86400;
constexpr double seconds_between_keys = 5;
constexpr int text_width = 250;
constexpr int text_gap = 2;

// Each click shows the next photo.
class PhotoLabel : public QLabel {
public:
    explicit PhotoLabel(QWidget* parent) : QLabel(parent) { show_photo(author_photo_count - 1); }

protected:
    void mousePressEvent(QMouseEvent*) override { show_photo(shown_ + 1); }

private:
    void show_photo(int number) {
        shown_ = number % author_photo_count;
        setPixmap(author_photo(shown_));
    }
    int shown_ = 0;
};

// Esc alone does not close the panel: Shift with Esc does, through the key watcher.
class Panel : public QDialog {
public:
    Panel()
        : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                               Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() != Qt::Key_Escape) QDialog::keyPressEvent(event);
    }
};

}  // namespace

std::unique_ptr<QDialog> build_author_panel() {
    auto panel = std::make_unique<Panel>();
    panel->setFont(form_font());
    panel->setWindowTitle(to_widget_text(author_name_nominative()));
    auto* photo = new PhotoLabel(panel.get());
    photo->setObjectName("Photo");
    photo->setGeometry(photo->pixmap().rect());
    photo->setToolTip(QString::fromUtf8("Щелкните по картинке для смены фото"));
    auto* text = new QPlainTextEdit(display_text(author_panel_text()), panel.get());
    text->setObjectName("Text");
    text->setReadOnly(true);
    text->setFrameShape(QFrame::NoFrame);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setGeometry(photo->width() + text_gap, 0, text_width, photo->height());
    // The text's whole width shows, its scroll bar too: the gap beside the photo is added to the window.
    panel->setFixedSize(photo->width() + text_gap + text_width, photo->height());
    centre_on_screen(*panel);
    return panel;
}

namespace {

// Has the keys looked at whenever one is pressed or released in any window of the program, once the key
// state has taken the change in. Nothing has to wake the program while nobody types: it runs all day.
class KeyEvents : public QObject {
public:
    explicit KeyEvents(std::function<void()> look) : look_(std::move(look)) {
        platform::watch_keys();
        if (QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) QTimer::singleShot(0, this, look_);
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> look_;
};

}  // namespace

AuthorPanel::AuthorPanel(ShowPanel show_panel)
    : show_panel_(std::move(show_panel)), key_events_(std::make_unique<KeyEvents>([this] { Timer1Timer(); })) {}

AuthorPanel::~AuthorPanel() = default;

const std::array<Key, 15>& AuthorPanel::sequence() {
    using platform::digit_key;
    // Shift+F12, then the notepad's dates of creation and change without their dots: 14072015 010418.
    static const std::array<Key, 15> keys{Key::f12,     digit_key(1), digit_key(4), digit_key(0), digit_key(7),
                                          digit_key(2), digit_key(0), digit_key(1), digit_key(5), digit_key(0),
                                          digit_key(1), digit_key(0), digit_key(4), digit_key(1), digit_key(8)};
    return keys;
}

int AuthorPanel::progress() const { return static_cast<int>(std::count(marks_.begin(), marks_.end(), true)); }

void AuthorPanel::Timer1Timer() {
    const platform::DateTime now = platform::now();
    if (key_down(Key::shift) && key_down(sequence()[0])) {
        marks_[0] = true;
        last_progress_ = now;
    }
    if ((now - last_progress_) * seconds_per_day < seconds_between_keys) {
        for (size_t i = 1; i < marks_.size(); ++i) {
            if (marks_[i - 1] && key_down(sequence()[i])) {
                marks_[i] = true;
                last_progress_ = now;
            }
        }
    } else {
        marks_ = {};
    }
    if (marks_.back() && !panel_open()) {
        marks_ = {};
        // Opened after this look is over: the panel's modal loop needs the watcher for Shift+Esc.
        QTimer::singleShot(0, key_events_.get(), [this] { open_panel(); });
    }
    if (panel_open() && key_down(Key::shift) && key_down(Key::escape)) panel_->reject();
}

void AuthorPanel::open_panel() {
    panel_ = build_author_panel();
    show_panel_(*panel_);
}

}  // namespace korvint
