#pragma once
// Times a piece of work against its reference in the same run.
#include <algorithm>
#include <chrono>
#include <functional>
#include <utility>

namespace bench {

constexpr int runs = 5;

inline double milliseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The best time of each in `run_count` runs, the two run by turns, so that a busy moment of the machine
// falls on both alike.
inline std::pair<double, double> best_of_both(const std::function<void()>& work, const std::function<void()>& reference,
                                              int run_count = runs) {
    std::pair<double, double> best{1e300, 1e300};
    for (int run = 0; run < run_count; ++run) {
        best.first = std::min(best.first, milliseconds(work));
        best.second = std::min(best.second, milliseconds(reference));
    }
    return best;
}

}  // namespace bench
