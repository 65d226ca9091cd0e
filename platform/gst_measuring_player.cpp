/*
 * Finds a song's length by letting GStreamer's discoverer examine the file while the caller waits.
 * Open() turns the drive path into a native one, asks read_length() and keeps the answer, or
 * throws MediaError when either step gives nothing.
 */
#include "platform/gst_measuring_player.h"

#include <gst/gst.h>
#include <gst/pbutils/pbutils.h>

#include "platform/drives.h"
#include "platform/gst_media_player.h"

namespace platform {
namespace {

constexpr GstClockTime discover_timeout = 10 * GST_SECOND;

}  // namespace

GstMeasuringPlayer::GstMeasuringPlayer() {
    ensure_gstreamer();
    discoverer_ = gst_discoverer_new(discover_timeout, nullptr);
    if (!discoverer_) throw MediaError("GStreamer has no discoverer");
}

GstMeasuringPlayer::~GstMeasuringPlayer() { g_object_unref(discoverer_); }

void GstMeasuringPlayer::Open() {
    // The old length goes first, so that a failed opening leaves 0.
    Close();
    const auto native = drive_table().native_path(FileName());
    if (!native) throw MediaError("no drive holds " + FileName());
    const auto length = read_length(*native);
    if (!length) throw MediaError("cannot play " + native->string());
    length_ = *length;
}

std::optional<std::int64_t> GstMeasuringPlayer::read_length(const std::filesystem::path& file) {
    gchar* uri = gst_filename_to_uri(file.c_str(), nullptr);
    GError* error = nullptr;
    GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer_, uri, &error);
    g_free(uri);
    const bool playable = info && !error && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK;
    GList* audio = playable ? gst_discoverer_info_get_audio_streams(info) : nullptr;
    std::optional<std::int64_t> length;
    // Nanoseconds become whole milliseconds, rounded down: 2999999 gives 2. A file without an
    // audio stream leaves the length empty.
    if (audio) length = static_cast<std::int64_t>(gst_discoverer_info_get_duration(info) / GST_MSECOND);
    gst_discoverer_stream_info_list_free(audio);
    // Info and an error can come back together, so each is released on its own test.
    if (info) g_object_unref(info);
    if (error) g_error_free(error);
    return length;
}

void GstMeasuringPlayer::Close() { length_ = 0; }

}  // namespace platform
