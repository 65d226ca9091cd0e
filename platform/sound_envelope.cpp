/*
 * Shapes the sound level with a volume element driven by a curve of timed points. A pad probe on
 * the element's output records in SoundClock the song time of the next sound; fade_to and
 * cross_out read it to place their points, and each fade then enables the control binding. hold,
 * and fading once a fade has been heard, go back to a fixed level. The streaming thread and the
 * callers share the clock's atomics. When the element cannot be made, the fade methods do nothing
 * and before returns the output alone.
 */
#include "platform/sound_envelope.h"

#include <gst/controller/gstdirectcontrolbinding.h>
#include <gst/controller/gstinterpolationcontrolsource.h>
#include <gst/gst.h>

#include <atomic>
#include <cmath>

namespace platform {

struct SoundClock {
    GstSegment segment;  // the streaming thread's alone
    // The song time of the next sound the element makes, in ns; -1 before any.
    std::atomic<std::int64_t> next_ns{-1};
    // A request for one stream: the next stream start uses it up. silenced then stays set until
    // silence_next_stream(false).
    std::atomic<bool> silence_next_stream{false};
    std::atomic<bool> silenced{false};  // the stream now passing is thrown away
};

namespace {

constexpr std::int64_t ns_per_ms = 1000000;
// A quarter sine in this many straight pieces: the level stays within 0.03 % of the curve.
constexpr int crossing_pieces = 32;

// Runs on the streaming thread for everything leaving the element: a segment (a new song, a seek) says
// where the next sound stands, a buffer that the sound after it follows on.
GstPadProbeReturn watch_output(GstPad*, GstPadProbeInfo* info, gpointer clock_pointer) {
    auto* clock = static_cast<SoundClock*>(clock_pointer);
    if (GST_PAD_PROBE_INFO_TYPE(info) & GST_PAD_PROBE_TYPE_BUFFER) {
        if (clock->silenced) return GST_PAD_PROBE_DROP;
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (!GST_BUFFER_PTS_IS_VALID(buffer) || clock->segment.format != GST_FORMAT_TIME) return GST_PAD_PROBE_OK;
        const GstClockTime end = GST_BUFFER_PTS(buffer) + (GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0);
        const guint64 song_time = gst_segment_to_stream_time(&clock->segment, GST_FORMAT_TIME, end);
        // The end of this buffer is where the next sound begins: one at song time 10 s and 20 ms
        // long gives 10020000000. An end outside the segment has no song time and leaves the last
        // value.
        if (song_time != GST_CLOCK_TIME_NONE) clock->next_ns = static_cast<std::int64_t>(song_time);
    } else if (GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info); GST_EVENT_TYPE(event) == GST_EVENT_STREAM_START) {
        if (clock->silence_next_stream.exchange(false)) clock->silenced = true;
    } else if (GST_EVENT_TYPE(event) == GST_EVENT_SEGMENT) {
        const GstSegment* segment = nullptr;
        gst_event_parse_segment(event, &segment);
        gst_segment_copy_into(segment, &clock->segment);
        if (segment->format == GST_FORMAT_TIME) clock->next_ns = static_cast<std::int64_t>(segment->time);
    }
    return GST_PAD_PROBE_OK;
}

}  // namespace

SoundEnvelope::SoundEnvelope() : clock_(std::make_unique<SoundClock>()) {
    gst_segment_init(&clock_->segment, GST_FORMAT_UNDEFINED);
    volume_ = gst_element_factory_make("volume", "fade");
    if (!volume_) return;
    // A reference of the envelope's own, so the element outlives the bin that before puts it in;
    // the destructor gives it back.
    gst_object_ref_sink(volume_);
    source_ = gst_interpolation_control_source_new();
    g_object_set(source_, "mode", GST_INTERPOLATION_MODE_LINEAR, nullptr);
    // Absolute: the control values are the volume itself, 0 to 1, not a share of the property's range.
    binding_ = gst_direct_control_binding_new_absolute(GST_OBJECT(volume_), "volume", source_);
    gst_object_add_control_binding(GST_OBJECT(volume_), binding_);
    GstPad* output = gst_element_get_static_pad(volume_, "src");
    gst_pad_add_probe(output, static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                      watch_output, clock_.get(), nullptr);
    gst_object_unref(output);
    hold(1);
}

SoundEnvelope::~SoundEnvelope() {
    if (!volume_) return;
    gst_object_unref(source_);
    gst_object_unref(volume_);
}

GstElement* SoundEnvelope::before(GstElement* output) {
    if (!volume_) return output;
    GstElement* bin = gst_bin_new("output");
    gst_bin_add_many(GST_BIN(bin), volume_, output, nullptr);
    gst_element_link(volume_, output);
    GstPad* input = gst_element_get_static_pad(volume_, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", input));
    gst_object_unref(input);
    return bin;
}

void SoundEnvelope::steady(double level) {
    // Disabled first, since an active binding would overwrite the property with the curve's value
    // at the next buffer.
    gst_control_binding_set_disabled(binding_, TRUE);
    g_object_set(volume_, "volume", level, nullptr);
    fade_end_ns_ = -1;
}

void SoundEnvelope::set_points(double from, std::int64_t at_ns, double to, std::int64_t end_ns) {
    auto* points = GST_TIMED_VALUE_CONTROL_SOURCE(source_);
    gst_timed_value_control_source_unset_all(points);
    // A point at the song's start as well: a sound from before the fade (after a seek back) has a level.
    gst_timed_value_control_source_set(points, 0, from);
    gst_timed_value_control_source_set(points, static_cast<GstClockTime>(at_ns), from);
    // A point replaces one at the same time, so a fade of 0 ms jumps straight to `to`. Past the
    // last point the level stays there.
    gst_timed_value_control_source_set(points, static_cast<GstClockTime>(end_ns), to);
}

void SoundEnvelope::silence_next_stream(bool silenced) {
    clock_->silence_next_stream = silenced;
    if (!silenced) clock_->silenced = false;
}

void SoundEnvelope::hold(double level) {
    if (!volume_) return;
    target_ = level;
    auto* points = GST_TIMED_VALUE_CONTROL_SOURCE(source_);
    gst_timed_value_control_source_unset_all(points);
    gst_timed_value_control_source_set(points, 0, level);
    steady(level);
}

std::int64_t SoundEnvelope::next_sound_ns() const { return std::max<std::int64_t>(0, clock_->next_ns.load()); }

double SoundEnvelope::level_at(std::int64_t at_ns) {
    gdouble level = target_;
    if (gst_control_binding_is_disabled(binding_)) {
        g_object_get(volume_, "volume", &level, nullptr);
    } else {
        gst_control_source_get_value(source_, static_cast<GstClockTime>(at_ns), &level);
    }
    return level;
}

void SoundEnvelope::fade_to(double level, std::int64_t ms) {
    if (!volume_) return;
    const std::int64_t at = next_sound_ns();
    // Read before set_points clears the old curve, so that a fade begun inside another goes on
    // from the level reached. With the next sound at 5 s, fade_to(0, 2000) from full passes 0.5 at
    // 6 s and ends at 7 s.
    const double from = level_at(at);
    target_ = level;
    fade_end_ns_ = at + ms * ns_per_ms;
    set_points(from, at, level, fade_end_ns_);
    gst_control_binding_set_disabled(binding_, FALSE);
}

void SoundEnvelope::set_quarter_sine(double top, std::int64_t at_ns, std::int64_t end_ns, bool rising) {
    auto* points = GST_TIMED_VALUE_CONTROL_SOURCE(source_);
    gst_timed_value_control_source_unset_all(points);
    gst_timed_value_control_source_set(points, 0, rising ? 0 : top);
    for (int piece = 0; piece <= crossing_pieces; ++piece) {
        const double share = static_cast<double>(piece) / crossing_pieces;
        // Halfway, share 0.5 gives 45 degrees and a level of 0.707 on the rising and the falling
        // side alike; the two squares add up to 1.
        const double angle = M_PI / 2 * (rising ? share : 1 - share);
        const auto at = at_ns + static_cast<std::int64_t>(share * static_cast<double>(end_ns - at_ns));
        gst_timed_value_control_source_set(points, static_cast<GstClockTime>(at), top * std::sin(angle));
    }
    target_ = rising ? top : 0;
    fade_end_ns_ = end_ns;
    gst_control_binding_set_disabled(binding_, FALSE);
}

void SoundEnvelope::cross_in(std::int64_t ms) {
    if (volume_) set_quarter_sine(1, 0, std::max<std::int64_t>(1, ms) * ns_per_ms, true);
}

void SoundEnvelope::cross_out(std::int64_t end_ms) {
    if (!volume_) return;
    const std::int64_t at = next_sound_ns();
    // The end is kept at least 1 ns after the start, for an end_ms already passed: the points then
    // fall on two times, and the last one still brings the level to 0.
    set_quarter_sine(level_at(at), at, std::max(at + 1, end_ms * ns_per_ms), false);
}

void SoundEnvelope::rise_from(std::int64_t position_ms, std::int64_t ms) {
    if (!volume_) return;
    target_ = 1;
    // The seek is still to come, so next_sound_ns would tell the old place; the given position is
    // used instead.
    const std::int64_t at = position_ms * ns_per_ms;
    fade_end_ns_ = at + ms * ns_per_ms;
    set_points(0, at, 1, fade_end_ns_);
    gst_control_binding_set_disabled(binding_, FALSE);
}

bool SoundEnvelope::fading(std::int64_t heard_position_ms) {
    if (fade_end_ns_ < 0) return false;
    // The heard position trails the element's output, so once it reaches the end the element is
    // past the curve, and the fixed level makes no jump.
    if (heard_position_ms * ns_per_ms < fade_end_ns_) return true;
    steady(target_);
    return false;
}

}  // namespace platform
