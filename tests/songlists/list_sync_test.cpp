/*
 * Checks how flags, ratings, sizes and durations are carried from a source song list into a target
 * list, at three levels. sync_refusal decides whether the choices allow a run, synchronize_record
 * merges one source record into one target record, and synchronize_lists loads both files, pairs
 * songs by path and saves the target. The same SyncChoices value steers all three. The later tests
 * cover damaged sources and targets that cannot be read or written, where the target must keep its
 * content.
 */
#include <gtest/gtest.h>

#include "songlists/list_sync.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <utility>
#include <vector>

#include "korvint/text_store.h"
#include "tests/support/full_disk.h"
#include "tests/support/program_folder_fixture.h"
#include "tests/support/recording_dialogs.h"

using namespace songlists;
using testing_support::cp1251;
namespace fs = std::filesystem;

namespace {

class Sync : public testing::Test {
protected:
    // Both paths come from folder, which is declared before them and so is built first.
    Sync() : target(folder.file("Список песен.txt")), source(folder.file("Старый список песен.txt")) {}

    testing_support::ProgramFolder folder;
    testing_support::RecordingDialogs dialogs;
    std::string target;
    std::string source;
};

}  // namespace

// The checks have an order: a missing source file is reported before missing parameters, and then
// a meaning used twice. Zero means "no data" and may repeat, so {0, 0, 0} passes when the size or
// the duration is chosen.
TEST(SyncRefusal, NamesTheFirstMissingChoice) {
    const std::string no_file = cp1251("Выберите файл для синхронизации!");
    const std::string nothing = cp1251("Выберите хотя бы один параметр для синхронизации!");
    const std::string twice = cp1251("Каждый символ должен имееть свое обозначение!");
    const struct {
        std::string source;
        SyncChoices choices;
        std::string refusal;
    } cases[] = {
        {"", {{0, 0, 0}, false, false}, no_file},
        {"", {{1, 2, 3}, true, true}, no_file},
        {"D:\\s.txt", {{0, 0, 0}, false, false}, nothing},
        {"D:\\s.txt", {{0, 0, 0}, true, false}, ""},
        {"D:\\s.txt", {{0, 0, 0}, false, true}, ""},
        {"D:\\s.txt", {{2, 0, 2}, false, false}, twice},
        {"D:\\s.txt", {{3, 3, 0}, true, true}, twice},
        {"D:\\s.txt", {{0, 1, 1}, false, false}, twice},
        {"D:\\s.txt", {{1, 2, 3}, false, false}, ""},
        {"D:\\s.txt", {{3, 0, 1}, false, false}, ""},
    };
    for (const auto& c : cases) {
        const auto& m = c.choices.meanings;
        EXPECT_EQ(sync_refusal(c.source, c.choices), c.refusal)
            << c.source << " " << m[0] << m[1] << m[2] << c.choices.size << c.choices.duration;
    }
}

// Each source character goes where its meaning says; a rating only upwards in character-code order.
TEST(SyncRecord, CarriesWhatTheChoicesSay) {
    // In meanings the index is the flag position in the source and the value the position in the
    // target, from 1 to 3, with 0 for ignored. With {3, 0, 0} the leading '4' of "4++" becomes the
    // third flag, and a short target record grows to the full form with ":>0|0". A rating of '3'
    // does not replace '5', and '+' does not replace '2', because its code is lower. A flag the
    // source lacks reads as '+', and a duration it lacks as 0.
    const struct {
        SyncChoices choices;
        const char* target;
        const char* source;
        const char* result;
    } cases[] = {
        {{{1, 2, 3}, false, false}, "++5?:\\a.mp3:>10|0", "-+3?:\\A.MP3:>20|9000", "-+5?:\\a.mp3:>10|0"},
        {{{0, 0, 0}, false, true}, "++5?:\\a.mp3:>10|0", "+++?:\\a.mp3:>20|9000", "++5?:\\a.mp3:>10|9000"},
        {{{0, 0, 0}, true, false}, "++5?:\\a.mp3:>10|0", "+++?:\\a.mp3:>20|9000", "++5?:\\a.mp3:>20|0"},
        {{{3, 0, 0}, false, false}, "?:\\a.mp3", "4++?:\\a.mp3", "++4?:\\a.mp3:>0|0"},
        {{{0, 0, 3}, false, false}, "++2?:\\a.mp3:>1|2", "+++?:\\a.mp3", "++2?:\\a.mp3:>1|2"},
        {{{0, 0, 3}, false, false}, "++2?:\\a.mp3:>1|2", "++6?:\\a.mp3", "++6?:\\a.mp3:>1|2"},
        {{{2, 1, 0}, false, false}, "+-+?:\\a.mp3:>1|2", "+-?:\\a.mp3", "-++?:\\a.mp3:>1|2"},
        {{{0, 0, 1}, false, false}, "--+?:\\a.mp3:>1|2", "-?:\\a.mp3:>1|2", "+-+?:\\a.mp3:>1|2"},
        {{{0, 3, 0}, true, true}, "-+1D:\\b.wav:>1|2", "+5+?:\\B.WAV:>7", "-+5D:\\b.wav:>7|0"},
    };
    for (const auto& c : cases) {
        std::string record = c.target;
        // The record is changed in place. Paths are not compared here: the last case merges a "?:"
        // record into a "D:" one, so pairing songs is left to the caller.
        synchronize_record(record, c.source, c.choices);
        EXPECT_EQ(record, c.result) << c.target << " <- " << c.source;
    }
}

// Songs are matched by their stored paths with letter case ignored (Cyrillic too), wherever the source
// holds them; other target lines keep their form.
TEST_F(Sync, MatchesPathsWithoutRegardToLetterCase) {
    korvint::save_list({cp1251("+++?:\\Музыка\\Песня.MP3:>1|2"), "?:\\b.mp3:>5", "?:\\a.mp3", "+++C:\\c.mp3:>1|2",
                        "", "?:\\d.mp3:>4|0"},
                       target);
    korvint::save_list({"-+6?:\\D.mp3:>40|4000", "--3C:\\A.MP3:>10|1000", "-+2?:\\c.mp3:>30|3000",
                        cp1251("-+1?:\\МУЗЫКА\\песня.mp3:>9|900")},
                       source);
    std::vector<std::pair<int, int>> progress;
    // Zero milliseconds between reports lets the callback come for each target line.
    const SyncRun run = synchronize_lists(target, source, {{1, 2, 3}, false, true},
                                          [&](int done, int count) { progress.emplace_back(done, count); },
                                          std::chrono::milliseconds(0));
    // The first song takes the rating '1', whose code is above that of '+', and the duration 900,
    // while its size stays 1 because the size was not chosen. The unmatched b.mp3 and a.mp3 keep
    // their short form.
    EXPECT_EQ(testing_support::list_lines(target), (korvint::TextList{cp1251("-+1?:\\Музыка\\Песня.MP3:>1|900"), "?:\\b.mp3:>5", "?:\\a.mp3",
                                                 "+++C:\\c.mp3:>1|2", "", "-+6?:\\d.mp3:>4|4000"}))
        << "?:\\a.mp3 is not C:\\a.mp3, nor C:\\c.mp3 ?:\\c.mp3";
    EXPECT_EQ(run.status, cp1251("Готово!"));
    // Reports come before a line is handled, so the last is 5 of 6 and not 6 of 6. The empty line
    // counts too.
    EXPECT_EQ(progress, (std::vector<std::pair<int, int>>{{0, 6}, {1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}}));
}

TEST_F(Sync, ListsInTheSameOrderCostOneComparisonARecord) {
    korvint::TextList songs;
    for (int i = 0; i < 100; ++i) songs.push_back("+++?:\\song " + std::to_string(i) + ".mp3:>1|0");
    korvint::save_list(songs, target);
    // Only the flags differ between the two lists, so after the run the target must equal the
    // source exactly.
    for (std::string& record : songs) record.replace(0, 3, "-+4");
    korvint::save_list(songs, source);
    const SyncRun run = synchronize_lists(target, source, {{1, 2, 3}, false, false}, nullptr);
    // The search for a song goes on from the place of the last match. Starting from the top each
    // time would take 1 + 2 + ... + 100 = 5050 comparisons.
    EXPECT_EQ(run.comparisons, 100);
    EXPECT_EQ(testing_support::list_lines(target), songs);
}

TEST_F(Sync, AMissingSourceLeavesTheTargetAsItWas) {
    // A short record and one without a duration: comparing bytes shows that neither was brought
    // into the full form.
    const std::string bytes = "?:\\a.mp3\r\n++5?:\\b.mp3:>1\r\n";
    testing_support::write_bytes(folder.native() / "Список песен.txt", bytes);
    const SyncRun run = synchronize_lists(target, folder.file("Нет такого.txt"), {{1, 2, 3}, true, true}, nullptr);
    EXPECT_EQ(run.status, cp1251("Готово!"));
    EXPECT_EQ(testing_support::read_bytes(folder.native() / "Список песен.txt"), bytes);
}

// Lines of the source that name no song match nothing; a number too long for 64 bits reads as 0 with the
// conversion message, but only when the run takes that number.
TEST_F(Sync, DamagedSourceRecordsMatchNothing) {
    korvint::save_list({"?:\\a.mp3", "?:\\b.mp3:>1|2", "+++", "?:\\c.mp3:>1|2"}, target);
    korvint::save_list({"", "+++", "-", std::string(40000, 'x'), "\x01\x02:\\", "-+1?:\\a.mp3",
                        "-+2?:\\b.mp3:>12345678901234567890123|77", "-+3?:\\c.mp3:>5|66666666666666666666666"},
                       source);
    synchronize_lists(target, source, {{1, 0, 3}, false, true}, nullptr);
    // The "+++" line stays alone although the source has an equal line, since neither names a
    // song. For a.mp3 the source has no duration, so 0 is stored; b.mp3 takes 77 and keeps its own
    // size 1.
    EXPECT_EQ(testing_support::list_lines(target), (korvint::TextList{"-+1?:\\a.mp3:>0|0", "-+2?:\\b.mp3:>1|77", "+++", "-+3?:\\c.mp3:>1|0"}));
    // The conversion message arrives through the event queue, so it is not recorded until the
    // events are processed.
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.messages.size(), 1u) << "the duration of c, not the size of b";
    EXPECT_NE(dialogs.messages[0].text.find("'66666666666666666666666'"), std::string::npos);
}

// A target that cannot be read is not saved over, and one that cannot be written stays whole.
TEST_F(Sync, ATargetThatCannotBeReadOrWrittenStaysAsItWas) {
    korvint::save_list({"-+5?:\\a.mp3:>1|2"}, source);
    fs::create_directory(folder.native() / "Список песен.txt");
    EXPECT_EQ(synchronize_lists(target, source, {{1, 2, 3}, false, false}, nullptr).status,
              cp1251("Невозможно прочитать файл: Список песен.txt"));
    EXPECT_TRUE(fs::is_directory(folder.native() / "Список песен.txt"));

    // The directory is empty, so remove() can take it away and make room for a real file.
    fs::remove(folder.native() / "Список песен.txt");
    const std::string bytes = "+++?:\\a.mp3:>1|2\r\n";
    testing_support::write_bytes(folder.native() / "Список песен.txt", bytes);
    SyncRun run;
    {
        // The list has 18 bytes and the limit is 9, so the save breaks off halfway. The inner
        // block ends the full disk before the files are looked at, and run is declared outside to
        // outlive it.
        const testing_support::FullDisk full_disk(bytes.size() / 2);
        run = synchronize_lists(target, source, {{1, 2, 3}, false, false}, nullptr);
    }
    EXPECT_EQ(run.status, cp1251("Невозможно записать файл: Список песен.txt"));
    EXPECT_EQ(testing_support::read_bytes(folder.native() / "Список песен.txt"), bytes);
    // Searches for names that continue the list's own name after a dot, the form a leftover of the
    // failed save would have.
    for (const auto& entry : fs::directory_iterator(folder.native())) {
        EXPECT_EQ(entry.path().filename().string().find("Список песен.txt."), std::string::npos) << "a temporary file left";
    }
}

// A list that is a link to a file elsewhere is not written through: the run refuses as for a list that
// cannot be written, and the link and the file it points to stay as they were.
TEST_F(Sync, ATargetThatIsALinkIsNotWrittenThrough) {
    korvint::save_list({"-+5?:\\a.mp3:>1|2"}, source);
    const QTemporaryDir elsewhere;
    const fs::path outside = fs::path(elsewhere.path().toStdString()) / "list.txt";
    const std::string bytes = "+++?:\\a.mp3:>1|2\r\n";
    testing_support::write_bytes(outside, bytes);
    const fs::path link = folder.native() / "Список песен.txt";
    fs::create_symlink(outside, link);
    EXPECT_EQ(synchronize_lists(target, source, {{1, 2, 3}, false, false}, nullptr).status,
              cp1251("Невозможно записать файл: Список песен.txt"));
    EXPECT_EQ(testing_support::read_bytes(outside), bytes);
    // Needed beside the byte check: replacing the link by a new file would leave the outside file
    // untouched as well.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(fs::read_symlink(link), outside);
}
