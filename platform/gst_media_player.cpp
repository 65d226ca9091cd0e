#include "platform/gst_media_player.h"

#include <QProcess>

#include <gst/gst.h>
#include <gst/pbutils/missing-plugins.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <utility>

#include "platform/cp1251.h"
#include "platform/drives.h"
#include "platform/gst_measuring_player.h"

namespace platform {
namespace {

constexpr GstClockTime preroll_timeout = 10 * GST_SECOND;
constexpr std::int64_t step_ms = 1000;
// Audio only: no video or subtitle streams are ever looked for, and no software volume of playbin's own:
// playbin's volume element outlives every song whose output has no volume of its own (fakesink, alsasink):
// one element with its two pads, some 4.5 KB, for each song opened, for ever. The program's volume lives in
// the audio filter instead, made once with the pipeline and kept across songs.
constexpr int play_flags_audio_only = 1 << 1;

std::int64_t to_ms(gint64 nanoseconds) { return nanoseconds / static_cast<gint64>(GST_MSECOND); }

// The system's default output, or the one the environment describes.
GstElement* audio_output() {
    const char* description = std::getenv("MELODRONIK_AUDIO_SINK");
    if (!description || !*description) return gst_element_factory_make("autoaudiosink", nullptr);
    GError* error = nullptr;
    GstElement* sink = gst_parse_bin_from_description(description, TRUE, &error);
    if (error) g_error_free(error);
    return sink;
}

void set_rank(const char* name, guint rank) {
    if (GstPluginFeature* feature = gst_registry_find_feature(gst_registry_get(), name, GST_TYPE_ELEMENT_FACTORY)) {
        gst_plugin_feature_set_rank(feature, rank);
        gst_object_unref(feature);
    }
}

// The decoders GStreamer would rank alike are ordered as the program wants: mpg123 decodes mp3 with a
// third of the memory that the libav decoder takes. The aiff parser of GStreamer 1.22 can push its first
// data before the decoding bin has linked it, and the opening then waits out its time-out (in most openings
// of an aiff file in this program's tests); the libav demuxer, ranked below it, reads aiff without that
// race. The parser stays as the fallback.
void rank_decoders() {
    set_rank("mpg123audiodec", GST_RANK_PRIMARY + 1);
    set_rank("aiffparse", GST_RANK_MARGINAL - 1);
}

// How far the output's queue may run ahead of what is heard. Playbin puts a queue of a second between the
// audio filter and the output: a change of the volume would reach the ear a second late (the fades sit after
// it, at the output). The output keeps a buffer of its own against the hiccups of a busy machine.
constexpr guint64 output_queue_time = 200 * GST_MSECOND;

// Playbin makes the output's queue anew for each song; it is limited as it comes.
void limit_output_queue(GstBin*, GstBin*, GstElement* element, gpointer) {
    if (std::strcmp(G_OBJECT_TYPE_NAME(element), "GstQueue") == 0 && std::strcmp(GST_ELEMENT_NAME(element), "aqueue") == 0) {
        g_object_set(element, "max-size-time", output_queue_time, nullptr);
    }
}

// The audio filter of the pipeline: a bin, kept across songs, with the volume element that carries the
// program volume and the song's gain (playbin converts the samples to a form it takes before it). Returns
// the bin, floating, for playbin to own, and sets `volume` to its volume element.
GstElement* make_audio_filter(GstElement*& volume) {
    volume = gst_element_factory_make("volume", "program-volume");
    if (!volume) throw MediaError("GStreamer has no volume element");
    GstElement* bin = gst_bin_new("audio-filter");
    gst_bin_add(GST_BIN(bin), volume);
    GstPad* sink = gst_element_get_static_pad(volume, "sink");
    GstPad* source = gst_element_get_static_pad(volume, "src");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", sink));
    gst_element_add_pad(bin, gst_ghost_pad_new("src", source));
    gst_object_unref(sink);
    gst_object_unref(source);
    return bin;
}

std::string message_error_text(GstMessage* message) {
    GError* error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    std::string text = error ? error->message : "unknown error";
    if (error) g_error_free(error);
    return text;
}

// Replaces the text by the tag's value when the list holds that tag.
void keep_tag(const GstTagList* list, const char* tag, std::string& text) {
    gchar* value = nullptr;
    if (!gst_tag_list_get_string(list, tag, &value)) return;
    text = from_utf8_lossy(value);
    g_free(value);
}

// The mount point and device of the optical disc that holds a drive path, when it lies on one.
const Drive* optical_drive_of(const std::string& drive_path) {
    if (drive_path.size() < 2 || drive_path[1] != ':') return nullptr;
    const Drive* drive = drive_table().find(drive_path[0]);
    return drive && drive->type == DriveType::cdrom ? drive : nullptr;
}

}  // namespace

void ensure_gstreamer() {
    static const bool ready = [] {
        const bool initialised = gst_init_check(nullptr, nullptr, nullptr);
        if (initialised) rank_decoders();
        return initialised;
    }();
    if (!ready) throw MediaError("GStreamer cannot be started");
}

struct NextSong {
    std::mutex mutex;
    std::string uri;          // waiting for the playbin to ask; empty when nothing is prepared
    std::string handed_uri;   // what the playbin was given, until it starts
    bool withdrawn = false;   // the song handed over must not sound
    std::atomic<double> volume{1};  // the filter's volume for the song handed over, from its first sound
    std::atomic<bool> handed_over{false};  // handed_uri is set: for the bus, which takes no lock
};

// Calls still queued when the player goes are dropped with the relay's notifier object.
struct EndRelay {
    QObject notifier;
    std::function<void()> handler;
    const NextSong* next = nullptr;
};

namespace {

// Runs on a streaming thread; the message itself stays on the bus for poll_bus.
GstBusSyncReply relay_end(GstBus*, GstMessage* message, gpointer relay_pointer) {
    auto* relay = static_cast<EndRelay*>(relay_pointer);
    const bool next_starts = GST_MESSAGE_TYPE(message) == GST_MESSAGE_STREAM_START && relay->next->handed_over;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS || next_starts) {
        QMetaObject::invokeMethod(&relay->notifier, [relay] {
            if (relay->handler) relay->handler();
        }, Qt::QueuedConnection);
    }
    return GST_BUS_PASS;
}

// Runs on a streaming thread when the playbin has read the open song to its end: the uri set now is
// played next, in the same stream of sound, without going through a stop.
void hand_over_next(GstElement* playbin, gpointer next_pointer) {
    auto* next = static_cast<NextSong*>(next_pointer);
    std::lock_guard lock(next->mutex);
    if (next->uri.empty()) return;
    g_object_set(playbin, "uri", next->uri.c_str(), nullptr);
    next->handed_uri = std::exchange(next->uri, {});
    next->withdrawn = false;
    next->handed_over = true;
}

// Runs on the streaming thread for what enters the audio filter: the song handed over gets its own gain
// from its first sample on. The filter runs ahead of the output, so this cannot wait for the window thread.
GstPadProbeReturn take_next_gain(GstPad* pad, GstPadProbeInfo* info, gpointer next_pointer) {
    const auto* next = static_cast<const NextSong*>(next_pointer);
    if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_STREAM_START && next->handed_over) {
        GstObject* volume = gst_pad_get_parent(pad);
        g_object_set(volume, "volume", next->volume.load(), nullptr);
        gst_object_unref(volume);
    }
    return GST_PAD_PROBE_OK;
}

}  // namespace

GstMediaPlayer::GstMediaPlayer() : end_relay_(std::make_unique<EndRelay>()), next_(std::make_unique<NextSong>()) {
    end_relay_->next = next_.get();
}

GstMediaPlayer::~GstMediaPlayer() {
    if (!playbin_) return;
    gst_element_set_state(playbin_, GST_STATE_NULL);
    gst_bus_set_sync_handler(bus_, nullptr, nullptr, nullptr);
    gst_object_unref(bus_);
    gst_object_unref(playbin_);
}

void GstMediaPlayer::SetEndHandler(std::function<void()> handler) { end_relay_->handler = std::move(handler); }

void GstMediaPlayer::Open() {
    Close();
    ensure_gstreamer();
    const auto native = drive_table().native_path(FileName());
    if (!native) throw MediaError("no drive holds " + FileName());
    if (!playbin_) make_pipeline();
    envelope_->hold(1);
    envelope_->silence_next_stream(false);
    gchar* uri = gst_filename_to_uri(native->c_str(), nullptr);
    g_object_set(playbin_, "uri", uri, nullptr);
    g_free(uri);
    gint audio_streams = 0;
    const bool prerolled = gst_element_set_state(playbin_, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE &&
                           wait_for_preroll();
    if (prerolled) g_object_get(playbin_, "n-audio", &audio_streams, nullptr);
    if (!prerolled || audio_streams == 0) {
        gst_element_set_state(playbin_, GST_STATE_NULL);
        throw MediaError("cannot play " + native->string());
    }
    open_ = true;
    mode_ = MediaMode::stopped;
    refresh_length();
    if (length_ == 0) start_length_pass(*native);
}

void GstMediaPlayer::make_pipeline() {
    GstElement* volume = nullptr;
    GstElement* filter = make_audio_filter(volume);
    playbin_ = gst_element_factory_make("playbin", nullptr);
    if (!playbin_) {
        gst_object_unref(gst_object_ref_sink(filter));
        throw MediaError("GStreamer has no playbin");
    }
    g_object_set(playbin_, "flags", play_flags_audio_only, "audio-filter", filter, nullptr);
    g_signal_connect(playbin_, "deep-element-added", G_CALLBACK(limit_output_queue), nullptr);
    g_signal_connect(playbin_, "about-to-finish", G_CALLBACK(hand_over_next), next_.get());
    envelope_ = std::make_unique<SoundEnvelope>();
    if (GstElement* sink = audio_output()) g_object_set(playbin_, "audio-sink", envelope_->before(sink), nullptr);
    volume_ = volume;
    apply_volume();
    GstPad* filter_input = gst_element_get_static_pad(volume_, "sink");
    gst_pad_add_probe(filter_input, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, take_next_gain, next_.get(), nullptr);
    gst_object_unref(filter_input);
    bus_ = gst_element_get_bus(playbin_);
    gst_bus_set_sync_handler(bus_, relay_end, end_relay_.get(), nullptr);
}

void GstMediaPlayer::SetVolume(double level) {
    volume_level_ = std::clamp(level, 0.0, 1.0);
    apply_volume();
}

void GstMediaPlayer::SetSongGain(double decibels) {
    song_gain_db_ = decibels;
    apply_volume();
}

void GstMediaPlayer::apply_volume() {
    if (volume_) g_object_set(volume_, "volume", volume_factor(song_gain_db_), nullptr);
}

double GstMediaPlayer::volume_factor(double song_gain_db) const {
    // The volume element takes at most 10 (+20 dB); a gain beyond that is a measure gone wrong.
    return std::clamp(volume_level_ * std::pow(10.0, song_gain_db / 20.0), 0.0, 10.0);
}

void GstMediaPlayer::Close() {
    if (playbin_) gst_element_set_state(playbin_, GST_STATE_NULL);
    forget_song();
}

void GstMediaPlayer::forget_song() {
    PrepareNext("", 0);
    {
        std::lock_guard lock(next_->mutex);
        next_->handed_uri.clear();
        next_->handed_over = false;
    }
    next_started_ = false;
    drop_length_pass();
    held_position_.reset();
    open_ = false;
    ended_ = false;
    mode_ = MediaMode::not_ready;
    length_ = 0;
    tags_ = {};
}

void GstMediaPlayer::Reset() {
    forget_song();
    if (!playbin_) return;
    gst_bus_set_sync_handler(bus_, nullptr, nullptr, nullptr);
    gst_object_unref(std::exchange(bus_, nullptr));
    g_signal_handlers_disconnect_by_data(playbin_, next_.get());
    {
        // The old pipeline's last look for a next song, if one runs, ends before the lock is had.
        std::lock_guard lock(next_->mutex);
    }
    volume_ = nullptr;  // goes with the old pipeline; the next one gets a filter of its own
    // Stopping a pipeline waits for its streaming threads, and one that hangs in a stuck device would hold
    // the program with it: the old pipeline is stopped and freed on a thread of its own.
    std::thread([old = std::exchange(playbin_, nullptr), envelope = std::exchange(envelope_, nullptr)] {
        gst_element_set_state(old, GST_STATE_NULL);
        gst_object_unref(old);
    }).detach();
}

MediaTags GstMediaPlayer::Tags() { return tags_; }

void GstMediaPlayer::take_tags(GstMessage* message) {
    GstTagList* list = nullptr;
    gst_message_parse_tag(message, &list);
    keep_tag(list, GST_TAG_TITLE, tags_.title);
    keep_tag(list, GST_TAG_ARTIST, tags_.artist);
    keep_tag(list, GST_TAG_ISRC, tags_.isrc);
    keep_tag(list, GST_TAG_ALBUM, tags_.album);
    gst_tag_list_unref(list);
}

bool GstMediaPlayer::wait_for_preroll() {
    bool done = false;
    bool failed = false;
    const GstClockTime deadline = gst_util_get_timestamp() + preroll_timeout;
    while (!done && !failed) {
        const GstClockTime now = gst_util_get_timestamp();
        if (now >= deadline) break;
        GstMessage* message = gst_bus_timed_pop_filtered(
            bus_, deadline - now,
            static_cast<GstMessageType>(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR | GST_MESSAGE_ELEMENT |
                                        GST_MESSAGE_EOS | GST_MESSAGE_DURATION_CHANGED | GST_MESSAGE_TAG |
                                        GST_MESSAGE_STREAM_START));
        if (!message) break;
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_ASYNC_DONE: done = true; break;
        case GST_MESSAGE_ERROR: failed = true; break;
        case GST_MESSAGE_ELEMENT: failed = gst_is_missing_plugin_message(message); break;
        case GST_MESSAGE_TAG: take_tags(message); break;
        case GST_MESSAGE_STREAM_START: take_stream_start(); break;
        case GST_MESSAGE_EOS:
            ended_ = true;
            done = true;
            break;
        default: break;
        }
        gst_message_unref(message);
    }
    return done && !failed;
}

void GstMediaPlayer::poll_bus() {
    // Asked before every answer of the player, many times a second: most often nothing is waiting.
    if (!playbin_ || !gst_bus_have_pending(bus_)) return;
    while (GstMessage* message = gst_bus_pop_filtered(
               bus_, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_DURATION_CHANGED |
                                                 GST_MESSAGE_STREAM_START | GST_MESSAGE_TAG))) {
        switch (GST_MESSAGE_TYPE(message)) {
        case GST_MESSAGE_DURATION_CHANGED: refresh_length(); break;
        case GST_MESSAGE_STREAM_START: take_stream_start(); break;
        case GST_MESSAGE_TAG: take_tags(message); break;
        default:
            // A decoding error in the middle of a song ends it: the next song comes, instead of the
            // program waiting forever for an end that never comes.
            if (open_ && !ended_) {
                if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) g_warning("%s", message_error_text(message).c_str());
                ended_ = true;
                mode_ = MediaMode::stopped;
            }
            break;
        }
        gst_message_unref(message);
    }
}

void GstMediaPlayer::PrepareNext(const std::string& file, double decibels) {
    const auto native = file.empty() || !open_ || ended_ ? std::nullopt : drive_table().native_path(file);
    gchar* uri = native ? gst_filename_to_uri(native->c_str(), nullptr) : nullptr;
    std::lock_guard lock(next_->mutex);
    next_->uri.clear();
    // A song already handed over sounds only when it is the one prepared now.
    next_->withdrawn = !uri || next_->handed_uri != uri;
    if (!next_->handed_uri.empty() && envelope_) envelope_->silence_next_stream(next_->withdrawn);
    if (uri && next_->handed_uri.empty()) next_->uri = uri;
    g_free(uri);
    next_->volume = volume_factor(decibels);
    next_file_ = native ? file : std::string();
    next_native_ = native.value_or(std::filesystem::path());
    next_gain_db_ = decibels;
}

bool GstMediaPlayer::NextStarted() {
    poll_bus();
    return std::exchange(next_started_, false);
}

void GstMediaPlayer::take_stream_start() {
    bool withdrawn = false;
    {
        std::lock_guard lock(next_->mutex);
        if (next_->handed_uri.empty()) return;
        next_->handed_uri.clear();
        next_->handed_over = false;
        withdrawn = next_->withdrawn;
    }
    if (!withdrawn && !next_file_.empty()) {
        begin_next_song();
        return;
    }
    // The open song has ended, and what follows it is not wanted: the next song is opened as usual.
    set_paused_or_playing(false);
    ended_ = true;
    mode_ = MediaMode::stopped;
}

void GstMediaPlayer::begin_next_song() {
    drop_length_pass();
    held_position_.reset();
    SetFileName(std::exchange(next_file_, {}));
    tags_ = {};
    length_ = 0;
    song_gain_db_ = next_gain_db_;
    apply_volume();
    // Its sound has already begun at the level the open song had; the fades of the song before are over.
    envelope_->hold_target();
    refresh_length();
    if (length_ == 0) start_length_pass(next_native_);
    next_started_ = true;
}

void GstMediaPlayer::refresh_length() {
    gint64 duration = 0;
    if (open_ && !ended_ && gst_element_query_duration(playbin_, GST_FORMAT_TIME, &duration) && duration > 0) {
        length_ = to_ms(duration);
    }
}

void GstMediaPlayer::set_paused_or_playing(bool playing) {
    held_position_.reset();
    gst_element_set_state(playbin_, playing ? GST_STATE_PLAYING : GST_STATE_PAUSED);
}

void GstMediaPlayer::Play() {
    poll_bus();
    if (!open_ || ended_) return;
    set_paused_or_playing(true);
    mode_ = MediaMode::playing;
}

void GstMediaPlayer::Pause() {
    poll_bus();
    if (!open_ || ended_) return;
    if (mode_ == MediaMode::playing) {
        set_paused_or_playing(false);
        mode_ = MediaMode::paused;
    } else if (mode_ == MediaMode::paused) {
        set_paused_or_playing(true);
        mode_ = MediaMode::playing;
    }
}

void GstMediaPlayer::Stop() {
    if (!open_) return;
    set_paused_or_playing(false);
    mode_ = MediaMode::stopped;
}

void GstMediaPlayer::Next() {
    if (!open_) return;
    set_paused_or_playing(false);
    ended_ = true;
    mode_ = MediaMode::stopped;
}

void GstMediaPlayer::Previous() { SetPosition(0); }

void GstMediaPlayer::Step() { SetPosition(Position() + step_ms); }

void GstMediaPlayer::StartRecording() {
    if (!open_) return;
    set_paused_or_playing(false);
    mode_ = MediaMode::recording;
}

void GstMediaPlayer::Eject() {
    const Drive* drive = optical_drive_of(FileName());
    if (!drive) return;
    Close();
    QProcess::startDetached("eject", {QString::fromStdString(drive->root.string())});
}

void GstMediaPlayer::start_length_pass(const std::filesystem::path& file) {
    if (!estimator_) estimator_ = std::make_unique<GstMeasuringPlayer>();
    length_pass_ = std::async(std::launch::async, [estimator = estimator_.get(), file] {
        return estimator->read_length(file).value_or(0);
    });
}

std::int64_t GstMediaPlayer::known_length() {
    if (length_pass_.valid()) length_ = std::max(length_, length_pass_.get());
    return length_;
}

void GstMediaPlayer::drop_length_pass() {
    if (length_pass_.valid()) length_pass_.wait();
    length_pass_ = {};
}

std::int64_t GstMediaPlayer::playing_position() {
    if (mode_ != MediaMode::playing && held_position_) return *held_position_;
    gint64 position = 0;
    if (!gst_element_query_position(playbin_, GST_FORMAT_TIME, &position)) return 0;
    // A length that was only an estimate (mp3) grows with the playing, so that the end is reported only
    // when the song really ended.
    length_ = std::max(length_, to_ms(position) + 1);
    const std::int64_t ms = std::max<std::int64_t>(0, to_ms(position));
    if (mode_ != MediaMode::playing) held_position_ = ms;
    // A fade heard out leaves the envelope steady, so that no sample of the rest of the song pays for it.
    envelope_->fading(ms);
    return ms;
}

std::int64_t GstMediaPlayer::Position() {
    poll_bus();
    if (!open_) return 0;
    return ended_ ? known_length() : playing_position();
}

void GstMediaPlayer::SetPosition(std::int64_t position) {
    poll_bus();
    if (!open_) return;
    // The opening of every song seeks to its saved position, mostly 0, which needs no length: the
    // opening does not wait for a length pass.
    if (position > 0 && position >= known_length()) {
        Next();
        return;
    }
    if (ended_) {
        ended_ = false;
        if (mode_ == MediaMode::stopped) set_paused_or_playing(false);
    }
    envelope_->hold_target();
    seek_to(position);
}

void GstMediaPlayer::seek_to(std::int64_t position) {
    held_position_.reset();
    gst_element_seek_simple(playbin_, GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            std::max<std::int64_t>(0, position) * GST_MSECOND);
    wait_for_preroll();
}

void GstMediaPlayer::FadeOut(std::int64_t ms) {
    if (open_ && !ended_) envelope_->fade_to(0, ms);
}

void GstMediaPlayer::FadeIn(std::int64_t ms) {
    poll_bus();
    if (!open_ || ended_) return;
    if (mode_ == MediaMode::playing) {
        envelope_->fade_to(1, ms);
        return;
    }
    // What stands ready at the output was made at the old level: it is made again, rising.
    const std::int64_t position = Position();
    envelope_->rise_from(position, ms);
    seek_to(position);
}

bool GstMediaPlayer::Fading() {
    poll_bus();
    return open_ && !ended_ && envelope_->fading(Position());
}

std::int64_t GstMediaPlayer::Length() {
    poll_bus();
    // Not asked of GStreamer: a length that was only an estimate grows with every position asked past it,
    // and the ticks ask for the position just before the length, twenty times a second.
    return open_ ? known_length() : 0;
}

MediaMode GstMediaPlayer::Mode() {
    poll_bus();
    return mode_;
}

}  // namespace platform
