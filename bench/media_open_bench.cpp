// Times the media layer against plain GStreamer on the same files, in one run, and prints ratios:
//   - the playback player's Open per file type against the preroll of one playbin reused for every file,
//     as the player reuses its own, also for 10-minute mp3 files without the header that states their
//     length (constant and variable bit rate, opened as often as the files of a type);
//   - the measuring player over all files against one gst-discoverer-1.0 process over the same files,
//     and against a sink-less decoding pipeline (the other way to read a length).
// Usage: media_open_bench [files per type, default 40: 200 files of five kinds]
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <gst/gst.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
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

// Ten minutes of stereo sound, encoded without xingmux: no header states the length. The variable bit
// rate file is a tone and then noise, so that its first frames tell nothing of its length.
const std::string ten_minutes = "num-buffers=12920 ! audio/x-raw,rate=44100,channels=2 ! ";
const std::vector<std::pair<std::string, std::string>> long_types{
    {"mp3-10m-cbr", "audiotestsrc num-buffers=25840 ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! "
                    "lamemp3enc target=bitrate bitrate=128 cbr=true"},
    {"mp3-10m-vbr", "concat name=joined ! audioconvert ! lamemp3enc target=quality quality=2 ! filesink "
                    "location=%s audiotestsrc " + ten_minutes + "joined. audiotestsrc wave=white-noise " +
                    ten_minutes + "joined."},
};

void make_long_file(const std::string& description, const fs::path& file) {
    QString pipeline = QString::fromStdString(description);
    if (pipeline.contains("%s")) {
        pipeline.replace("%s", QString::fromStdString(file.string()));
    } else {
        pipeline += QString::fromStdString(" ! filesink location=" + file.string());
    }
    QProcess::execute("gst-launch-1.0", QStringList{"-q"} + QProcess::splitCommand(pipeline));
}

double milliseconds_each(const std::vector<fs::path>& files, const std::function<void(const fs::path&)>& work) {
    QElapsedTimer clock;
    clock.start();
    for (const fs::path& file : files) work(file);
    return static_cast<double>(clock.nsecsElapsed()) / 1e6 / static_cast<double>(files.size());
}

double milliseconds_of(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// The medians of several ways to open the same files, each file opened every way in turn, so that a
// busy moment of the machine weighs on all of them alike; `settle`, untimed, follows each way.
std::vector<double> median_milliseconds(const std::vector<fs::path>& files,
                                        const std::vector<std::function<void(const fs::path&)>>& ways,
                                        const std::function<void()>& settle) {
    std::vector<std::vector<double>> times(ways.size());
    for (const fs::path& file : files) {
        for (size_t way = 0; way < ways.size(); ++way) {
            times[way].push_back(milliseconds_of([&] { ways[way](file); }));
            settle();
        }
    }
    std::vector<double> medians;
    for (std::vector<double>& each : times) {
        std::sort(each.begin(), each.end());
        medians.push_back(each[each.size() / 2]);
    }
    return medians;
}

std::string uri_of(const fs::path& file) {
    gchar* uri = gst_filename_to_uri(file.c_str(), nullptr);
    std::string text = uri;
    g_free(uri);
    return text;
}

// One playbin that prerolls file after file, as a player that keeps its pipeline does.
class ReusedPlaybin {
public:
    ReusedPlaybin() : playbin_(gst_element_factory_make("playbin", nullptr)) {
        g_object_set(playbin_, "flags", 2, "audio-sink",
                     gst_parse_bin_from_description("fakesink sync=true", TRUE, nullptr), nullptr);
    }
    ~ReusedPlaybin() {
        gst_element_set_state(playbin_, GST_STATE_NULL);
        gst_object_unref(playbin_);
    }
    ReusedPlaybin(const ReusedPlaybin&) = delete;
    ReusedPlaybin& operator=(const ReusedPlaybin&) = delete;

    void preroll(const fs::path& file) {
        gst_element_set_state(playbin_, GST_STATE_NULL);
        g_object_set(playbin_, "uri", uri_of(file).c_str(), nullptr);
        gst_element_set_state(playbin_, GST_STATE_PAUSED);
        gst_element_get_state(playbin_, nullptr, nullptr, 10 * GST_SECOND);
    }

private:
    GstElement* playbin_;
};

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

    for (const auto& [label, description] : long_types) {
        const fs::path file = folder / (label + ".mp3");
        make_long_file(description, file);
        files[label].assign(static_cast<size_t>(per_type), file);
    }

    std::printf("%-11s %10s %14s %8s %16s   (medians)\n", "type", "Open ms", "reused playbin", "ratio",
                "Open+Length ms");
    platform::GstMediaPlayer player;
    ReusedPlaybin playbin;
    // The length of an mp3 without the header is read while the song plays: the Open column leaves it
    // to run before the next opening, the last column asks for it at once.
    const auto open_ours = [&](const fs::path& file) {
        player.SetFileName(drive_path_of(file));
        player.Open();
    };
    std::map<std::string, double> ratios;
    std::vector<std::string> labels;
    for (const FileType& type : types) labels.push_back(type.label);
    for (const auto& long_type : long_types) labels.push_back(long_type.first);
    for (const std::string& label : labels) {
        const std::vector<double> medians = median_milliseconds(files[label], {
            open_ours,
            [&](const fs::path& file) { playbin.preroll(file); },
            [&](const fs::path& file) {
                open_ours(file);
                player.Length();
            },
        }, [&] { player.Length(); });
        const double ours = medians[0], reused = medians[1], with_length = medians[2];
        ratios[label] = ours / reused;
        std::printf("%-11s %10.2f %14.2f %8.2f %16.2f\n", label.c_str(), ours, reused, ours / reused, with_length);
    }
    std::printf("(mp3-bare and mp3-10m have no header that states their length: the player reads it the "
                "measuring player's way on a thread of its own while the song starts)\n");
    for (const auto& long_type : long_types) {
        player.SetFileName(drive_path_of(files[long_type.first].front()));
        player.Open();
        std::printf("%s: Length %lld ms for 600000 ms of sound\n", long_type.first.c_str(),
                    static_cast<long long>(player.Length()));
    }
    player.Close();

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
    std::printf("media_open_bench: 10-minute mp3 without length header, Open against a reused playbin: CBR %.2fx, "
                "VBR %.2fx (aim: at most 1.5x)\n", ratios["mp3-10m-cbr"], ratios["mp3-10m-vbr"]);
    fs::remove_all(folder);
    return 0;
}
