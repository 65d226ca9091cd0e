// Lines of "Громкость мелодий.txt", any bytes: a line read as a measured song and written again reads back as
// the same song with its loudness to the hundredth of a dB, and that written line is written alike again;
// a line that is no measured song is never taken.
#include <cmath>

#include "engine/loudness_file.h"
#include "fuzz/fuzz_target.h"
#include "korvint/text_store.h"

namespace {

void check_round_trip(const std::string& line) {
    const auto song = engine::parse_measured_song(line);
    if (!song) return;
    fuzz::require(std::isfinite(song->loudness.integrated) && std::isfinite(song->loudness.true_peak),
                  "a measured song has finite values");
    const std::string written = engine::measured_song_line(*song);
    const auto again = engine::parse_measured_song(written);
    fuzz::require(again.has_value(), "a written line reads back");
    fuzz::require(again->path == song->path && again->stamp == song->stamp, "a written line keeps path and stamp");
    fuzz::require(std::abs(again->loudness.integrated - song->loudness.integrated) <= 0.005 &&
                      std::abs(again->loudness.true_peak - song->loudness.true_peak) <= 0.005,
                  "a written line keeps the loudness to the hundredth");
    fuzz::require(engine::measured_song_line(*again) == written, "a written line is written alike again");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    for (const std::string& line : korvint::split_lines(fuzz::text_of(data, size))) check_round_trip(line);
    return 0;
}
