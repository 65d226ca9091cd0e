#pragma once
// The loudness of a song by the EBU R128 measure (libebur128): integrated loudness and true peak, from the
// sound GStreamer decodes as fast as the processor allows.
#include <filesystem>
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

// Decodes files in the calling process, on GStreamer's streaming threads, which take the scheduling class
// of the thread that makes them. The program runs it only in a measuring process of its own (see
// loudness_process.h), so that the decoding shares no lock with the music. One thread at a time.
class LoudnessDecoder {
public:
    // Throws MediaError when GStreamer lacks an element it needs.
    LoudnessDecoder();
    ~LoudnessDecoder();
    LoudnessDecoder(const LoudnessDecoder&) = delete;
    LoudnessDecoder& operator=(const LoudnessDecoder&) = delete;

    // Decodes the file (a native path) and measures it; nothing when it holds no sound that can be decoded.
    std::optional<Loudness> measure(const std::filesystem::path& file);

private:
    struct Pipeline;
    std::unique_ptr<Pipeline> pipeline_;
};

}  // namespace platform
