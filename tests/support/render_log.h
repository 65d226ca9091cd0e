#pragma once
// Every buffer that a fakesink renders, as the sink renders it: for measures of what a listener hears
// between two songs. The sink must be made with signal-handoffs=true (MELODRONIK_AUDIO_SINK="fakesink
// sync=true signal-handoffs=true"), after GStreamer has started.
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace testing_support {

struct Rendered {
    double at_ms;            // when it was rendered, from the log's making
    std::uint64_t position;  // its time in its song, ns
    std::uint64_t duration;  // ns
    std::uint64_t running;   // its time on the pipeline's running clock, ns: one stream of sound goes on
                             // from one song to the next without a jump
    const void* sink;        // the fakesink that rendered it: each pipeline has its own
    double level;            // the root mean square of its samples when they are 32-bit floats, else 0
};

class RenderLog {
public:
    RenderLog();
    ~RenderLog();
    RenderLog(const RenderLog&) = delete;
    RenderLog& operator=(const RenderLog&) = delete;

    // What was rendered since the last take.
    std::vector<Rendered> take();
    std::vector<Rendered> buffers();
    void note(const Rendered& buffer);
    double elapsed_ms() const;

private:
    unsigned signal_ = 0;
    unsigned long hook_ = 0;
    std::chrono::steady_clock::time_point made_ = std::chrono::steady_clock::now();
    std::mutex mutex_;
    std::vector<Rendered> buffers_;
};

// A song begins where the position falls back.
bool starts_song(const std::vector<Rendered>& buffers, size_t k);

}  // namespace testing_support
