/*
 * Draws bounded whole numbers from one shared engine, which both ways of seeding reset.
 */
#include "korvint/random.h"

#include <chrono>
#include <random>

namespace korvint {
namespace {

std::mt19937& generator() {
    static std::mt19937 engine;
    return engine;
}

}  // namespace

void seed_random() {
    seed_random(static_cast<unsigned>(std::chrono::system_clock::now().time_since_epoch().count()));
}

void seed_random(unsigned value) { generator().seed(value); }

int random_below(int n) {
    // The distribution needs its upper bound, n - 1, to be at least 0.
    if (n <= 0) return 0;
    return std::uniform_int_distribution<int>(0, n - 1)(generator());
}

}  // namespace korvint
