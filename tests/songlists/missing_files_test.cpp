/*
 * Checks the window logic that lists songs whose files are missing and lets the user point them to
 * another file or delete them, and rate_song, which stores a rating. MissingFiles works on the
 * caller's list itself and saves it to the given path. A test calls refresh(), selects an entry
 * and then calls change() or remove(), whose dialogs get prepared answers.
 */
#include <gtest/gtest.h>

#include "songlists/missing_files.h"

#include "korvint/text_store.h"
#include "songlists/rating.h"
#include "tests/support/program_folder_fixture.h"
#include "tests/support/recording_dialogs.h"

using namespace songlists;
using testing_support::cp1251;

namespace {

class Missing : public testing::Test {
protected:
    Missing() {
        path = folder.file("Список песен.txt");
        // A '-' as second flag marks a file as missing, which holds for the three gone songs.
        // Records without flags are not listed.
        list = {"+++?:\\ok.mp3:>1|2", "+-+?:\\Music\\gone1.mp3:>1|2", "++5?:\\fine.mp3", "---?:\\gone2.mp3:>1|2",
                "?:\\bare.mp3", "+-+?:\\gone3.mp3:>1|2"};
        korvint::save_list(list, path);
        // Five bytes, which is where the size ":>5" in the changed record comes from.
        testing_support::write_bytes(folder.native() / "new" / "found.mp3", "12345");
    }
    korvint::TextList saved() const {
        korvint::TextList lines;
        korvint::load_list(lines, path);
        return lines;
    }
    testing_support::ProgramFolder folder;
    testing_support::RecordingDialogs dialogs;
    korvint::TextList list;
    std::string path;
};

}  // namespace

TEST_F(Missing, ListsTheSongsWhoseFilesWereMissing) {
    MissingFiles missing(list, path);
    missing.refresh();
    EXPECT_EQ(missing.names(), (korvint::TextList{"gone1.mp3", "gone2.mp3", "gone3.mp3"}));
    EXPECT_EQ(missing.current(), -1);
    missing.change();
    missing.remove();
    EXPECT_TRUE(dialogs.messages.empty() && dialogs.file_filters.empty()) << "no current entry: nothing happens";
}

TEST_F(Missing, ChangingPointsTheSongToTheChosenFile) {
    MissingFiles missing(list, path);
    missing.refresh();
    // The index counts entries of names(), not of the list: entry 1 is gone2.mp3, which is
    // list[3].
    missing.select(1);
    const std::string chosen = folder.drive_path() + "\\new\\found.mp3";
    dialogs.chosen_files = {chosen};
    missing.change();
    EXPECT_EQ(dialogs.file_filters[0], cp1251("gone2.mp3|gone2.mp3|Все файлы (*.*)|*.*"));
    // The drive letter is stored as '?'. The old flags "---" go with the old record, so the song
    // no longer counts as missing.
    EXPECT_EQ(saved()[3], "?" + chosen.substr(1) + ":>5") << "a forbidden song becomes a short record again";
    EXPECT_EQ(missing.names(), (korvint::TextList{"gone1.mp3", "gone3.mp3"}));

    missing.select(0);
    // The same file again, which by now belongs to the song changed above.
    dialogs.chosen_files = {chosen};
    missing.change();
    EXPECT_EQ(saved()[1], "+-+?:\\Music\\gone1.mp3:>1|2") << "a file that is another song of the list is refused";
    EXPECT_EQ(dialogs.messages.back().text, cp1251("Невозможно изменить файл:\r" + folder.native().string() +
                                                   "/new/found.mp3.\rПоскольку этот файл имеется в списке."))
        << "the file is named by its native path";
}

TEST_F(Missing, DeletingOneOrAll) {
    MissingFiles missing(list, path);
    missing.refresh();
    missing.select(1);
    // Answers are button numbers from 1, in the order checked at the end of this test: one file,
    // all, cancel.
    dialogs.answers = {3, 1};
    missing.remove();
    EXPECT_EQ(saved().size(), 6u) << "\"Отмена\" changes nothing";
    missing.remove();
    EXPECT_EQ(saved().size(), 5u);
    EXPECT_EQ(missing.names(), (korvint::TextList{"gone1.mp3", "gone3.mp3"}));
    // gone1.mp3 stands at index 1 of the song list, though it is entry 0 of names().
    EXPECT_EQ(missing.current(), 1) << "the first missing song becomes the current entry";
    dialogs.answers = {2};
    missing.remove();
    EXPECT_EQ(saved(), (korvint::TextList{"+++?:\\ok.mp3:>1|2", "++5?:\\fine.mp3", "?:\\bare.mp3"}));
    EXPECT_TRUE(missing.names().empty());
    missing.close_check("c");
    EXPECT_EQ(dialogs.messages.back().text, cp1251("Нет несуществующих файлов!"));
    EXPECT_EQ(dialogs.messages[0].buttons, (std::array<std::string, 3>{cp1251("1 файл"), cp1251("Все"), cp1251("Отмена")}));
}

// The housekeeping tick reloads the list while a dialog of the window is open; the window acts on the
// song it showed, found again by its path, or on nothing when the song has gone meanwhile.
TEST_F(Missing, DialogsActOnTheSongFoundAgainAfterTheListChanged) {
    MissingFiles missing(list, path);
    missing.refresh();
    missing.select(1);  // gone2.mp3
    // The insertion moves gone2.mp3 from index 3 to 4. Deleting by the old index would remove
    // fine.mp3 instead.
    dialogs.while_showing = [&] { list.insert(list.begin(), "?:\\new.mp3"); };
    dialogs.answers = {1};
    missing.remove();
    EXPECT_EQ(saved(), (korvint::TextList{"?:\\new.mp3", "+++?:\\ok.mp3:>1|2", "+-+?:\\Music\\gone1.mp3:>1|2",
                                          "++5?:\\fine.mp3", "?:\\bare.mp3", "+-+?:\\gone3.mp3:>1|2"}));

    // After the deletion the names are gone1.mp3 and gone3.mp3, so entry 1 is now another song.
    missing.select(1);  // gone3.mp3
    dialogs.while_showing = [&] { list = {"?:\\a.mp3"}; };
    dialogs.chosen_files = {folder.drive_path() + "\\new\\found.mp3"};
    missing.change();
    EXPECT_EQ(list, (korvint::TextList{"?:\\a.mp3"})) << "the song has gone from the list";
    dialogs.answers = {2};
    missing.select(0);
    missing.remove();
    EXPECT_EQ(list, (korvint::TextList{"?:\\a.mp3"}));
}

TEST_F(Missing, RatingIsStoredAsTheThirdFlag) {
    korvint::TextList songs{"?:\\a.mp3:>100", "++2?:\\b.mp3:>1|2", "+++?:\\c.mp3"};
    // A short record has to grow to the full form to hold a rating: the first two flags become '+'
    // and the missing duration 0.
    EXPECT_EQ(rate_song(songs, path, "?:\\a.mp3:>100", '4'), "++4?:\\a.mp3:>100|0");
    EXPECT_EQ(rate_song(songs, path, songs[1], '5'), "++5?:\\b.mp3:>1|2");
    // The '+' leaves the record as it is, without even adding the size and duration.
    EXPECT_EQ(rate_song(songs, path, songs[2], '+'), "+++?:\\c.mp3") << "closed without a choice";
    EXPECT_EQ(saved(), (korvint::TextList{"++4?:\\a.mp3:>100|0", "++5?:\\b.mp3:>1|2", "+++?:\\c.mp3"}));
    // The caller still gets the rated record back, in full form.
    EXPECT_EQ(rate_song(songs, path, "?:\\other.mp3", '1'), "++1?:\\other.mp3:>0|0");
    EXPECT_EQ(saved().size(), 3u) << "a song not in the list leaves the list alone";
}
