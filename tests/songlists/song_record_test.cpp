/*
 * Checks how a line of a song list is taken apart, changed and looked up. A full record is three
 * one-character flags, the path, ":>", the size, "|" and the duration; everything but the path may
 * be absent. Reading accepts the shorter forms, a rewrite always produces the full one, and lines
 * that hold no song pass through unchanged.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "songlists/song_record.h"
#include "tests/support/program_folder_fixture.h"
#include "tests/support/recording_dialogs.h"

using namespace songlists;
using testing_support::cp1251;

TEST(SongRecord, FieldsOfEveryForm) {
    // The path begins one character before ":\", and what stands in front of it gives the flags by
    // position. "+D:\x.mp3" has one flag and the other two become "+"; "++++x?:\a.mp3" has five
    // characters and the last two are dropped. Spaces inside a number are skipped, so "12 345" is
    // 12345, and a third number is ignored.
    const struct {
        std::string record;
        SongFields fields;
    } cases[] = {
        {"+-3?:\\Music\\Rock\\song.mp3:>4356789|215000", {"+", "-", "3", "?:\\Music\\Rock\\song.mp3", 4356789, 215000}},
        {"?:\\WINDOWS\\Media\\town.mid", {"+", "+", "+", "?:\\WINDOWS\\Media\\town.mid", 0, 0}},
        {"?:\\a.mp3:>1234", {"+", "+", "+", "?:\\a.mp3", 1234, 0}},
        {"-+5D:\\Music\\b.wav:>100|2500", {"-", "+", "5", "D:\\Music\\b.wav", 100, 2500}},
        {"+D:\\x.mp3:>1|2", {"+", "+", "+", "D:\\x.mp3", 1, 2}},
        {"++++x?:\\a.mp3:>1|2|3", {"+", "+", "+", "?:\\a.mp3", 1, 2}},
        {"+++?:\\a.mp3:>12 345|", {"+", "+", "+", "?:\\a.mp3", 12345, 0}},
        {"+++?:\\a.mp3:>|77", {"+", "+", "+", "?:\\a.mp3", 0, 77}},
        {"ab:>5|6", {"a", "b", ":", "ab", 5, 6}},  // no ":\": the first characters are flags
        {"", {"+", "+", "+", "", 0, 0}},
    };
    for (const auto& c : cases) {
        const SongFields f = split_song(c.record);
        EXPECT_EQ(f.flag1, c.fields.flag1) << c.record;
        EXPECT_EQ(f.flag2, c.fields.flag2) << c.record;
        EXPECT_EQ(f.flag3, c.fields.flag3) << c.record;
        EXPECT_EQ(f.path, c.fields.path) << c.record;
        EXPECT_EQ(f.size, c.fields.size) << c.record;
        EXPECT_EQ(f.duration, c.fields.duration) << c.record;
    }
}

TEST(SongRecord, SettersRewriteTheFullForm) {
    std::string record = "?:\\WINDOWS\\Media\\town.mid";
    // The first change fills in all the absent parts: the other flags as "+", both numbers as 0.
    set_song_flag(record, 1, "-");
    EXPECT_EQ(record, "-++?:\\WINDOWS\\Media\\town.mid:>0|0");
    set_song_flag(record, 3, "6");
    set_song_flag(record, 2, "-");
    EXPECT_EQ(record, "--6?:\\WINDOWS\\Media\\town.mid:>0|0");
    // Flags are numbered from 1 to 3; any other number tried here, such as 4, changes nothing.
    set_song_flag(record, 4, "x");
    EXPECT_EQ(record, "--6?:\\WINDOWS\\Media\\town.mid:>0|0");
    set_song_duration(record, 215000);
    EXPECT_EQ(record, "--6?:\\WINDOWS\\Media\\town.mid:>0|215000");

    // Both numbers are too large for 32 bits and must survive whole.
    std::string big = "?:\\big.wav:>5000000000";
    set_song_duration(big, 9000000000);
    EXPECT_EQ(big, "+++?:\\big.wav:>5000000000|9000000000");
}

// Rewriting in place gives what formatting the changed fields gives, whatever the form of the record (lines
// that are no record are left as they are: LinesThatAreNoSongRecord).
TEST(SongRecord, RewritingInPlaceEqualsFormattingTheChangedFields) {
    // Only the named fields change; the rest keep the values read from the record.
    const SongChange change{.flag2 = "-", .size = 7};
    // The forms make the text both grow and shrink in place: a bare path gains flags and numbers,
    // while the longest size is cut down to "7".
    for (const std::string record : {"+-3?:\\Music\\song.mp3:>4356789|215000", "?:\\WINDOWS\\Media\\town.mid",
                                     "?:\\a.mp3:>1234", "+D:\\x.mp3:>1|2", "++++x?:\\a.mp3:>1|2|3", "x:\\y.mp3",
                                     "+++?:\\a.mp3:>-9223372036854775807|9223372036854775807"}) {
        SongFields fields = split_song(record);
        fields.flag2 = "-";
        fields.size = 7;
        std::string rewritten = record;
        rewrite_song(rewritten, change);
        EXPECT_EQ(rewritten, format_song(fields)) << record;
    }
}

TEST(SongRecord, TooLongNumberReadsAsZeroAfterTheMessage) {
    // Stands in for the real dialogs, so the message is recorded and nobody has to close it.
    testing_support::RecordingDialogs dialogs;
    EXPECT_EQ(song_size("?:\\a.mp3:>99999999999999999999999|5"), 0);
    // The duration is still read from the same record. As one message is expected for the two
    // calls, reading it must not convert the faulty size again.
    EXPECT_EQ(song_duration("?:\\a.mp3:>99999999999999999999999|5"), 5);
    // Lets waiting events run before the messages are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST(SongRecord, SameSongMeansSamePathWithoutLetterCase) {
    // The flags and numbers of the wanted text play no part in the comparison, but the drive does:
    // "?" is matched literally, so "D:\a.mp3" does not find "?:\a.mp3".
    const korvint::TextList list{"+++?:\\a.mp3:>1|2", cp1251("-++?:\\Музыка\\Песня.MP3:>1|2"), "C:\\a.mp3"};
    EXPECT_EQ(find_song(list, cp1251("?:\\музыка\\песня.mp3")), 1);
    EXPECT_EQ(find_song(list, cp1251("+-1?:\\МУЗЫКА\\ПЕСНЯ.mp3:>9|9")), 1);
    EXPECT_EQ(find_song(list, "c:\\A.MP3"), 2);
    EXPECT_EQ(find_song(list, "D:\\a.mp3"), -1);
    EXPECT_EQ(find_song({}, "?:\\a.mp3"), -1);
}

// Lines that are not song records (blank, flags without a path, a path without a drive letter or "?" in
// front, longer than 32 KB) are no song: they are never found, nothing is found by them, and a rewrite
// leaves them as they are.
TEST(SongRecord, LinesThatAreNoSongRecord) {
    // The last two rows stand on either side of the length limit: "?:\" is 3 characters, so 3 +
    // 32765 = 32768 is still a record and one more is not.
    const struct {
        std::string line;
        bool song;
    } cases[] = {{"?:\\a.mp3", true},      {"+-3?:\\a.mp3:>1|2", true},  {"C:\\a.mp3:>5", true},
                 {"x-+d:\\a.mp3", true},   {"?:\\", true},
                 {".\\a.mp3", false},      {"1.mp3", false},               {"not a song list", false},
                 {":\\a.mp3", false},      {"+++1:\\a.mp3", false},        {"++:x\\:\\a.mp3", false},
                 {"", false},
                 {"   ", false},             {"+++", false},                 {"+++:>0|0", false},
                 {"++++++:>0|0", false},      {"-+ :>1|2", false},             {"ab:>5|6", false},
                 {"?:\\" + std::string(32768 - 3, 'a'), true}, {"?:\\" + std::string(32768 - 2, 'a'), false}};
    for (const auto& c : cases) {
        EXPECT_EQ(is_song_record(c.line), c.song) << c.line.substr(0, 40);
        std::string rewritten = c.line;
        set_song_flag(rewritten, 1, "-");
        set_song_duration(rewritten, 5);
        // Real records do change under the two setters, so only the other lines are compared.
        if (!c.song) {
            EXPECT_EQ(rewritten, c.line);
        }
    }
    // The first line equals the wanted "" exactly and still must not be found. Such lines keep
    // their places, though: the song is at 3.
    const korvint::TextList list{"", "+++:>0|0", "   ", "+++?:\\a.mp3"};
    EXPECT_EQ(find_song(list, ""), -1);
    EXPECT_EQ(find_song(list, "   "), -1);
    EXPECT_EQ(find_song(list, "+++"), -1);
    EXPECT_EQ(find_song(list, "?:\\A.mp3"), 3);
}
