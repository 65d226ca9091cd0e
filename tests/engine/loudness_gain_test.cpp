/*
 * Checks how a song's gain follows from its measured loudness, its true peak and the target, first
 * with bare numbers and then through a table looked up by path. In the cases the gain is the
 * target less the loudness, limited so that the peak ends no higher than -1 and no song is raised
 * by more than 20.
 */
#include "engine/loudness_gain.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

LoudnessTable table_of(const std::vector<platform::Loudness>& songs) {
    LoudnessTable table;
    for (size_t i = 0; i < songs.size(); ++i) {
        const std::string path = "?:\\" + std::to_string(i) + ".mp3";
        table.put(path, {{}, songs[i]});
    }
    return table;
}

}  // namespace

TEST(LoudnessGain, TargetUnderThePeakCeiling) {
    struct Case {
        const char* name;
        platform::Loudness song;
        double target;
        double gain;
    } const cases[] = {
        {"loud master lowered", {-8, -0.1}, -18, -10},
        {"quiet song raised", {-30, -20}, -18, 12},
        {"raise stopped by the peak", {-30, -5}, -18, 4},
        {"peak over the ceiling lowered even at the target", {-18, 0.5}, -18, -1.5},
        {"another target", {-23, -10}, -14, 9},
        {"silence raised no more than the player can", {platform::silence_floor, platform::silence_floor}, -18, 20},
    };
    for (const Case& c : cases) EXPECT_DOUBLE_EQ(normalising_gain(c.song, c.target), c.gain) << c.name;
}

TEST(LoudnessGain, UnmeasuredSongsPlayAtTheMedianGain) {
    const Normalisation normalisation{true, -18};
    EXPECT_DOUBLE_EQ(song_gain({}, "?:\\new.mp3", normalisation), 0);
    const LoudnessTable odd = table_of({{-8, -1}, {-20, -10}, {-30, -20}});
    // The three songs' own gains are -10, 2 and 12, so a song missing from the table gets the
    // middle one.
    EXPECT_DOUBLE_EQ(song_gain(odd, "?:\\new.mp3", normalisation), 2);
    const LoudnessTable even = table_of({{-8, -1}, {-20, -10}, {-30, -20}, {-12, -2}});
    // With an even count the two middle gains are averaged: of -10, -6, 2 and 12 that is (-6 + 2)
    // / 2 = -2.
    EXPECT_DOUBLE_EQ(song_gain(even, "?:\\new.mp3", normalisation), -2);
    EXPECT_DOUBLE_EQ(song_gain(even, "?:\\3.MP3", normalisation), -6);
}

TEST(LoudnessGain, OffMeansNoGain) {
    const LoudnessTable table = table_of({{-30, -20}});
    EXPECT_DOUBLE_EQ(song_gain(table, "?:\\0.mp3", {false, -18}), 0);
    EXPECT_DOUBLE_EQ(song_gain(table, "?:\\new.mp3", {false, -18}), 0);
}
