#include "platform/gst_media_player.h"

#include <QProcess>

#include <gst/gst.h>
#include <gst/pbutils/missing-plugins.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <future>
#include <mutex>
#include <utility>

#include "platform/cp1251.h"
#include "platform/drives.h"
#include "platform/gst_measuring_player.h"

namespace platform {
namespace {

constexpr GstClockTime preroll_timeout = 10 * GST_SECOND;
constexpr std::int64_t step_ms = 1000;
// The longest fade that takes down the rest of a song crossing under the open one when a command acts on
// the open song: the fade of the commands.
constexpr std::int64_t tail_cut_ms = 1000;
std::int64_t to_ms(gint64 nanoseconds) { return nanoseconds / static_cast<gint64>(GST_MSECOND); }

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
    // The open song's playbin: a crossfade's other playbin, ending the song before, takes nothing over.
    std::atomic<GstElement*> playbin{nullptr};
    // The decoder of the song that the one handed over follows, set aside by the playbin at the hand-over;
    // it gives back what it holds when the song handed over starts.
    GstElement* played_decoder = nullptr;

    ~NextSong() { keep_played_decoder(nullptr); }
    // Holds `decoder` (a reference) in place of the one held, which is left as the playbin keeps it.
    void keep_played_decoder(GstElement* decoder) {
        if (GstElement* held = std::exchange(played_decoder, decoder)) gst_object_unref(held);
    }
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
    if (next->uri.empty() || playbin != next->playbin) return;
    next->keep_played_decoder(song_decoder(playbin));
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
    free_playback_deck(deck_, next_.get(), false);
    free_playback_deck(other_, next_.get(), false);
}

void GstMediaPlayer::SetEndHandler(std::function<void()> handler) { end_relay_->handler = std::move(handler); }

void GstMediaPlayer::Open() {
    Close();
    ensure_gstreamer();
    const auto native = drive_table().native_path(FileName());
    if (!native) throw MediaError("no drive holds " + FileName());
    if (!deck_.playbin) make_pipeline();
    deck_.envelope->hold(1);
    deck_.envelope->silence_next_stream(false);
    gchar* uri = gst_filename_to_uri(native->c_str(), nullptr);
    g_object_set(deck_.playbin, "uri", uri, nullptr);
    g_free(uri);
    gint audio_streams = 0;
    const bool prerolled = gst_element_set_state(deck_.playbin, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE &&
                           wait_for_preroll();
    if (prerolled) g_object_get(deck_.playbin, "n-audio", &audio_streams, nullptr);
    if (!prerolled || audio_streams == 0) {
        gst_element_set_state(deck_.playbin, GST_STATE_NULL);
        throw MediaError("cannot play " + native->string());
    }
    open_ = true;
    mode_ = MediaMode::stopped;
    refresh_length();
    if (length_ == 0) start_length_pass(*native);
}

void GstMediaPlayer::make_pipeline() {
    // The song's gain may have been set before there was a deck.
    const double gain_db = deck_.gain_db;
    deck_ = make_playback_deck();
    deck_.gain_db = gain_db;
    connect_deck(deck_);
    next_->playbin = deck_.playbin;
    apply_volume();
}

void GstMediaPlayer::connect_deck(PlaybackDeck& deck) {
    g_signal_connect(deck.playbin, "about-to-finish", G_CALLBACK(hand_over_next), next_.get());
    GstPad* filter_input = gst_element_get_static_pad(deck.volume, "sink");
    gst_pad_add_probe(filter_input, GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM, take_next_gain, next_.get(), nullptr);
    gst_object_unref(filter_input);
    gst_bus_set_sync_handler(deck.bus, relay_end, end_relay_.get(), nullptr);
}

void GstMediaPlayer::SetVolume(double level) {
    volume_level_ = std::clamp(level, 0.0, 1.0);
    apply_volume();
}

void GstMediaPlayer::SetSongGain(double decibels) {
    deck_.gain_db = decibels;
    apply_volume();
}

void GstMediaPlayer::apply_volume() {
    for (const PlaybackDeck* deck : {&deck_, &other_}) {
        if (deck->volume) g_object_set(deck->volume, "volume", volume_factor(deck->gain_db), nullptr);
    }
}

double GstMediaPlayer::volume_factor(double song_gain_db) const {
    // The volume element takes at most 10 (+20 dB); a gain beyond that is a measure gone wrong.
    return std::clamp(volume_level_ * std::pow(10.0, song_gain_db / 20.0), 0.0, 10.0);
}

void GstMediaPlayer::Close() {
    if (deck_.playbin) gst_element_set_state(deck_.playbin, GST_STATE_NULL);
    forget_song();
}

void GstMediaPlayer::forget_song() {
    PrepareNext("", 0, 0);
    let_tail_go(tail_cut_ms);
    {
        std::lock_guard lock(next_->mutex);
        next_->handed_uri.clear();
        next_->handed_over = false;
        next_->keep_played_decoder(nullptr);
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
    tail_sounds_ = false;
    tail_cut_ = false;
    free_playback_deck(deck_, next_.get(), true);
    free_playback_deck(other_, next_.get(), true);
    {
        // The old pipeline's last look for a next song, if one runs, ends before the lock is had.
        std::lock_guard lock(next_->mutex);
    }
    next_->playbin = nullptr;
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
            deck_.bus, deadline - now,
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
    follow_tail();
    // Asked before every answer of the player, many times a second: most often nothing is waiting.
    if (!deck_.playbin || !gst_bus_have_pending(deck_.bus)) return;
    while (GstMessage* message = gst_bus_pop_filtered(
               deck_.bus, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_DURATION_CHANGED |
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

void GstMediaPlayer::PrepareNext(const std::string& file, double decibels, std::int64_t overlap_ms) {
    const bool crossing = overlap_ms > 0 && !file.empty();
    hand_over(crossing ? std::string() : file, decibels);
    drop_crossing();
    const auto native = crossing && open_ && !ended_ ? drive_table().native_path(file) : std::nullopt;
    if (!native) return;
    crossing_ = {file, *native, decibels, overlap_ms, false};
    load_crossing();
}

void GstMediaPlayer::hand_over(const std::string& file, double decibels) {
    const auto native = file.empty() || !open_ || ended_ ? std::nullopt : drive_table().native_path(file);
    gchar* uri = native ? gst_filename_to_uri(native->c_str(), nullptr) : nullptr;
    std::lock_guard lock(next_->mutex);
    next_->uri.clear();
    // A song already handed over sounds only when it is the one prepared now.
    next_->withdrawn = !uri || next_->handed_uri != uri;
    if (!next_->handed_uri.empty() && deck_.envelope) deck_.envelope->silence_next_stream(next_->withdrawn);
    if (uri && next_->handed_uri.empty()) next_->uri = uri;
    g_free(uri);
    next_->volume = volume_factor(decibels);
    next_file_ = native ? file : std::string();
    next_native_ = native.value_or(std::filesystem::path());
    next_gain_db_ = decibels;
}

bool GstMediaPlayer::NextStarted() {
    poll_bus();
    if (crossing_due()) begin_crossing();
    return std::exchange(next_started_, false);
}

std::int64_t GstMediaPlayer::crossing_overlap() { return std::min(crossing_.overlap_ms, known_length() / 2); }

void GstMediaPlayer::load_crossing() {
    // The other deck still plays the end of the song before: the song waits for it.
    if (crossing_.file.empty() || crossing_.loaded || tail_sounds_) return;
    if (!other_.playbin) {
        other_ = make_playback_deck();
        connect_deck(other_);
    }
    other_.gain_db = crossing_.gain_db;
    apply_volume();
    other_.envelope->silence_next_stream(false);
    // Set before the song is read: its first sound, made while it prerolls, is already silent.
    other_.envelope->cross_in(crossing_overlap());
    gchar* uri = gst_filename_to_uri(crossing_.native.c_str(), nullptr);
    g_object_set(other_.playbin, "uri", uri, nullptr);
    g_free(uri);
    // Prerolls meanwhile: the open song plays on, and the crossfade waits for it.
    gst_element_set_state(other_.playbin, GST_STATE_PAUSED);
    crossing_.loaded = true;
}

void GstMediaPlayer::drop_crossing() {
    if (crossing_.loaded) gst_element_set_state(other_.playbin, GST_STATE_NULL);
    crossing_ = {};
}

bool GstMediaPlayer::crossing_due() {
    if (!crossing_.loaded || !open_ || ended_ || mode_ != MediaMode::playing) return false;
    if (playing_position() < known_length() - crossing_overlap()) return false;
    GstState state = GST_STATE_NULL;
    const GstStateChangeReturn change = gst_element_get_state(other_.playbin, &state, nullptr, 0);
    if (change == GST_STATE_CHANGE_ASYNC) return false;
    gint audio_streams = 0;
    if (change != GST_STATE_CHANGE_FAILURE && state == GST_STATE_PAUSED) g_object_get(other_.playbin, "n-audio", &audio_streams, nullptr);
    if (audio_streams > 0) return true;
    // A song that cannot be played does not cross over: the open song ends as one with nothing prepared.
    drop_crossing();
    return false;
}

void GstMediaPlayer::begin_crossing() {
    const Crossing crossing = std::exchange(crossing_, {});
    deck_.envelope->cross_out(length_);
    tail_length_ = length_;
    std::swap(deck_, other_);
    next_->playbin = deck_.playbin;
    gst_element_set_state(deck_.playbin, GST_STATE_PLAYING);
    tail_sounds_ = true;
    tail_cut_ = false;
    become_open_song(crossing.file, crossing.native);
}

void GstMediaPlayer::let_tail_go(std::int64_t ms) {
    if (!tail_sounds_ || tail_cut_) return;
    gint64 position = 0;
    const std::int64_t left = gst_element_query_position(other_.playbin, GST_FORMAT_TIME, &position) ? tail_length_ - to_ms(position) : 0;
    other_.envelope->fade_to(0, std::clamp<std::int64_t>(left, 1, ms));
    tail_cut_ = true;
}

void GstMediaPlayer::follow_tail() {
    if (!tail_sounds_) return;
    bool ended = false;
    while (GstMessage* message = gst_bus_pop_filtered(other_.bus, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR))) {
        ended = true;
        gst_message_unref(message);
    }
    gint64 position = 0;
    if (!ended && tail_cut_ && gst_element_query_position(other_.playbin, GST_FORMAT_TIME, &position)) {
        ended = !other_.envelope->fading(to_ms(position));
    }
    if (ended) end_tail();
}

void GstMediaPlayer::end_tail() {
    if (!tail_sounds_) return;
    gst_element_set_state(other_.playbin, GST_STATE_NULL);
    tail_sounds_ = false;
    tail_cut_ = false;
    load_crossing();
}

void GstMediaPlayer::take_stream_start() {
    bool withdrawn = false;
    GstElement* played_decoder = nullptr;
    {
        std::lock_guard lock(next_->mutex);
        if (next_->handed_uri.empty()) return;
        next_->handed_uri.clear();
        next_->handed_over = false;
        withdrawn = next_->withdrawn;
        played_decoder = std::exchange(next_->played_decoder, nullptr);
    }
    // The song before has left its decoder for good.
    if (played_decoder) release_played_decoder(played_decoder);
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
    deck_.gain_db = next_gain_db_;
    apply_volume();
    // Its sound has already begun at the level the open song had; the fades of the song before are over.
    deck_.envelope->hold_target();
    become_open_song(std::exchange(next_file_, {}), next_native_);
}

void GstMediaPlayer::become_open_song(const std::string& file, const std::filesystem::path& native) {
    drop_length_pass();
    held_position_.reset();
    SetFileName(file);
    tags_ = {};
    length_ = 0;
    refresh_length();
    if (length_ == 0) start_length_pass(native);
    next_started_ = true;
}

void GstMediaPlayer::refresh_length() {
    gint64 duration = 0;
    if (open_ && !ended_ && gst_element_query_duration(deck_.playbin, GST_FORMAT_TIME, &duration) && duration > 0) {
        length_ = to_ms(duration);
    }
}

void GstMediaPlayer::set_paused_or_playing(bool playing) {
    held_position_.reset();
    if (!playing) let_tail_go(tail_cut_ms);
    gst_element_set_state(deck_.playbin, playing ? GST_STATE_PLAYING : GST_STATE_PAUSED);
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
    if (!gst_element_query_position(deck_.playbin, GST_FORMAT_TIME, &position)) return 0;
    // A length that was only an estimate (mp3) grows with the playing, so that the end is reported only
    // when the song really ended.
    length_ = std::max(length_, to_ms(position) + 1);
    const std::int64_t ms = std::max<std::int64_t>(0, to_ms(position));
    if (mode_ != MediaMode::playing) held_position_ = ms;
    // A fade heard out leaves the envelope steady, so that no sample of the rest of the song pays for it.
    deck_.envelope->fading(ms);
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
    deck_.envelope->hold_target();
    seek_to(position);
}

void GstMediaPlayer::seek_to(std::int64_t position) {
    held_position_.reset();
    let_tail_go(tail_cut_ms);
    gst_element_seek_simple(deck_.playbin, GST_FORMAT_TIME,
                            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            std::max<std::int64_t>(0, position) * GST_MSECOND);
    wait_for_preroll();
}

void GstMediaPlayer::FadeOut(std::int64_t ms) {
    let_tail_go(std::min(ms, tail_cut_ms));
    if (open_ && !ended_) deck_.envelope->fade_to(0, ms);
}

void GstMediaPlayer::FadeIn(std::int64_t ms) {
    poll_bus();
    if (!open_ || ended_) return;
    if (mode_ == MediaMode::playing) {
        deck_.envelope->fade_to(1, ms);
        return;
    }
    // What stands ready at the output was made at the old level: it is made again, rising.
    const std::int64_t position = Position();
    deck_.envelope->rise_from(position, ms);
    seek_to(position);
}

bool GstMediaPlayer::Fading() {
    poll_bus();
    return open_ && !ended_ && deck_.envelope->fading(Position());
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
