/*
 * Drives ListBuild, which turns a scan of song files into the saved song list, and
 * check_list_name, which judges a name typed for that list. A build test first puts an old list on
 * the disk, then calls start(), which may refuse, and then tick() until the phase is idle. The
 * copying phase writes the target with the old flags and durations, and the phase after it writes
 * the list of new songs. The fixture fixes the clock and the decimal separator, because file names
 * and percentages depend on them.
 */
#include <gtest/gtest.h>

#include "songlists/list_build.h"

#include <optional>

#include "korvint/text_store.h"
#include "platform/clock.h"
#include "platform/locale_seam.h"
#include "tests/support/program_folder_fixture.h"

using namespace songlists;
using testing_support::cp1251;
using Phase = ListBuild::Phase;
using testing_support::read_bytes;
using testing_support::write_bytes;

namespace {

// A time slice no phase can use up, so each phase ends within a single tick. A slice of zero, as
// in SlicesGoOnWhereTheLastTickStopped, gives the opposite extreme.
constexpr std::chrono::milliseconds whole_phase{std::chrono::hours(1)};

class Build : public testing::Test {
protected:
    // The body runs after the members are built, so the clock whose address is installed already
    // exists. The fixed separator makes "33.33%" independent of the machine's locale.
    Build() {
        platform::install_clock(&clock);
        platform::set_decimal_separator('.');
    }
    // The installed pointer must be taken back here, while the clock member is still alive;
    // members are destroyed after this body.
    ~Build() override {
        platform::install_clock(nullptr);
        platform::set_decimal_separator(0);
    }
    // Ticks until the build is idle; the number of ticks.
    static int run(ListBuild& build) {
        int ticks = 0;
        // The limit of 1000 turns a build that never becomes idle into a wrong tick count instead
        // of a hanging test.
        while (build.phase() != Phase::idle && ticks < 1000) {
            build.tick();
            ++ticks;
        }
        return ticks;
    }
    // Gives nothing when the list cannot be loaded, so that a list that was never written differs
    // from one written empty.
    static std::optional<korvint::TextList> file(const std::string& path) {
        korvint::TextList lines;
        if (!korvint::load_list(lines, path)) return std::nullopt;
        return lines;
    }
    std::optional<korvint::TextList> new_songs() const { return file(folder.file("Новые 2024.03.05 14.07.09.txt")); }

    testing_support::ProgramFolder folder;
    platform::SettableClock clock{platform::make_date_time(2024, 3, 5, 14, 7, 9)};
    // Must stay below folder: default member initializers run in order of declaration, and this
    // one calls folder.
    std::string target = folder.file("Список песен.txt");
    // Scan records are short, a path and a size. Against the old list below, a.mp3 is known with
    // another size, new.mp3 is unknown, and B.mp3 differs from b.mp3 by case.
    const korvint::TextList scanned = {"?:\\M\\a.mp3:>150", "?:\\M\\new.mp3:>9", "?:\\M\\B.mp3:>7"};
    const korvint::TextList old = {"++5?:\\M\\gone.mp3:>1|2", "-+4?:\\M\\a.mp3:>100|200000", "+-+?:\\M\\b.mp3:>7|300"};
    // The scan above keeps one of the old list's three songs: the owner has said yes to that.
    const ListBuild::Confirm yes = [](const std::string&) { return true; };
};

}  // namespace

TEST_F(Build, OldValuesAreCarriedWithTheNewSizeAndNewSongsKeptApart) {
    korvint::save_list(old, target);
    ListBuild build(whole_phase);
    build.start(scanned, target, true, true, yes);
    EXPECT_EQ(build.status(0), cp1251("Синхронизация..."));
    EXPECT_EQ(build.status(1), "3");
    // tick() returns the phase reached after its work. The target is already saved when copying
    // ends, one tick before the new-songs list appears.
    EXPECT_EQ(build.tick(), Phase::new_songs);
    // For a.mp3 the flags "-+4" and the duration 200000 come from the old list and the size 150
    // from the scan, not the old 100. The order is that of the scan, and gone.mp3 is dropped.
    EXPECT_EQ(file(target), (korvint::TextList{"-+4?:\\M\\a.mp3:>150|200000", "?:\\M\\new.mp3:>9", "?:\\M\\B.mp3:>7"}))
        << "B.mp3 differs from b.mp3 in letter case only: a new song";
    EXPECT_EQ(build.status(0), cp1251("Поиск новых песен..."));
    EXPECT_EQ(new_songs(), std::nullopt);
    EXPECT_EQ(build.tick(), Phase::idle);
    EXPECT_EQ(new_songs(), (korvint::TextList{"?:\\M\\new.mp3:>9", "?:\\M\\B.mp3:>7"}));
}

TEST_F(Build, CheckBoxesAndTheOldListDecideWhatIsWritten) {
    const korvint::TextList scan_records_only = scanned;
    const korvint::TextList carried = {"-+4?:\\M\\a.mp3:>150|200000", "?:\\M\\new.mp3:>9", "?:\\M\\B.mp3:>7"};
    const korvint::TextList both_new = {"?:\\M\\new.mp3:>9", "?:\\M\\B.mp3:>7"};
    // Expected when the old list equals the scan: a short old record still counts as a match, so
    // its song is written in full form with the flags "+++" and the duration 0.
    const korvint::TextList all_full = {"+++?:\\M\\a.mp3:>150|0", "+++?:\\M\\new.mp3:>9|0", "+++?:\\M\\B.mp3:>7|0"};
    struct Case {
        const char* what;
        // Nothing here means that no list file exists before the build, which is a different start
        // from an empty list.
        std::optional<korvint::TextList> old_list;
        bool copy_old_values;
        bool keep_new_songs;
        korvint::TextList saved;
        std::optional<korvint::TextList> new_songs;
    };
    const Case cases[] = {
        {"CheckBox1 off: scan records only", old, false, true, scan_records_only, both_new},
        {"CheckBox2 off: no new-songs list", old, true, false, carried, std::nullopt},
        {"no old list: no new-songs list", std::nullopt, true, true, scan_records_only, std::nullopt},
        {"empty old list: no new-songs list", korvint::TextList{}, true, true, scan_records_only, std::nullopt},
        {"nothing new: no new-songs list", scanned, true, true, all_full, std::nullopt},
    };
    for (const Case& c : cases) {
        // The clock stands still, so every case would use the same new-songs name; a file left by
        // an earlier case would pass for this one's result.
        std::filesystem::remove(folder.native() / "Новые 2024.03.05 14.07.09.txt");
        std::filesystem::remove(folder.native() / "Список песен.txt");
        if (c.old_list) korvint::save_list(*c.old_list, target);
        ListBuild build(whole_phase);
        build.start(scanned, target, c.copy_old_values, c.keep_new_songs, yes);
        // Both phases take their tick even when a check box is off or there is nothing to write.
        EXPECT_EQ(run(build), 2) << c.what;
        EXPECT_EQ(file(target), c.saved) << c.what;
        EXPECT_EQ(new_songs(), c.new_songs) << c.what;
    }
}

TEST_F(Build, SlicesGoOnWhereTheLastTickStopped) {
    // The old records stand in another order than the scan, so matches cannot come from equal
    // positions. The added new.mp3 makes four old records against three scanned ones.
    korvint::TextList reversed(old.rbegin(), old.rend());
    reversed.push_back("+++?:\\M\\new.mp3:>1|5");
    korvint::save_list(reversed, target);
    ListBuild build(std::chrono::milliseconds(0));
    build.start(scanned, target, true, true, yes);
    EXPECT_EQ(build.tick(), Phase::copying);
    // One scanned song of three is done: 1 / 3 = 33.33%.
    EXPECT_EQ(build.status(1), "33.33%");
    // Eight more ticks after the first, nine in all, where a build with whole_phase needs two.
    EXPECT_EQ(run(build), 3 + 4 + 1);
    EXPECT_EQ(build.status(0), cp1251("Поиск новых песен..."));
    // Four digits are shown here as in "33.33%", so a full count has one decimal place.
    EXPECT_EQ(build.status(1), "100.0%");
    EXPECT_EQ(file(target), (korvint::TextList{"-+4?:\\M\\a.mp3:>150|200000", "+++?:\\M\\new.mp3:>9|5", "?:\\M\\B.mp3:>7"}));
    EXPECT_EQ(new_songs(), (korvint::TextList{"?:\\M\\B.mp3:>7"}));
}

// Saving the scan over a list that could not be read would lose every flag and duration it holds.
TEST_F(Build, ATargetThatCannotBeReadIsNotBuiltOver) {
    // A directory under the list's name exists but cannot be loaded as a list, which start() must
    // tell apart from a target that is absent. The file inside shows that the directory was not
    // replaced.
    std::filesystem::create_directory(folder.native() / "Список песен.txt");
    write_bytes(folder.native() / "Список песен.txt" / "inside", "kept");
    ListBuild build(whole_phase);
    EXPECT_FALSE(build.start(scanned, target, true, true));
    EXPECT_EQ(build.phase(), Phase::idle);
    EXPECT_EQ(build.status(0), cp1251("Невозможно прочитать файл: Список песен.txt"));
    EXPECT_EQ(read_bytes(folder.native() / "Список песен.txt" / "inside"), "kept");
}

// A scan that keeps fewer than half of the list's songs replaces the list only after a "Да", however many
// songs it found.
TEST_F(Build, AScanThatDropsMostOfTheSongsAsksFirst) {
    // The empty last line is no song, so the question counts 4 and not 5.
    const korvint::TextList four = {old[0], old[1], old[2], "+++?:\\M\\c.mp3:>1|2", ""};
    const korvint::TextList one = {scanned[0], scanned[1]};
    // Keeps a.mp3 and c.mp3, 2 of 4. That is exactly half and not fewer, so no question is due;
    // the prepared answer "no" would stop the build if one were asked.
    const korvint::TextList two = {scanned[0], "?:\\M\\c.mp3:>1"};
    // Four songs against four, yet 0 are kept, since B.mp3 does not match b.mp3. Comparing the
    // totals alone would miss this loss.
    const korvint::TextList none_of_them = {scanned[1], scanned[2], "?:\\M\\d.mp3:>1", "?:\\M\\e.mp3:>1"};
    struct Case {
        const char* what;
        korvint::TextList scan;
        std::optional<bool> answer;  // nothing: no way to ask
        std::string question;        // empty: not asked
        bool started;
    };
    const std::string one_kept = "Песен в прежнем списке: 4, из них останется: 1. Песен в новом списке: 2. Заменить прежний список?";
    const Case cases[] = {
        {"one of four, \"Нет\"", one, false, one_kept, false},
        {"one of four, no way to ask", one, std::nullopt, "", false},
        {"one of four, \"Да\"", one, true, one_kept, true},
        {"two of four: half is kept", two, false, "", true},
        {"as many songs, none of the list's (a letter case differs)", none_of_them, false,
         "Песен в прежнем списке: 4, из них останется: 0. Песен в новом списке: 4. Заменить прежний список?", false},
    };
    for (const Case& c : cases) {
        korvint::save_list(four, target);
        const std::string bytes = read_bytes(folder.native() / "Список песен.txt");
        std::vector<std::string> questions;
        // Stays an empty function when the case has no answer; start() then has to refuse by
        // itself.
        ListBuild::Confirm confirm;
        if (c.answer) {
            confirm = [&](const std::string& question) {
                questions.push_back(question);
                return *c.answer;
            };
        }
        ListBuild build(whole_phase);
        EXPECT_EQ(build.start(c.scan, target, true, true, confirm), c.started) << c.what;
        EXPECT_EQ(questions, c.question.empty() ? std::vector<std::string>{} : std::vector{cp1251(c.question)}) << c.what;
        if (!c.started) {
            EXPECT_EQ(build.phase(), Phase::idle) << c.what;
            EXPECT_EQ(build.status(0), cp1251("Список песен не изменен.")) << c.what;
            EXPECT_EQ(run(build), 0) << c.what;
            // Compared as bytes, because a rewritten file could still load as the same records.
            EXPECT_EQ(read_bytes(folder.native() / "Список песен.txt"), bytes) << c.what;
        } else {
            run(build);
            EXPECT_EQ(file(target)->size(), c.scan.size()) << c.what;
        }
    }
}

TEST(ListName, EditTwoIsResetWhenAWordIsMissing) {
    const std::pair<const char*, bool> cases[] = {
        {"Список песен.txt", false},  {"Мой Список старых песен 2.txt", false}, {"", true},
        {"список песен.txt", true},  {"Список песен.TXT", true},                {"Список.txt", true},
    };
    for (const auto& [text, reset] : cases) {
        const ListNameCheck check = check_list_name(cp1251(text));
        EXPECT_EQ(check.reset, reset) << text;
        EXPECT_EQ(check.text, reset ? cp1251("Список песен.txt") : cp1251(text)) << text;
        // "Список песен" has 6 + 1 + 5 = 12 characters, so after a reset the caret stands just
        // before ".txt".
        EXPECT_EQ(check.caret, reset ? 12 : 0) << text;
    }
}
