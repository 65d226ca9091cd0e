/*
 * Works out a song's gain in decibels from its measured loudness, or from the median of the
 * table's gains when it is unmeasured.
 */
#include "engine/loudness_gain.h"

#include <algorithm>
#include <vector>

namespace engine {

double normalising_gain(const platform::Loudness& song, double target) {
    // The smallest limit wins; with no lower bound, a loud song gets a negative gain.
    return std::min({target - song.integrated, peak_ceiling - song.true_peak, most_boost});
}

double median_gain(const LoudnessTable& table, double target) {
    // With no gains, the middle could not be dereferenced.
    if (table.empty()) return 0;
    std::vector<double> gains;
    gains.reserve(table.size());
    table.for_each([&](const KnownLoudness& song) { gains.push_back(normalising_gain(song.loudness, target)); });
    const auto middle = gains.begin() + static_cast<std::ptrdiff_t>(gains.size() / 2);
    std::nth_element(gains.begin(), middle, gains.end());
    if (gains.size() % 2 == 1) return *middle;
    // nth_element leaves the lower half unsorted before the middle, hence the search: -6, -2, 1, 4
    // give (1 + -2) / 2 = -0.5.
    return (*middle + *std::max_element(gains.begin(), middle)) / 2;
}

double song_gain(const LoudnessTable& table, const std::string& stored_path, const Normalisation& normalisation) {
    if (!normalisation.on) return 0;
    const KnownLoudness* found = table.find(stored_path);
    if (!found) return median_gain(table, normalisation.target);
    return normalising_gain(found->loudness, normalisation.target);
}

}  // namespace engine
