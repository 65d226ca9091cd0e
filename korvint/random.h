#pragma once
// The program's pseudo-random numbers: queue choices, retry pauses of the play modes.

namespace korvint {

// Seeds the generator from the clock; the library's start-up does this once.
void seed_random();
// Seeds it with a fixed value, so that a test sees the same choices every run.
void seed_random(unsigned value);
// A number from 0 to below n; 0 when n is not positive.
int random_below(int n);

}  // namespace korvint
