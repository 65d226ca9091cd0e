#include "platform/loudness_meter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/audio_files.h"
#include "tests/support/program_folder_fixture.h"

using namespace platform;

namespace {

double amplitude_of(double dbfs) { return std::pow(10.0, dbfs / 20); }

}  // namespace

// A 997 Hz sine peaking at L dBFS in both channels measures L LUFS, with its true peak at L dBTP; a single
// channel sounds from both speakers and so measures the same.
TEST(LoudnessMeter, SineOfKnownLevel) {
    testing_support::ProgramFolder folder;
    struct Case {
        double level;
        int channels;
    } const cases[] = {{-23, 2}, {-8, 2}, {-30, 1}};
    LoudnessMeter meter;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " dBFS, channels " + std::to_string(c.channels));
        const auto file = folder.native() / ("sine" + std::to_string(c.channels) + ".wav");
        testing_support::make_sine_file(file, 3, 997, amplitude_of(c.level), c.channels);
        const auto loudness = meter.measure(file, [] { return true; });
        ASSERT_TRUE(loudness);
        EXPECT_NEAR(loudness->integrated, c.level, 0.5);
        EXPECT_NEAR(loudness->true_peak, c.level, 0.5);
    }
}

TEST(LoudnessMeter, NothingFromBadFilesOrWhenStopped) {
    testing_support::ProgramFolder folder;
    LoudnessMeter meter;
    const auto noise = folder.native() / "noise.mp3";
    testing_support::write_bytes(noise, std::string(20000, '\x5a'));
    EXPECT_FALSE(meter.measure(noise, [] { return true; }));
    EXPECT_FALSE(meter.measure(folder.native() / "absent.wav", [] { return true; }));
    const auto song = folder.native() / "song.wav";
    testing_support::make_sine_file(song, 2, 440, 0.5, 2);
    EXPECT_FALSE(meter.measure(song, [] { return false; }));
    const auto silence = folder.native() / "silence.wav";
    testing_support::make_sine_file(silence, 1, 440, 0, 2);
    const auto quiet = meter.measure(silence, [] { return true; });
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->integrated, silence_floor);
    EXPECT_TRUE(meter.measure(song, [] { return true; }));
}
