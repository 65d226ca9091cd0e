#include <gtest/gtest.h>

#include "korvint/text_store.h"
#include "tests/support/program_folder_fixture.h"

using namespace korvint;
using testing_support::cp1251;
using testing_support::ProgramFolder;
using testing_support::read_bytes;
using testing_support::write_bytes;

TEST(TextStore, LineBreaksOfEveryKindEndALine) {
    const struct {
        std::string text;
        TextList lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\n\r\nb", {"a", "", "b"}},
        {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"a\n\r", {"a", ""}},
        {"\r\n", {""}},
        {std::string("\xEF\xBB\xBFx\0y", 6), {std::string("\xEF\xBB\xBFx\0y", 6)}},  // no byte-order mark handling; NUL kept
    };
    for (const auto& c : cases) EXPECT_EQ(split_lines(c.text), c.lines) << c.text;
    EXPECT_EQ(join_lines({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(join_lines({}), "");
}

TEST(TextStore, ListFilesAreReadAndWrittenByteForByte) {
    for (const Saving saving : {Saving::durable, Saving::shared}) {
        ProgramFolder folder;
        const std::string path = folder.file("Список песен.txt");
        const std::filesystem::path native = folder.native() / "Список песен.txt";
        TextList list{"a"};
        EXPECT_FALSE(load_list(list, path));
        EXPECT_TRUE(list.empty());

        write_bytes(native, "one\ntwo");
        EXPECT_TRUE(load_list(list, path));
        EXPECT_EQ(list, (TextList{"one", "two"}));
        EXPECT_TRUE(save_list(list, path, saving));
        EXPECT_EQ(read_bytes(native), "one\r\ntwo\r\n");

        EXPECT_TRUE(save_list({}, path, saving));
        EXPECT_EQ(read_bytes(native), "");
        EXPECT_TRUE(load_list(list, path));
        EXPECT_TRUE(list.empty());
        for (const auto& entry : std::filesystem::directory_iterator(folder.native())) {
            EXPECT_TRUE(entry.path() == native || entry.path().filename().string().find("Список") == std::string::npos)
                << "temporary file left: " << entry.path();
        }
        const auto others_read = std::filesystem::perms::others_read;
        EXPECT_EQ(std::filesystem::status(native).permissions() & others_read, others_read)
            << "another user's copy reads the file too";
    }
}

TEST(TextStore, FileIsFoundWithoutLetterCaseAndSavedInPlace) {
    ProgramFolder folder;
    write_bytes(folder.native() / "Программа.ini", "x=1\r\n");
    TextList list;
    EXPECT_TRUE(load_list(list, folder.file("ПРОГРАММА.INI")));
    EXPECT_TRUE(save_list({"x=2"}, folder.file("программа.ini")));
    EXPECT_EQ(read_bytes(folder.native() / "Программа.ini"), "x=2\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder.native() / "программа.ini"));
}

TEST(TextStore, SaveIntoAMissingFolderFailsAndChangesNothing) {
    ProgramFolder folder;
    EXPECT_FALSE(save_list({"a"}, folder.file("нет\\a.txt")));
    EXPECT_FALSE(save_list({"a"}, "Q:\\a.txt"));
}

TEST(TextStore, BackupIsUsedWhenTheMainFileIsUnusable) {
    ProgramFolder folder;
    const std::string path = folder.file("Программа.ini");
    EXPECT_TRUE(save_list_and_backup({"Form1.Left=5"}, path));
    EXPECT_EQ(read_bytes(folder.native() / "Программа.ini~"), "Form1.Left=5\r\n");

    const struct {
        std::string main_file;
        bool use_backup;
    } cases[] = {{"Form1.Left=7\r\n", false}, {"\r\nForm1.Left=7\r\n", true},
                 {" Form1.Left=7\r\nB=1\r\n", true}, {"", true}};
    for (const auto& c : cases) {
        write_bytes(folder.native() / "Программа.ini", c.main_file);
        TextList list;
        EXPECT_TRUE(load_list_or_backup(list, path));
        EXPECT_EQ(get_line(list, 0), c.use_backup ? "Form1.Left=5" : "Form1.Left=7") << c.main_file;
    }
    std::filesystem::remove(folder.native() / "Программа.ini~");
    TextList list;
    EXPECT_FALSE(load_list_or_backup(list, path));
    EXPECT_TRUE(list.empty()) << "the failed backup load leaves the list empty";
}

TEST(TextStore, LineOperationsPadWithEmptyLines) {
    TextList list;
    set_line(list, 5, "f");
    EXPECT_EQ(list, (TextList{"", "", "", "", "", "f"}));
    set_line(list, -1, "x");
    EXPECT_EQ(list.size(), 6u);

    TextList two{"a", "b"};
    insert_line(two, 5, "n");
    EXPECT_EQ(two, (TextList{"a", "b", "", "", "", "n"}));
    insert_line(two, 0, "z");
    insert_line(two, -1, "x");
    EXPECT_EQ(get_line(two, 0), "z");
    delete_line(two, 0);
    delete_line(two, 99);
    delete_line(two, -1);
    EXPECT_EQ(two, (TextList{"a", "b", "", "", "", "n"}));
    EXPECT_EQ(get_line(two, -1), "");
    EXPECT_EQ(get_line(two, 6), "");
}

TEST(TextStore, EntriesAreFoundByTheirNameTextAnywhereInALine) {
    TextList list{"Left=1", "xx Form1.Left=2 ", "Top=3"};
    EXPECT_EQ(find_entry(list, "Left="), 1) << "the later matching line wins";
    EXPECT_EQ(read_entry(list, "Form1.Left=", "0"), "2 ") << "blanks are part of the value";
    EXPECT_EQ(read_entry(list, "left=", "d"), "d") << "names compare case-sensitively";
    EXPECT_EQ(find_entry(list, ""), -1);
    EXPECT_EQ(read_entry_line(list, "Width=", "100"), "Width=100");
    EXPECT_EQ(list.size(), 3u) << "a default is not written back";

    write_entry(list, "Form1.Left=", "9");
    write_entry(list, "Width=", "100");
    EXPECT_EQ(list, (TextList{"Left=1", "Form1.Left=9", "Top=3", "Width=100"}));
}

TEST(TextStore, SingleLinesOfFiles) {
    ProgramFolder folder;
    const std::string path = folder.file("Конфигурация.tmp");
    EXPECT_EQ(read_file_line(path, 0), "");
    write_file_line(path, 2, ">Play");
    EXPECT_EQ(read_bytes(folder.native() / "Конфигурация.tmp"), "\r\n\r\n>Play\r\n");
    EXPECT_EQ(read_file_line(path, 2), ">Play");
    append_file_line(path, "end");
    EXPECT_EQ(read_file_line(path, 3), "end");

    const std::string log = folder.file("Короткие песни.txt");
    append_file_line(log, "?:\\a.mp3");
    append_file_line(log, "?:\\b.mp3");
    EXPECT_EQ(read_bytes(folder.native() / "Короткие песни.txt"), "?:\\a.mp3\r\n?:\\b.mp3\r\n");
}
