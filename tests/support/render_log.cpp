/*
 * Catches the handoff signal of each fakesink in the process through one GLib emission hook. The
 * hook function turns the buffer into a Rendered record and hands it to the log, which stores it
 * under a mutex, because sinks emit on their streaming threads while a test reads.
 */
#include "tests/support/render_log.h"

#include <gst/gst.h>

#include <cmath>
#include <cstring>
#include <utility>

namespace testing_support {
namespace {

// Takes all channels together: samples 0.5 and -0.5 give sqrt(0.5 / 2) = 0.5. Missing caps,
// another format, a failed map and an empty buffer give 0.
double float_level(GstPad* pad, const GstBuffer* buffer) {
    GstCaps* caps = gst_pad_get_current_caps(pad);
    const char* format = caps ? gst_structure_get_string(gst_caps_get_structure(caps, 0), "format") : nullptr;
    // The format string belongs to the caps, so it is compared before they are released.
    const bool floats = format && std::strcmp(format, "F32LE") == 0;
    if (caps) gst_caps_unref(caps);
    GstMapInfo map;
    if (!floats || !gst_buffer_map(const_cast<GstBuffer*>(buffer), &map, GST_MAP_READ)) return 0;
    const auto* samples = reinterpret_cast<const float*>(map.data);
    const size_t count = map.size / sizeof(float);
    double sum = 0;
    for (size_t k = 0; k < count; ++k) sum += static_cast<double>(samples[k]) * samples[k];
    gst_buffer_unmap(const_cast<GstBuffer*>(buffer), &map);
    return count ? std::sqrt(sum / static_cast<double>(count)) : 0;
}

gboolean note_handoff(GSignalInvocationHint*, guint, const GValue* values, gpointer log_pointer) {
    auto* log = static_cast<RenderLog*>(log_pointer);
    const auto* buffer = static_cast<GstBuffer*>(g_value_get_boxed(&values[1]));
    auto* pad = static_cast<GstPad*>(g_value_get_object(&values[2]));
    std::uint64_t running = GST_CLOCK_TIME_NONE;
    if (GstEvent* event = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0)) {
        const GstSegment* segment = nullptr;
        gst_event_parse_segment(event, &segment);
        running = gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
        // The segment is borrowed from the event, so the event is released only after the
        // conversion.
        gst_event_unref(event);
    }
    log->note({log->elapsed_ms(), GST_BUFFER_PTS(buffer), GST_BUFFER_DURATION(buffer), running,
               g_value_get_object(&values[0]), float_level(pad, buffer)});
    // TRUE keeps the hook installed; FALSE would remove it after one buffer.
    return TRUE;
}

}  // namespace

RenderLog::RenderLog() {
    // Making one fakesink registers its type; before that the lookup by type name would find
    // nothing.
    gst_object_unref(gst_element_factory_make("fakesink", nullptr));
    signal_ = g_signal_lookup("handoff", g_type_from_name("GstFakeSink"));
    hook_ = g_signal_add_emission_hook(signal_, 0, note_handoff, this, nullptr);
}

RenderLog::~RenderLog() { g_signal_remove_emission_hook(signal_, hook_); }

std::vector<Rendered> RenderLog::take() {
    std::lock_guard lock(mutex_);
    return std::exchange(buffers_, {});
}

std::vector<Rendered> RenderLog::buffers() {
    std::lock_guard lock(mutex_);
    return buffers_;
}

void RenderLog::note(const Rendered& buffer) {
    std::lock_guard lock(mutex_);
    buffers_.push_back(buffer);
}

double RenderLog::elapsed_ms() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - made_).count();
}

bool starts_song(const std::vector<Rendered>& buffers, size_t k) {
    return k == 0 || buffers[k].position < buffers[k - 1].position;
}

}  // namespace testing_support
