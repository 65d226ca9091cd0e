#pragma once
// How often a long job on the user-interface thread stops to show its progress and let the event loop run
// (the playback ticks among the rest): measured on a steady clock, so that a clock set by hand or a test
// clock never stalls or floods a scan.
#include <chrono>

namespace songlists {

class ProgressPace {
public:
    explicit ProgressPace(std::chrono::milliseconds interval) : interval_(interval), last_(Clock::now()) {}

    // True when the interval has passed since the start or the last restart; an interval of 0 always is.
    bool due() const { return Clock::now() - last_ >= interval_; }
    void restart() { last_ = Clock::now(); }

private:
    using Clock = std::chrono::steady_clock;
    std::chrono::milliseconds interval_;
    Clock::time_point last_;
};

}  // namespace songlists
