// Loudness normalisation through the real playback player: songs mastered at -30, -23, -14 and -8 LUFS,
// and a quiet one with short bursts close to full scale, are measured as the program's measuring process
// measures them, then played with the normalisation on and off into a sink that writes the sound the
// player puts out (32-bit float, so that nothing over full scale is cut off), and that sound is measured
// again. Prints the spread of the output loudness between the four mastered songs (the burst song is held
// down by its peak, not brought to the target), the highest true peak put out with the normalisation on,
// burst song included, and the speed of the measure on one core (seconds of sound measured per second of
// processor time, decoding included). Last line:
//   loudness_bench: spread 0.0 LU on, 22.0 LU off, peak -1.0 dBTP max, measure 205x real time
// Usage: loudness_bench [seconds per song, default 20]
#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/loudness_gain.h"
#include "platform/drives.h"
#include "platform/gst_media_player.h"
#include "platform/loudness_meter.h"
#include "tests/support/audio_files.h"

namespace fs = std::filesystem;

namespace {

const std::vector<double> mastered_lufs{-30, -23, -14, -8};
constexpr double target = -18;
// The burst song: a sine peaking at -30 dBFS with bursts peaking at -0.3 dBFS.
constexpr double burst_quiet = 0.0316;
constexpr double burst_peak = 0.966;

double process_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

platform::Loudness measured(platform::LoudnessDecoder& meter, const fs::path& file) {
    const auto loudness = meter.measure(file);
    if (!loudness) {
        std::fprintf(stderr, "loudness_bench: cannot measure %s\n", file.c_str());
        std::exit(1);
    }
    return *loudness;
}

// Plays the song to its end at the gain; the sink has written what the player put out.
void play(platform::GstMediaPlayer& player, const fs::path& song, double gain) {
    player.SetFileName(platform::drive_table().drive_path(song).value_or(""));
    player.SetSongGain(gain);
    player.Open();
    player.Play();
    while (player.Position() < player.Length()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    player.Close();
}

struct Output {
    double spread = 0;
    double highest_peak = platform::silence_floor;
};

// The spread counts the mastered songs only, the first ones of `songs`.
Output play_all(platform::GstMediaPlayer& player, platform::LoudnessDecoder& meter, const std::vector<fs::path>& songs,
                const engine::LoudnessTable& table, const engine::Normalisation& normalisation, const fs::path& output) {
    double quietest = 0;
    double loudest = -1000;
    Output result;
    std::printf("normalisation %s:\n", normalisation.on ? "on" : "off");
    for (std::size_t i = 0; i < songs.size(); ++i) {
        const fs::path& song = songs[i];
        const double gain = engine::song_gain(table, song.string(), normalisation);
        play(player, song, gain);
        const platform::Loudness out = measured(meter, output);
        std::printf("  %-10s gain %+6.2f dB -> %6.2f LUFS, true peak %7.3f dBTP\n", song.filename().c_str(), gain,
                    out.integrated, out.true_peak);
        if (i < mastered_lufs.size()) {
            quietest = std::min(quietest, out.integrated);
            loudest = std::max(loudest, out.integrated);
        }
        result.highest_peak = std::max(result.highest_peak, out.true_peak);
    }
    result.spread = loudest - quietest;
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 20;
    const fs::path work = fs::temp_directory_path() / ("loudness_bench." + std::to_string(::getpid()));
    fs::create_directories(work);
    const fs::path output = work / "output.wav";
    setenv("MELODRONIK_AUDIO_SINK",
           ("audioconvert ! audio/x-raw,format=F32LE ! wavenc ! filesink location=" + output.string()).c_str(), 1);

    std::vector<fs::path> songs;
    for (const double lufs : mastered_lufs) {
        songs.push_back(work / ("song" + std::to_string(static_cast<int>(lufs)) + ".mp3"));
        testing_support::make_sine_file(songs.back(), seconds, 997, std::pow(10.0, lufs / 20), 2);
    }
    songs.push_back(work / "bursts.wav");
    testing_support::make_burst_file(songs.back(), seconds, burst_quiet, burst_peak);

    platform::LoudnessDecoder meter;
    engine::LoudnessTable table;
    const auto measure_into_table = [&](const fs::path& song) {
        table.put(song.string(), {{}, measured(meter, song)});
    };
    // The speed is that of the mastered mp3 songs; the burst song is a wav, which costs little to decode.
    const double cpu_before = process_seconds();
    std::for_each(songs.begin(), songs.begin() + static_cast<long>(mastered_lufs.size()), measure_into_table);
    const double measure_cpu = process_seconds() - cpu_before;
    measure_into_table(songs.back());
    const double mastered_seconds = seconds * static_cast<double>(mastered_lufs.size());
    const double speed = mastered_seconds / measure_cpu;
    for (const fs::path& song : songs) {
        const platform::Loudness& loudness = table.find(song.string())->loudness;
        std::printf("measured %-10s %6.2f LUFS, true peak %6.2f dBTP\n", song.filename().c_str(), loudness.integrated,
                    loudness.true_peak);
    }
    std::printf("measure: %.1f s of mp3 sound in %.2f s of processor time\n", mastered_seconds, measure_cpu);

    platform::GstMediaPlayer player;
    const Output on = play_all(player, meter, songs, table, {true, target}, output);
    const Output off = play_all(player, meter, songs, table, {false, target}, output);
    fs::remove_all(work);
    std::printf("aims: spread at most 1 LU on, no true peak above -1 dBTP, measure at least 20x real time\n");
    std::printf("loudness_bench: spread %.1f LU on, %.1f LU off, peak %.1f dBTP max, measure %.0fx real time\n",
                on.spread, off.spread, on.highest_peak, speed);
    return 0;
}
