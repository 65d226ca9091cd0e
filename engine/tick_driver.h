#pragma once
// The program's timers for the engine: playback tick 50 ms, housekeeping tick 500 ms, timetable tick
// 10 ms. After every tick the timers follow the engine's wishes (a tick may switch itself or another off).
#include <QObject>
#include <QTimer>

#include <functional>

#include "engine/engine.h"

namespace engine {

class TickDriver : public QObject {
public:
    explicit TickDriver(Engine& engine);
    ~TickDriver() override;

    // Starts the playback tick, as the end of the start delay does.
    void start_playback();
    // Brings the timers in line with engine.timers.
    void follow_engine();

    // Runs after every tick, so that the windows show what changed.
    std::function<void()> after_tick;

private:
    void run(void (*tick)(Engine&));

    Engine& engine_;
    QTimer playback_;
    QTimer housekeeping_;
    QTimer timetable_;
};

}  // namespace engine
