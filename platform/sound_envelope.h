#pragma once
// The envelope of the playback pipeline's sound, for fades: a `volume` element whose level a linear
// control source sets sample by sample in the song's own time, so that a fade is smooth whatever the
// program's timers do. The element stands just before the audio output, once for the pipeline: the
// playbin's audio filter runs up to a second ahead of what is heard (its output queue), and a fade begun
// there would be heard that much later. The player tells the envelope what it does to the song; the
// element itself runs on GStreamer's streaming thread.
#include <cstdint>
#include <memory>

typedef struct _GstElement GstElement;
typedef struct _GstControlSource GstControlSource;
typedef struct _GstControlBinding GstControlBinding;

namespace platform {

// What the element's output tells of the song's time, kept by its streaming thread.
struct SoundClock;

class SoundEnvelope {
public:
    SoundEnvelope();
    ~SoundEnvelope();
    SoundEnvelope(const SoundEnvelope&) = delete;
    SoundEnvelope& operator=(const SoundEnvelope&) = delete;

    // The audio output with the envelope before it, for the playbin's audio sink; the output itself
    // when the envelope could not be made. Takes the output (floating or not); the caller owns the result.
    GstElement* before(GstElement* output);

    // The level stands at `level` (0 silent, 1 full) for every sound from now on, whatever its time: a
    // new song, or a seek, which keeps the level a fade was heading for.
    void hold(double level);
    // Whether the next stream of sound that reaches the element (a song that follows the playing one in
    // the same pipeline) is thrown away rather than heard. False lets a stream thrown away be heard again.
    void silence_next_stream(bool silenced);
    void hold_target() { hold(target_); }
    // From the next sound the element makes, the level goes from where it stands to `level` over `ms`.
    void fade_to(double level, std::int64_t ms);
    // The level rises from silence at the song position to full over `ms`: for a song that is about to
    // be sought there and played.
    void rise_from(std::int64_t position_ms, std::int64_t ms);
    // The two halves of a crossfade, with equal power: the level follows a quarter sine, so that the
    // powers of the song going down and of the one coming up add up to the louder one's. `cross_in` rises
    // from silence at the song's start to full at `ms`, and is set before the song is first read;
    // `cross_out` goes from the level the next sound has down to silence at the song time `end_ms`.
    void cross_in(std::int64_t ms);
    void cross_out(std::int64_t end_ms);
    // Whether the end of the last fade lies beyond the song position that is heard. A fade heard out
    // leaves the element steady at its level, with no control work per sample.
    bool fading(std::int64_t heard_position_ms);

private:
    void set_points(double from, std::int64_t at_ns, double to, std::int64_t end_ns);
    void set_quarter_sine(double top, std::int64_t at_ns, std::int64_t end_ns, bool rising);
    // Where the next sound stands in song time, and the level the envelope gives it there.
    std::int64_t next_sound_ns() const;
    double level_at(std::int64_t at_ns);
    void steady(double level);

    GstElement* volume_ = nullptr;
    GstControlSource* source_ = nullptr;
    GstControlBinding* binding_ = nullptr;
    std::unique_ptr<SoundClock> clock_;
    double target_ = 1;
    std::int64_t fade_end_ns_ = -1;  // -1 while no fade runs
};

}  // namespace platform
