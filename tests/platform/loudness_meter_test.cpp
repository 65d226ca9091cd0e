#include "platform/loudness_process.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>

#include <cmath>
#include <fstream>
#include <string>

#include "tests/support/audio_files.h"
#include "tests/support/program_folder_fixture.h"

using namespace platform;

namespace {

double amplitude_of(double dbfs) { return std::pow(10.0, dbfs / 20); }

// The measuring process in the normal class: on a loaded test machine the idle class may wait minutes.
LoudnessMeter normal_meter() { return LoudnessMeter(LOUDNESS_SERVICE, LoudnessMeter::Priority::normal); }

MeasureStep go_on() { return MeasureStep::go_on; }

// A minute of a 997 Hz stereo sine peaking at `level` dBFS: long enough to be measured still when the
// measure first asks how to go on.
std::filesystem::path long_song(const testing_support::ProgramFolder& folder, double level) {
    const auto song = folder.native() / "long.wav";
    testing_support::make_sine_file(song, 60, 997, amplitude_of(level), 2);
    return song;
}

// Stopped, or with the stop signal on its way: a process of the idle class stops only once it runs.
bool held_stopped(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    bool stopped = false;
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("State:\tT", 0) == 0) stopped = true;
        if (line.rfind("ShdPnd:\t", 0) == 0 && std::stoull(line.substr(8), nullptr, 16) & (1ULL << (SIGSTOP - 1))) {
            stopped = true;
        }
    }
    return stopped;
}

std::string first_word_of_command_line(pid_t process) {
    std::ifstream in("/proc/" + std::to_string(process) + "/cmdline", std::ios::binary);
    std::string first;
    std::getline(in, first, '\0');
    return first;
}

}  // namespace

// A 997 Hz sine peaking at L dBFS in both channels measures L LUFS, with its true peak at L dBTP; a single
// channel sounds from both speakers and so measures the same.
TEST(LoudnessMeter, SineOfKnownLevel) {
    testing_support::ProgramFolder folder;
    struct Case {
        double level;
        int channels;
    } const cases[] = {{-23, 2}, {-8, 2}, {-30, 1}};
    LoudnessMeter meter = normal_meter();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " dBFS, channels " + std::to_string(c.channels));
        const auto file = folder.native() / ("sine" + std::to_string(c.channels) + ".wav");
        testing_support::make_sine_file(file, 3, 997, amplitude_of(c.level), c.channels);
        const auto loudness = meter.measure(file, go_on);
        ASSERT_TRUE(loudness);
        EXPECT_NEAR(loudness->integrated, c.level, 0.5);
        EXPECT_NEAR(loudness->true_peak, c.level, 0.5);
    }
}

TEST(LoudnessMeter, NothingFromBadFilesOrWhenGivenUp) {
    testing_support::ProgramFolder folder;
    LoudnessMeter meter = normal_meter();
    const auto noise = folder.native() / "noise.mp3";
    testing_support::write_bytes(noise, std::string(20000, '\x5a'));
    EXPECT_FALSE(meter.measure(noise, go_on));
    EXPECT_FALSE(meter.measure(folder.native() / "absent.wav", go_on));
    EXPECT_FALSE(meter.measure(folder.native() / "two\nlines.wav", go_on));
    const auto song = long_song(folder, -6);
    EXPECT_FALSE(meter.measure(song, [] { return MeasureStep::give_up; }));
    const auto silence = folder.native() / "silence.wav";
    testing_support::make_sine_file(silence, 1, 440, 0, 2);
    const auto quiet = meter.measure(silence, go_on);
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->integrated, silence_floor);
    EXPECT_TRUE(meter.measure(song, go_on));
}

// The decoding runs in a process of its own, in the idle class, under a name that is not the program's;
// the calling thread keeps its class.
TEST(LoudnessMeter, DecodesInAProcessOfTheIdleClass) {
    testing_support::ProgramFolder folder;
    const auto song = long_song(folder, -23);
    LoudnessMeter meter(LOUDNESS_SERVICE);
    const auto idle = [&] { return sched_getscheduler(meter.process()) == SCHED_IDLE; };
    bool seen_idle = false;
    const auto loudness = meter.measure(song, [&] {
        seen_idle = idle();
        return MeasureStep::give_up;
    });
    // A process that answered before the first look waits for the next file, still in its class.
    if (loudness) seen_idle = idle();
    EXPECT_TRUE(seen_idle);
    EXPECT_EQ(sched_getscheduler(0), SCHED_OTHER);
    LoudnessMeter normal = normal_meter();
    ASSERT_TRUE(normal.measure(song, go_on));
    EXPECT_NE(normal.process(), getpid());
    EXPECT_EQ(first_word_of_command_line(normal.process()), "melodronik-loudness");
}

// A pause holds the measuring process stopped; the measure carries on after it.
TEST(LoudnessMeter, PauseHoldsTheProcessStopped) {
    testing_support::ProgramFolder folder;
    const auto song = long_song(folder, -23);
    LoudnessMeter meter = normal_meter();
    int asked = 0;
    bool stopped = false;
    const auto loudness = meter.measure(song, [&] {
        if (++asked == 2) stopped = held_stopped(meter.process());
        return asked == 1 ? MeasureStep::pause : MeasureStep::go_on;
    });
    EXPECT_TRUE(stopped);
    ASSERT_TRUE(loudness);
    EXPECT_NEAR(loudness->integrated, -23, 0.5);
}

// A measuring process that ends midway (a decoder that crashed) is replaced, and the song measured by the
// next one.
TEST(LoudnessMeter, ProcessThatEndsMidwayIsReplaced) {
    testing_support::ProgramFolder folder;
    const auto song = long_song(folder, -14);
    LoudnessMeter meter = normal_meter();
    pid_t killed = 0;
    const auto loudness = meter.measure(song, [&] {
        if (!killed) ::kill(killed = meter.process(), SIGKILL);
        return MeasureStep::go_on;
    });
    ASSERT_TRUE(loudness);
    EXPECT_NEAR(loudness->integrated, -14, 0.5);
    EXPECT_NE(meter.process(), killed);
}
