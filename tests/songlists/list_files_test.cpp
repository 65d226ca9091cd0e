/*
 * Checks which files of the program folder song_list_files offers as song lists, and in what
 * order. Each test fills a folder with files, whose content plays no part, and compares the
 * returned names. Ordinary song lists come first and dated new-song lists after them, each kind
 * sorted by name.
 */
#include <gtest/gtest.h>

#include "songlists/list_files.h"

#include <set>

#include "tests/support/program_folder_fixture.h"

using testing_support::cp1251;

TEST(ListFiles, OfferSongListsThenNewSongLists) {
    testing_support::ProgramFolder folder;
    // Five of the nine are refused: an ending after ".txt", the two words in reverse order, a date
    // without seconds, text after the date, and another kind of file.
    for (const char* name : {"Список песен.txt", "Мой список ПЕСЕН рок.TXT", "Новые 2026.12.15 10.20.30.txt",
                             "Список песен, ожидающих к воспроизведению.txt", "Список песен.txt.bak", "песен Список.txt",
                             "Новые 2026.12.15 10.20.txt", "Новые 2026.12.15 10.20.30 копия.txt", "Программа.ini"}) {
        testing_support::write_bytes(folder.native() / name, "x");
    }
    // A folder is not offered even though its name would fit.
    folder.make_native_folder("Список песен папка.txt");
    const korvint::TextList found = songlists::song_list_files(folder.drive_path());
    // Stops the test on a wrong count, since the lines below reach up to element 3.
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(std::set<std::string>(found.begin(), found.begin() + 3),
              (std::set<std::string>{cp1251("Список песен.txt"), cp1251("Мой список ПЕСЕН рок.TXT"),
                                     cp1251("Список песен, ожидающих к воспроизведению.txt")}));
    EXPECT_EQ(found[3], cp1251("Новые 2026.12.15 10.20.30.txt")) << "the new-song lists come last";
}

TEST(ListFiles, EachKindInNameOrder) {
    testing_support::ProgramFolder folder;
    const std::vector<const char*> ordered{"Ёлочный список песен.txt", "Мой список песен.txt", "Список песен 02.txt",
                                           "список песен 10.txt", "Новые 2025.01.01 00.00.00.txt",
                                           "Новые 2026.12.15 10.20.30.txt"};
    // Files are created in reverse, so the order of creation cannot pass for name order.
    for (auto name = ordered.rbegin(); name != ordered.rend(); ++name) testing_support::write_bytes(folder.native() / *name, "x");
    korvint::TextList expected;
    for (const char* name : ordered) expected.push_back(cp1251(name));
    EXPECT_EQ(songlists::song_list_files(folder.drive_path()), expected);
}
