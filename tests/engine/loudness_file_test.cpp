#include "engine/loudness_file.h"

#include <gtest/gtest.h>

#include "korvint/text_store.h"
#include "tests/support/program_folder_fixture.h"

using namespace engine;

namespace {

MeasuredSong song(const std::string& path, double integrated = -14.5) {
    return {path, {4356789, 1734500000123456789}, {integrated, -0.87}};
}

}  // namespace

TEST(LoudnessFile, LineReadsBack) {
    const std::string line = measured_song_line(song("Z:\\Music\\a|b.mp3"));
    EXPECT_EQ(line, "Z:\\Music\\a|b.mp3:>4356789|1734500000123456789|-14.50|-0.87");
    const auto read = parse_measured_song(line);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->path, "Z:\\Music\\a|b.mp3");
    EXPECT_EQ(read->stamp, (FileStamp{4356789, 1734500000123456789}));
    EXPECT_DOUBLE_EQ(read->loudness.integrated, -14.5);
    EXPECT_DOUBLE_EQ(read->loudness.true_peak, -0.87);
}

// The true peak is kept rounded up, so that the gain worked out from the file never takes a song over the
// peak ceiling.
TEST(LoudnessFile, PeakIsRoundedUp) {
    MeasuredSong measured = song("Z:\\a.mp3");
    for (const auto& [peak, text] : {std::pair{-0.295, "|-0.29"}, {-0.2901, "|-0.29"}, {-3.0, "|-3.00"}, {0.001, "|0.01"}}) {
        measured.loudness.true_peak = peak;
        const std::string line = measured_song_line(measured);
        EXPECT_EQ(line.substr(line.rfind('|')), text) << peak;
    }
}

TEST(LoudnessFile, DamagedLinesAreNoSongs) {
    const char* damaged[] = {
        "",
        "Z:\\a.mp3",
        ":>1|2|-3|-4",
        "Z:\\a.mp3:>1|2|-3",
        "Z:\\a.mp3:>1|2|-3|-4|5",
        "Z:\\a.mp3:>1|2|-3|",
        "Z:\\a.mp3:>x|2|-3|-4",
        "Z:\\a.mp3:>1|2|-3,5|-4",
        "Z:\\a.mp3:>1|2|nan|-4",
        "Z:\\a.mp3:>1|2|-3|inf",
        "Z:\\a.mp3:>1|2|-1e300|-4",
        "Z:\\a.mp3:>99999999999999999999|2|-3|-4",
    };
    for (const char* line : damaged) EXPECT_FALSE(parse_measured_song(line)) << line;
}

// The file keeps the list's songs in its order, once each, under the list's spelling of their paths; a
// damaged line is passed over and left out by the next save; of two lines of one song the later stands.
TEST(LoudnessFile, FileFollowsTheList) {
    testing_support::ProgramFolder folder;
    const std::string path = folder.file("Громкость мелодий.txt");
    korvint::save_list({measured_song_line(song("?:\\a.mp3", -30)), measured_song_line(song("?:\\b.mp3", -20)), "junk:>1|2",
                        measured_song_line(song("?:\\A.mp3"))},
                       path);
    LoudnessTable table = load_loudness_table(path);
    ASSERT_EQ(table.size(), 2u);
    ASSERT_TRUE(table.find("?:\\a.mp3"));
    EXPECT_DOUBLE_EQ(table.find("?:\\a.mp3")->loudness.integrated, -14.5);

    const korvint::TextList list{"+++?:\\a.mp3:>4|5", "+++?:\\c.mp3:>1|2", "?:\\a.mp3"};
    EXPECT_TRUE(keep_songs_of(table, list));
    EXPECT_FALSE(keep_songs_of(table, list));
    EXPECT_EQ(loudness_lines(table, list), korvint::TextList{measured_song_line(song("?:\\a.mp3"))});
}
