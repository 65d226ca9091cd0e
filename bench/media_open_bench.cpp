// Times the media layer against plain GStreamer on the same files, in one run, and prints ratios:
//   - the playback player's Open per file type against a bare playbin preroll in this process;
//   - the measuring player over all files against one gst-discoverer-1.0 process over the same files,
//     and against a sink-less decoding pipeline (the other way to read a length).
// Usage: media_open_bench [files per type, default 40: 200 files of five kinds]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <gst/gst.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/drives.h"
#include "platform/gst_measuring_player.h"
#include "platform/gst_media_player.h"
#include "tests/support/audio_files.h"

namespace fs = std::filesystem;

namespace {

struct FileType {
    std::string label;
    std::string extension;
    bool mp3_length_header = false;
};

const std::vector<FileType> types{{"wav", "wav"}, {"mp3", "mp3", true}, {"mp3-bare", "mp3"}, {"wma", "wma"}, {"mid", "mid"}};

double milliseconds_each(const std::vector<fs::path>& files, const std::function<void(const fs::path&)>& work) {
    QElapsedTimer clock;
    clock.start();
    for (const fs::path& file : files) work(file);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6 / static_cast<double>(files.size());
}

std::string uri_of(const fs::path& file) {
    gchar* uri = gst_filename_to_uri(file.c_str(), nullptr);
    std::string text = uri;
    g_free(uri);
    return text;
}

// What gst-launch-1.0 does for "playbin uri=... audio-sink=..." up to the preroll, without its start-up.
void bare_playbin_preroll(const fs::path& file) {
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    g_object_set(playbin, "uri", uri_of(file).c_str(), "flags", 2, "audio-sink",
                 gst_parse_bin_from_description("fakesink sync=true", TRUE, nullptr), nullptr);
    gst_element_set_state(playbin, GST_STATE_PAUSED);
    gst_element_get_state(playbin, nullptr, nullptr, 10 * GST_SECOND);
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
}

gint64 sinkless_pipeline_length(const fs::path& file) {
    const std::string description = "uridecodebin uri=\"" + uri_of(file) + "\" ! fakesink";
    GstElement* pipeline = gst_parse_launch(description.c_str(), nullptr);
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    gst_element_get_state(pipeline, nullptr, nullptr, 10 * GST_SECOND);
    gint64 duration = 0;
    gst_element_query_duration(pipeline, GST_FORMAT_TIME, &duration);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return duration;
}

std::string drive_path_of(const fs::path& file) { return platform::drive_table().drive_path(file).value_or(""); }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int per_type = argc > 1 ? std::atoi(argv[1]) : 40;
    setenv("MELODRONIK_AUDIO_SINK", "fakesink sync=true", 1);
    platform::ensure_gstreamer();
    const fs::path folder = fs::temp_directory_path() / "melodronik-media-bench";
    fs::remove_all(folder);
    std::map<std::string, std::vector<fs::path>> files;
    std::vector<fs::path> all;
    for (const FileType& type : types) {
        for (int i = 0; i < per_type; ++i) {
            const fs::path file = folder / (type.label + std::to_string(i) + "." + type.extension);
            testing_support::make_audio_file(file, 3.0 + i % 5, type.mp3_length_header);
            files[type.label].push_back(file);
            all.push_back(file);
        }
    }
    std::printf("%d files, %d of each type\n\n", static_cast<int>(all.size()), per_type);

    std::printf("%-9s %12s %12s %8s\n", "type", "Open ms", "playbin ms", "ratio");
    platform::GstMediaPlayer player;
    for (const FileType& type : types) {
        const double ours = milliseconds_each(files[type.label], [&](const fs::path& file) {
            player.SetFileName(drive_path_of(file));
            player.Open();
        });
        const double bare = milliseconds_each(files[type.label], bare_playbin_preroll);
        std::printf("%-9s %12.2f %12.2f %8.2f\n", type.label.c_str(), ours, bare, ours / bare);
    }
    std::printf("(mp3-bare has no header that states its length: Open also reads its length the measuring "
                "player's way, which a bare preroll never learns)\n");

    platform::GstMeasuringPlayer measuring;
    const double measured = milliseconds_each(all, [&](const fs::path& file) {
        measuring.SetFileName(drive_path_of(file));
        measuring.Open();
    });
    const double sinkless = milliseconds_each(all, [](const fs::path& file) { sinkless_pipeline_length(file); });
    QStringList arguments;
    for (const fs::path& file : all) arguments << QString::fromStdString(file.string());
    QElapsedTimer clock;
    clock.start();
    QProcess discoverer;
    discoverer.start("gst-discoverer-1.0", arguments);
    discoverer.waitForFinished(600000);
    const double external = static_cast<double>(clock.nsecsElapsed()) / 1e6 / static_cast<double>(all.size());
    std::printf("\nmeasuring player %.2f ms a file; gst-discoverer-1.0 once over all files %.2f ms a file; "
                "ratio %.2f\n", measured, external, measured / external);
    std::printf("sink-less decoding pipeline %.2f ms a file; measuring player against it: ratio %.2f\n", sinkless,
                measured / sinkless);
    fs::remove_all(folder);
    return 0;
}
