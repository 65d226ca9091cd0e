/*
 * Decodes a sound file as fast as it can and measures its integrated loudness and true peak with
 * libebur128. The decoder keeps one GStreamer pipeline and runs it once for each file; the sink's
 * streaming thread passes every decoded block to a sum made for that block's channels and rate.
 * The calling thread meanwhile waits on the bus for the end, an error or a long silence from the
 * decoder. It stops the pipeline before it reads the sum, because the sum has no lock of its own.
 */
#include "platform/loudness_meter.h"

#include <ebur128.h>
#include <gst/app/gstappsink.h>
#include <gst/audio/audio.h>
#include <gst/gst.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/gst_media_player.h"
#include "platform/media_player.h"

namespace platform {
namespace {

// One wait on the bus; 300 of them in a row without a new block make the 30 s below.
constexpr GstClockTime end_wait = 100 * GST_MSECOND;
// A file whose decoding gives no sound for 30 s (a stream the decoders leave unlinked) is given up.
constexpr int quiet_waits_before_giving_up = 300;

// An amplitude of 1.0 gives 0 dB and 0.5 about -6 dB; zero, which has no logarithm, gives the
// floor.
double decibels(double linear) { return linear > 0 ? std::max(20 * std::log10(linear), silence_floor) : silence_floor; }

// The order GStreamer gives 5.1 sound in (front left, right, centre, low frequencies, rear left, right);
// the low-frequency channel does not count in the measure. A single channel is heard from both speakers.
void map_channels(ebur128_state* state, unsigned channels) {
    // Dual mono counts the one channel twice, which reads about 3 dB louder than a plain single
    // channel.
    if (channels == 1) ebur128_set_channel(state, 0, EBUR128_DUAL_MONO);
    if (channels == 6) {
        const int map[] = {EBUR128_LEFT, EBUR128_RIGHT, EBUR128_CENTER, EBUR128_UNUSED, EBUR128_LEFT_SURROUND,
                           EBUR128_RIGHT_SURROUND};
        for (unsigned channel = 0; channel < 6; ++channel) ebur128_set_channel(state, channel, map[channel]);
    }
}

}  // namespace

struct LoudnessSum::State {
    ebur128_state* meter = nullptr;
    // Stays false until a block with at least one frame has come; without it result answers the
    // floor for both values.
    bool any = false;
};

LoudnessSum::LoudnessSum(unsigned channels, unsigned long rate)
    : state_(std::make_unique<State>()), channels_(channels), rate_(rate) {
    // Both modes have to be requested here, since the global loudness and the true peak can be
    // asked only of a meter created with them.
    state_->meter = ebur128_init(channels, rate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    if (!state_->meter) throw MediaError("cannot measure sound of this format");
    map_channels(state_->meter, channels);
}

LoudnessSum::~LoudnessSum() { ebur128_destroy(&state_->meter); }

// A frame is one sample for every channel, so `frames` holds frame_count times channels values.
void LoudnessSum::add(const float* frames, std::size_t frame_count) {
    if (frame_count == 0) return;
    ebur128_add_frames_float(state_->meter, frames, frame_count);
    state_->any = true;
}

Loudness LoudnessSum::result() const {
    // Minus infinity stands for "nothing measured", whether no frame came or the library found all
    // of the sound below its gate.
    double integrated = -HUGE_VAL;
    if (state_->any) ebur128_loudness_global(state_->meter, &integrated);
    double peak = 0;
    for (unsigned channel = 0; state_->any && channel < channels_; ++channel) {
        double channel_peak = 0;
        if (ebur128_true_peak(state_->meter, channel, &channel_peak) == EBUR128_SUCCESS) {
            // The loudest channel decides: peaks of 0.5 and 0.8 give 0.8, about -1.9 dB.
            peak = std::max(peak, channel_peak);
        }
    }
    // Without a finite loudness the peak is dropped too, so the two values reach the floor
    // together.
    if (!std::isfinite(integrated)) return {silence_floor, silence_floor};
    return {std::max(integrated, silence_floor), decibels(peak)};
}

// uridecodebin ! audioconvert ! appsink, interleaved 32-bit float at the song's own rate, built once and
// given one file after another.
struct LoudnessDecoder::Pipeline {
    GstElement* pipeline = nullptr;
    GstElement* decode = nullptr;
    GstElement* convert = nullptr;
    GstElement* sink = nullptr;
    GstBus* bus = nullptr;
};

namespace {

void link_decoded_pad(GstElement*, GstPad* pad, gpointer convert) {
    GstPad* target = gst_element_get_static_pad(static_cast<GstElement*>(convert), "sink");
    // Only the first decoded stream gets the converter's single input; pads that appear later stay
    // unlinked.
    if (!gst_pad_is_linked(target)) gst_pad_link(pad, target);
    gst_object_unref(target);
}

// Runs in the thread that posts the message. State changes, tags and the like never reach the
// queue, so whatever measure pops from it means that the file is over.
GstBusSyncReply keep_the_end_only(GstBus*, GstMessage* message, gpointer) {
    const bool end = GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR || GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    return end ? GST_BUS_PASS : GST_BUS_DROP;
}

GstElement* make(const char* factory) {
    GstElement* element = gst_element_factory_make(factory, nullptr);
    if (!element) throw MediaError(std::string("GStreamer has no ") + factory);
    return element;
}

// What the sink's streaming thread measures of one file, and what the waiting thread sees of it.
struct Feed {
    // Written by the streaming thread without a lock; read it only once the pipeline has stopped.
    std::optional<LoudnessSum> sum;
    std::atomic<std::uint64_t> blocks{0};
};

void add_sample(std::optional<LoudnessSum>& sum, GstSample* sample) {
    GstAudioInfo info;
    if (!gst_audio_info_from_caps(&info, gst_sample_get_caps(sample))) return;
    const auto channels = static_cast<unsigned>(GST_AUDIO_INFO_CHANNELS(&info));
    const auto rate = static_cast<unsigned long>(GST_AUDIO_INFO_RATE(&info));
    // A stream that changes its format midway is measured in the format it ends in.
    if (!sum || sum->channels() != channels || sum->rate() != rate) sum.emplace(channels, rate);
    GstMapInfo map;
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ)) return;
    // Bytes become frames here: 4096 bytes of stereo are 4096 / (4 * 2) = 512 frames.
    sum->add(reinterpret_cast<const float*>(map.data), map.size / (sizeof(float) * channels));
    gst_buffer_unmap(buffer, &map);
}

GstFlowReturn take_sample(GstAppSink* sink, gpointer feed_pointer) {
    auto& feed = *static_cast<Feed*>(feed_pointer);
    if (GstSample* sample = gst_app_sink_pull_sample(sink)) {
        add_sample(feed.sum, sample);
        gst_sample_unref(sample);
    }
    // Counts blocks that could not be measured as well, for it shows that the decoder is alive,
    // not that there is sound.
    ++feed.blocks;
    return GST_FLOW_OK;
}

}  // namespace

LoudnessDecoder::LoudnessDecoder() : pipeline_(std::make_unique<Pipeline>()) {
    ensure_gstreamer();
    Pipeline& p = *pipeline_;
    p.pipeline = gst_pipeline_new("loudness");
    p.decode = make("uridecodebin");
    p.convert = make("audioconvert");
    p.sink = make("appsink");
    GstCaps* audio = gst_caps_from_string("audio/x-raw");
    GstCaps* floats = gst_caps_from_string("audio/x-raw,format=F32LE,layout=interleaved");
    g_object_set(p.decode, "caps", audio, nullptr);
    // With sync off the sink does not hold the blocks back to playing speed.
    g_object_set(p.sink, "caps", floats, "sync", FALSE, "max-buffers", 4, nullptr);
    gst_caps_unref(audio);
    gst_caps_unref(floats);
    gst_bin_add_many(GST_BIN(p.pipeline), p.decode, p.convert, p.sink, nullptr);
    gst_element_link(p.convert, p.sink);
    // uridecodebin has no output pad until it has looked into the file, so this link is made while
    // the pipeline runs.
    g_signal_connect(p.decode, "pad-added", G_CALLBACK(link_decoded_pad), p.convert);
    p.bus = gst_element_get_bus(p.pipeline);
    gst_bus_set_sync_handler(p.bus, keep_the_end_only, nullptr, nullptr);
}

LoudnessDecoder::~LoudnessDecoder() {
    // GStreamer requires an element to be in the NULL state before its last reference goes; the
    // pipeline then frees the three elements it holds.
    gst_element_set_state(pipeline_->pipeline, GST_STATE_NULL);
    gst_bus_set_sync_handler(pipeline_->bus, nullptr, nullptr, nullptr);
    gst_object_unref(pipeline_->bus);
    gst_object_unref(pipeline_->pipeline);
}

// Gives nothing when the path makes no URI, the pipeline fails to start, decoding ends in an error
// or stalls, or no block could be measured. All calls share one pipeline and bus, so they must
// come one after another.
std::optional<Loudness> LoudnessDecoder::measure(const std::filesystem::path& file) {
    Pipeline& p = *pipeline_;
    // Flushing on and off again empties the queue, so that a message left from the file before
    // cannot end this one.
    gst_bus_set_flushing(p.bus, TRUE);
    gst_bus_set_flushing(p.bus, FALSE);
    gchar* uri = gst_filename_to_uri(file.c_str(), nullptr);
    if (!uri) return std::nullopt;
    g_object_set(p.decode, "uri", uri, nullptr);
    g_free(uri);
    Feed feed;
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = take_sample;
    gst_app_sink_set_callbacks(GST_APP_SINK(p.sink), &callbacks, &feed, nullptr);
    bool ended = false;
    if (gst_element_set_state(p.pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE) {
        std::uint64_t blocks = 0;
        for (int quiet_waits = 0; quiet_waits < quiet_waits_before_giving_up;) {
            if (GstMessage* message = gst_bus_timed_pop(p.bus, end_wait)) {
                ended = GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
                gst_message_unref(message);
                break;
            }
            // Any new block starts the count again, so a long file is never given up while it
            // keeps decoding.
            quiet_waits = feed.blocks == blocks ? quiet_waits + 1 : 0;
            blocks = feed.blocks;
        }
    }
    // Going to NULL ends the streaming thread, which must happen before `feed` is read below and
    // before it leaves the stack.
    gst_element_set_state(p.pipeline, GST_STATE_NULL);
    // The sink outlives this call, so it must not keep the address of the local `feed`.
    gst_app_sink_set_callbacks(GST_APP_SINK(p.sink), &callbacks, nullptr, nullptr);
    if (!ended || !feed.sum) return std::nullopt;
    return feed.sum->result();
}

}  // namespace platform
