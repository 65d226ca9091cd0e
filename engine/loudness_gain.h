#pragma once
// The gain a song is played at so that every song sounds equally loud.
#include <optional>

#include "engine/loudness_file.h"
#include "platform/loudness_meter.h"

namespace engine {

// The highest true peak a song may reach after its gain, in dBTP.
constexpr double peak_ceiling = -1.0;
// The most a song is raised: the player's volume goes up to ten times (+20 dB).
constexpr double most_boost = 20.0;

// The gain in dB that brings the song to the target loudness (LUFS), lowered where its true peak would
// pass the ceiling.
double normalising_gain(const platform::Loudness& song, double target);

// The median of the measured songs' gains at the target; 0 when none is measured.
double median_gain(const LoudnessTable& table, double target);

struct Normalisation {
    bool on = true;
    double target = -18.0;  // LUFS
};

// The gain of a song: its own when it was measured, the list's median while it is not; 0 with the
// normalisation off.
double song_gain(const LoudnessTable& table, const std::string& stored_path, const Normalisation& normalisation);

}  // namespace engine
