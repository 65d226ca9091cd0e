/*
 * Shows a countdown that a timer refreshes, and hands over to playback exactly once. Showing the
 * window must go through FormShow, which sets the deadline and starts the timer. The button, the
 * expired deadline and a rejected dialog all end in start().
 */
#include "app/start_delay_window.h"

#include <QPushButton>

#include "app/start_delay.h"
#include "korvint/app_identity.h"
#include "korvint/dialogs/forms.h"
#include "korvint/dialogs/widget_text.h"
#include "platform/cp1251.h"

namespace app {

StartDelayWindow::StartDelayWindow(engine::Engine& engine, std::function<void()> playback_started)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      engine_(engine),
      playback_started_(std::move(playback_started)) {
    setObjectName("Form4");
    setWindowTitle(korvint::to_widget_text(korvint::application_title() + platform::cp1251(": Задержка")));
    setFixedSize(185, 96);
    setFont(korvint::form_font());
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->move(8, 8);
    CheckBox1 = new QCheckBox(QString::fromUtf8("Задержать воспроизведение"), this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->move(8, 40);
    auto* Button1 = new QPushButton(QString::fromUtf8("Начать воспроизведение"), this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(16, 64, 153, 25);
    connect(Button1, &QPushButton::clicked, this, [this] { start(); });
    Timer1.setInterval(50);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    korvint::centre_on_screen(*this);
}

void StartDelayWindow::FormShow() {
    // Counted from the showing, not from the construction.
    deadline_ = delay_deadline(engine_.lists.settings.lines);
    Timer1.start();
}

void StartDelayWindow::Timer1Timer() {
    const platform::DateTime now = platform::now();
    Label1->setText(korvint::display_text(countdown_text(seconds_left(now, deadline_))));
    Label1->adjustSize();
    // The tick box blocks only this automatic start while the countdown runs on to 0; unticked
    // after the deadline, it lets the next tick start playback.
    if (now >= deadline_ && !CheckBox1->isChecked()) start();
}

void StartDelayWindow::start() {
    // A second request finds the flag set, so the callback cannot run twice.
    if (started_) return;
    started_ = true;
    Timer1.stop();
    accept();
    start_playback(engine_);
    // Calling an empty std::function would throw.
    if (playback_started_) playback_started_();
}

void StartDelayWindow::reject() { start(); }

}  // namespace app
