#pragma once
// The start delay window (the widget Form4): counts the delay of "Задержка=" down and then starts playback, or
// starts it at once on its button; its tick box holds the countdown.
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QTimer>

#include <functional>

#include "engine/engine.h"
#include "platform/clock.h"

namespace app {

class StartDelayWindow : public QDialog {
public:
    StartDelayWindow(engine::Engine& engine, std::function<void()> playback_started);

    void FormShow();
    void Timer1Timer();
    void start();
    // Esc and the close box start playback as the button does: the window has no other way out.
    void reject() override;

    QTimer Timer1;

private:
    engine::Engine& engine_;
    std::function<void()> playback_started_;
    QLabel* Label1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    platform::DateTime deadline_ = 0;
    bool started_ = false;
};

}  // namespace app
