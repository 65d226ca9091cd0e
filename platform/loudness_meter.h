#pragma once
// The loudness of a song by the EBU R128 measure (libebur128): integrated loudness and true peak, from the
// sound GStreamer decodes as fast as the processor allows. One thread at a time uses a meter.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

namespace platform {

struct Loudness {
    double integrated = 0;  // LUFS
    double true_peak = 0;   // dBTP
};

// What a measure reports for a song that is silent throughout: the standard's absolute gate.
constexpr double silence_floor = -70.0;

// Sums the loudness of interleaved 32-bit float sound of a fixed rate and channel count.
class LoudnessSum {
public:
    LoudnessSum(unsigned channels, unsigned long rate);
    ~LoudnessSum();
    LoudnessSum(const LoudnessSum&) = delete;
    LoudnessSum& operator=(const LoudnessSum&) = delete;

    unsigned channels() const { return channels_; }
    unsigned long rate() const { return rate_; }
    void add(const float* frames, std::size_t frame_count);
    // The loudness of everything added; a silent or empty sound gives the silence floor for both values.
    Loudness result() const;

private:
    struct State;
    std::unique_ptr<State> state_;
    unsigned channels_;
    unsigned long rate_;
};

class LoudnessMeter {
public:
    LoudnessMeter();
    ~LoudnessMeter();
    LoudnessMeter(const LoudnessMeter&) = delete;
    LoudnessMeter& operator=(const LoudnessMeter&) = delete;

    // Decodes the file (a native path) and measures it. `go_on` is asked between blocks of sound and may
    // wait there; false ends the measure without a result. Nothing either when the file holds no sound
    // that can be decoded. The decoding and the measure run on threads of their own in the idle class;
    // the calling thread only waits, and must be of the normal class: the threads GLib makes from it are
    // shared with the pipeline that plays the music.
    std::optional<Loudness> measure(const std::filesystem::path& file, const std::function<bool()>& go_on);

private:
    struct Pipeline;
    std::unique_ptr<Pipeline> pipeline_;
};

}  // namespace platform
