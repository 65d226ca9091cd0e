#include "platform/playback_deck.h"

#include <gst/gst.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/media_player.h"

namespace platform {
namespace {

// Audio only: no video or subtitle streams are ever looked for, and no software volume of playbin's own:
// playbin's volume element outlives every song whose output has no volume of its own (fakesink, alsasink):
// one element with its two pads, some 4.5 KB, for each song opened, for ever. The program's volume lives in
// the audio filter instead, made once with the pipeline and kept across songs.
constexpr int play_flags_audio_only = 1 << 1;

// How far the output's queue may run ahead of what is heard. Playbin puts a queue of a second between the
// audio filter and the output: a change of the volume would reach the ear a second late (the fades sit after
// it, at the output). The output keeps a buffer of its own against the hiccups of a busy machine.
constexpr guint64 output_queue_time = 200 * GST_MSECOND;

// The system's default output, or the one the environment describes.
GstElement* audio_output() {
    const char* description = std::getenv("MELODRONIK_AUDIO_SINK");
    if (!description || !*description) return gst_element_factory_make("autoaudiosink", nullptr);
    GError* error = nullptr;
    GstElement* sink = gst_parse_bin_from_description(description, TRUE, &error);
    if (error) g_error_free(error);
    return sink;
}

// Playbin makes the output's queue anew for each song; it is limited as it comes.
void limit_output_queue(GstBin*, GstBin*, GstElement* element, gpointer) {
    if (std::strcmp(G_OBJECT_TYPE_NAME(element), "GstQueue") == 0 && std::strcmp(GST_ELEMENT_NAME(element), "aqueue") == 0) {
        g_object_set(element, "max-size-time", output_queue_time, nullptr);
    }
}

// The audio filter: a bin with the volume element (playbin converts the samples to a form it takes before
// it). Returns the bin, floating, for playbin to own, and sets `volume` to its volume element.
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

}  // namespace

PlaybackDeck make_playback_deck() {
    PlaybackDeck deck;
    GstElement* filter = make_audio_filter(deck.volume);
    deck.playbin = gst_element_factory_make("playbin", nullptr);
    if (!deck.playbin) {
        gst_object_unref(gst_object_ref_sink(filter));
        throw MediaError("GStreamer has no playbin");
    }
    g_object_set(deck.playbin, "flags", play_flags_audio_only, "audio-filter", filter, nullptr);
    g_signal_connect(deck.playbin, "deep-element-added", G_CALLBACK(limit_output_queue), nullptr);
    deck.envelope = std::make_unique<SoundEnvelope>();
    if (GstElement* sink = audio_output()) g_object_set(deck.playbin, "audio-sink", deck.envelope->before(sink), nullptr);
    deck.bus = gst_element_get_bus(deck.playbin);
    return deck;
}

void free_playback_deck(PlaybackDeck& deck, void* handler_data, bool detached) {
    if (!deck.playbin) return;
    gst_bus_set_sync_handler(deck.bus, nullptr, nullptr, nullptr);
    gst_object_unref(std::exchange(deck.bus, nullptr));
    g_signal_handlers_disconnect_by_data(deck.playbin, handler_data);
    deck.volume = nullptr;
    auto stop = [playbin = std::exchange(deck.playbin, nullptr), envelope = std::move(deck.envelope)] {
        gst_element_set_state(playbin, GST_STATE_NULL);
        gst_object_unref(playbin);
    };
    if (detached) {
        std::thread(std::move(stop)).detach();
    } else {
        stop();
    }
}

GstElement* song_decoder(GstElement* playbin) {
    GstIterator* decoders = gst_bin_iterate_all_by_element_factory_name(GST_BIN(playbin), "uridecodebin");
    GValue found = G_VALUE_INIT;
    GstElement* decoder = nullptr;
    if (gst_iterator_next(decoders, &found) == GST_ITERATOR_OK) {
        decoder = GST_ELEMENT(g_value_dup_object(&found));
        g_value_unset(&found);
    }
    gst_iterator_free(decoders);
    return decoder;
}

void release_played_decoder(GstElement* decoder) {
    // The playbin takes a decoder back by setting it ready and then adding it to itself, both under its
    // state lock: held here, the decoder is either still set aside or already the playbin's.
    GST_STATE_LOCK(decoder);
    GstObject* parent = gst_object_get_parent(GST_OBJECT(decoder));
    GST_OBJECT_LOCK(decoder);
    const bool running = GST_STATE(decoder) >= GST_STATE_PAUSED;
    GST_OBJECT_UNLOCK(decoder);
    // Ready is where the playbin itself would set it: the decoding elements go, the decoder stays for reuse.
    if (!parent && running) gst_element_set_state(decoder, GST_STATE_READY);
    GST_STATE_UNLOCK(decoder);
    if (parent) gst_object_unref(parent);
    gst_object_unref(decoder);
}

}  // namespace platform
