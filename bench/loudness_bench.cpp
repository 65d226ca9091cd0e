// Loudness normalisation through the real playback player: songs mastered at -30, -23, -14 and -8 LUFS
// are measured as the program measures them in the background, then played with the normalisation on and
// off into a sink that writes the sound the player puts out (32-bit float, so that nothing over full scale
// is cut off), and that sound is measured again. Prints the spread of the output loudness between the
// songs, the highest true peak put out with the normalisation on, and the speed of the background measure
// on one core (seconds of sound measured per second of processor time, decoding included). Last line:
//   loudness_bench: spread 0.0 LU on, 22.0 LU off, peak -17.8 dBTP max, measure 181x real time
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

double process_seconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

platform::Loudness measured(platform::LoudnessMeter& meter, const fs::path& file) {
    const auto loudness = meter.measure(file, [] { return true; });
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

Output play_all(platform::GstMediaPlayer& player, platform::LoudnessMeter& meter, const std::vector<fs::path>& songs,
                const engine::LoudnessTable& table, const engine::Normalisation& normalisation, const fs::path& output) {
    double quietest = 0;
    double loudest = -1000;
    Output result;
    std::printf("normalisation %s:\n", normalisation.on ? "on" : "off");
    for (const fs::path& song : songs) {
        const double gain = engine::song_gain(table, song.string(), normalisation);
        play(player, song, gain);
        const platform::Loudness out = measured(meter, output);
        std::printf("  %-10s gain %+6.2f dB -> %6.2f LUFS, true peak %6.2f dBTP\n", song.filename().c_str(), gain,
                    out.integrated, out.true_peak);
        quietest = std::min(quietest, out.integrated);
        loudest = std::max(loudest, out.integrated);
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

    platform::LoudnessMeter meter;
    engine::LoudnessTable table;
    const double cpu_before = process_seconds();
    for (const fs::path& song : songs) table[engine::loudness_key(song.string())] = {song.string(), {}, measured(meter, song)};
    const double measure_cpu = process_seconds() - cpu_before;
    const double speed = seconds * static_cast<double>(songs.size()) / measure_cpu;
    for (const fs::path& song : songs) {
        const platform::Loudness& loudness = table.at(engine::loudness_key(song.string())).loudness;
        std::printf("measured %-10s %6.2f LUFS, true peak %6.2f dBTP\n", song.filename().c_str(), loudness.integrated,
                    loudness.true_peak);
    }
    std::printf("background measure: %.1f s of sound in %.2f s of processor time\n",
                seconds * static_cast<double>(songs.size()), measure_cpu);

    platform::GstMediaPlayer player;
    const Output on = play_all(player, meter, songs, table, {true, target}, output);
    const Output off = play_all(player, meter, songs, table, {false, target}, output);
    fs::remove_all(work);
    std::printf("aims: spread at most 1 LU on, no peak above -1 dBTP, measure at least 20x real time\n");
    std::printf("loudness_bench: spread %.1f LU on, %.1f LU off, peak %.1f dBTP max, measure %.0fx real time\n",
                on.spread, off.spread, on.highest_peak, speed);
    return 0;
}
