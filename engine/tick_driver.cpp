#include "engine/tick_driver.h"

#include "engine/housekeeping.h"
#include "engine/playback_tick.h"
#include "engine/timetable.h"
#include "platform/clock.h"
#include "platform/file_lookups.h"

namespace engine {
namespace {

constexpr int playback_interval_ms = 50;
constexpr int housekeeping_interval_ms = 500;
constexpr int timetable_interval_ms = 10;

void follow(QTimer& timer, bool wanted) {
    if (wanted && !timer.isActive()) timer.start();
    if (!wanted && timer.isActive()) timer.stop();
}

}  // namespace

TickDriver::TickDriver(Engine& engine) : engine_(engine) {
    playback_.setInterval(playback_interval_ms);
    housekeeping_.setInterval(housekeeping_interval_ms);
    timetable_.setInterval(timetable_interval_ms);
    connect(&playback_, &QTimer::timeout, this, [this] { run(playback_tick); });
    // Twice a second the clock looks whether the time zone changed; conversions do not look at it.
    connect(&housekeeping_, &QTimer::timeout, this, [this] {
        platform::follow_time_zone();
        run(housekeeping_tick);
    });
    connect(&timetable_, &QTimer::timeout, this, [this] { run(timetable_tick); });
    // A song that ended by itself is followed at once, not at the next playback tick. A tick that has just
    // switched playback off (and waits in its message box) is not entered again from here.
    engine_.player.SetEndHandler([this] {
        if (playback_.isActive() && engine_.timers.playback) run(playback_tick);
    });
    follow_engine();
}

TickDriver::~TickDriver() { engine_.player.SetEndHandler(nullptr); }

void TickDriver::start_playback() {
    if (engine_.state.failure_stopped) return;
    engine_.timers.playback = true;
    follow_engine();
}

void TickDriver::follow_engine() {
    follow(playback_, engine_.timers.playback);
    follow(housekeeping_, engine_.timers.housekeeping);
    follow(timetable_, engine_.timers.timetable);
}

void TickDriver::run(void (*tick)(Engine&)) {
    // Each file is looked up once within the tick, and looked at afresh at the next one.
    const platform::LookupScope lookups;
    tick(engine_);
    follow_engine();
    if (after_tick) after_tick();
}

}  // namespace engine
