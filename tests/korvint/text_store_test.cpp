#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <functional>
#include <set>

#include "korvint/error_log.h"
#include "korvint/paths.h"
#include "korvint/file_io.h"
#include "korvint/text_store.h"
#include "korvint/updater_list.h"
#include "korvint/work_schedule.h"
#include "platform/clock.h"
#include "platform/file_lookups.h"
#include "tests/support/full_disk.h"
#include "tests/support/program_folder_fixture.h"

using namespace korvint;
using testing_support::cp1251;
using testing_support::ProgramFolder;
using testing_support::let_the_clock_move;
using testing_support::overwrite_in_place;
using testing_support::overwrite_unseen;
using testing_support::read_bytes;
using testing_support::replace_keeping_time;
using testing_support::write_bytes;
namespace fs = std::filesystem;

namespace {

// A program folder whose error log lies in it, on a settable clock, counting the attempts at a file: each
// pause comes between two of them.
class FailingFiles {
public:
    FailingFiles() {
        platform::install_clock(&clock);
        set_error_log_path(folder.file("Ошибки программы.txt"));
        set_retry_pause([this] { ++pauses; });
    }
    ~FailingFiles() {
        set_retry_pause(nullptr);
        set_error_log_path("");
        platform::install_clock(nullptr);
    }
    TextList log() const {
        TextList lines;
        load_list(lines, error_log_path());
        return lines;
    }
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder.native())) names.insert(entry.path().filename().string());
        return names;
    }

    ProgramFolder folder;
    platform::SettableClock clock{platform::make_date_time(2026, 12, 15, 12)};
    int pauses = 0;
};

// What makes a file of the program unusable for good; `name` is the file's UTF-8 name in the folder.
struct Spoiled {
    const char* what;
    const char* name;
    std::function<void(const fs::path& folder)> spoil;
    bool needs_permissions;  // root reads and writes such files anyway
};

bool runs_as_root() { return ::geteuid() == 0; }

// Runs `check` in a new folder for each place where a save fails for good, with each kind of saving; the
// places that only permissions close are left out for root, who writes there anyway.
void in_each_lasting_write_failure(const std::function<void(const Spoiled&, Saving, FailingFiles&)>& check) {
    const Spoiled cases[] = {
        {"a folder in place of the file", "list.txt", [](const fs::path& f) { fs::create_directory(f / "list.txt"); }, false},
        {"a path through a file", "file\\list.txt", [](const fs::path& f) { write_bytes(f / "file", "x"); }, false},
        {"a read-only file", "list.txt",
         [](const fs::path& f) {
             write_bytes(f / "list.txt", "old");
             fs::permissions(f / "list.txt", fs::perms::owner_read);
         },
         true},
        {"a read-only folder", "ro\\list.txt",
         [](const fs::path& f) {
             fs::create_directory(f / "ro");
             fs::permissions(f / "ro", fs::perms::owner_read | fs::perms::owner_exec);
         },
         true},
    };
    for (const auto& c : cases) {
        for (const Saving saving : {Saving::durable, Saving::unwaited, Saving::shared}) {
            if (c.needs_permissions && runs_as_root()) continue;
            SCOPED_TRACE(std::string(c.what) + ", saving " + std::to_string(static_cast<int>(saving)));
            FailingFiles files;
            c.spoil(files.folder.native());
            check(c, saving, files);
        }
    }
}

// The native file of a name in the folder, whose folders are parted by "\\" as the program's paths are.
fs::path native_in(const fs::path& folder, std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return folder / name;
}

// Another writer mends the place of a spoilt file: what was spoilt goes, and the file is written.
void write_in_mended_place(const fs::path& folder, const std::string& name, const std::string& bytes) {
    const fs::path relative = native_in({}, name);
    const fs::path spoilt = folder / *relative.begin();
    if (fs::is_directory(spoilt)) fs::permissions(spoilt, fs::perms::owner_all);
    fs::remove_all(spoilt);
    fs::create_directories((folder / relative).parent_path());
    write_bytes(folder / relative, bytes);
}

}  // namespace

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
    for (const Saving saving : {Saving::durable, Saving::unwaited, Saving::shared}) {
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

// An owner who keeps the settings elsewhere and links them into the program folder keeps the link, whether
// the save waits for the disk or not.
TEST(TextStore, ASaveThroughALinkWritesTheFileItNames) {
    for (const Saving saving : {Saving::durable, Saving::unwaited}) {
        ProgramFolder folder;
        const fs::path shared = folder.native() / "shared.ini";
        const fs::path link = folder.native() / "Программа.ini";
        write_bytes(shared, "x=1\r\n");
        fs::create_symlink(shared, link);
        EXPECT_TRUE(save_list({"x=2"}, folder.file("Программа.ini"), saving));
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(read_bytes(shared), "x=2\r\n");
    }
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

// A file that cannot be written for good is tried once, not as a busy file is, and logged once an hour;
// the step marker of the caller stays, and nothing is left beside the file.
TEST(TextStore, LastingWriteFailuresFailAtOnceAndAreLoggedOnceAnHour) {
    in_each_lasting_write_failure([](const Spoiled& c, Saving saving, FailingFiles& files) {
        fs::create_directory(files.folder.native() / "other.txt");
        const std::set<std::string> before = files.entries();
        const std::string path = files.folder.file(c.name);
        const std::string other = files.folder.file("other.txt");
        error_text = "<3> step";
        EXPECT_FALSE(save_list({"new"}, path, saving));
        EXPECT_FALSE(save_list({"new"}, other, saving));
        EXPECT_FALSE(save_list({"new"}, path, saving));
        EXPECT_EQ(files.pauses, 0) << "one attempt at each save";
        EXPECT_EQ(error_text, "<3> step");
        files.clock.advance_seconds(3599);
        save_list({"new"}, path, saving);
        const TextList log = files.log();
        ASSERT_EQ(log.size(), 2u) << "one line a file and hour, whatever comes between";
        EXPECT_EQ(log[0].rfind(cp1251("Невозможно записать файл: ") + path + " (", 0), 0u) << log[0];
        files.clock.advance_seconds(2);
        save_list({"new"}, path, saving);
        EXPECT_EQ(files.log().size(), 3u);
        std::set<std::string> after = files.entries();
        after.erase("Ошибки программы.txt");
        EXPECT_EQ(after, before) << "the folder in the file's place stays, and no temporary file is left";
    });
}

// A disk that takes only part of the new content fails the save; the old file stays whole and no
// temporary file is left.
TEST(TextStore, ASaveTheDiskCannotTakeWholeLeavesTheOldFile) {
    FailingFiles files;
    write_bytes(files.folder.native() / "list.txt", "old\r\n");
    const std::set<std::string> before = files.entries();
    bool saved = true;
    {
        const testing_support::FullDisk full_disk(8);
        saved = save_list({"a longer new line"}, files.folder.file("list.txt"));
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(read_bytes(files.folder.native() / "list.txt"), "old\r\n");
    std::set<std::string> after = files.entries();
    after.erase("Ошибки программы.txt");
    EXPECT_EQ(after, before);
}

TEST(TextStore, FailureToWriteTheErrorLogItselfIsNotLogged) {
    FailingFiles files;
    fs::create_directory(files.folder.native() / "Ошибки программы.txt");
    fs::create_directory(files.folder.native() / "list.txt");
    error_text = "<3> step";
    EXPECT_FALSE(save_list({"new"}, files.folder.file("list.txt")));
    EXPECT_EQ(files.pauses, 0);
    EXPECT_EQ(error_text, "<3> step");
    EXPECT_TRUE(fs::is_directory(files.folder.native() / "Ошибки программы.txt"));
}

// A list kept in memory is read again from its file: an absent file is an empty list, but a file that is
// there and cannot be read leaves the list as it was, and is logged once an hour.
TEST(TextStore, UnreadableFileKeepsTheListInMemory) {
    const Spoiled cases[] = {
        {"a folder in place of the file", "list.txt", [](const fs::path& f) { fs::create_directory(f / "list.txt"); }, false},
        {"a file without read permission", "list.txt",
         [](const fs::path& f) {
             write_bytes(f / "list.txt", "new");
             fs::permissions(f / "list.txt", fs::perms::none);
         },
         true},
    };
    for (const auto& c : cases) {
        if (c.needs_permissions && runs_as_root()) continue;
        SCOPED_TRACE(c.what);
        FailingFiles files;
        const std::string path = files.folder.file(c.name);
        TextList list{"kept"};
        EXPECT_TRUE(reload_list(list, path));
        EXPECT_TRUE(list.empty()) << "an absent file";
        list = {"kept"};
        c.spoil(files.folder.native());
        EXPECT_FALSE(reload_list(list, path));
        EXPECT_FALSE(reload_list(list, path));
        EXPECT_EQ(list, TextList{"kept"});
        EXPECT_EQ(files.pauses, 0);
        const TextList log = files.log();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].rfind(cp1251("Невозможно прочитать файл: ") + path + " (", 0), 0u) << log[0];
        fs::remove_all(files.folder.native() / "list.txt");
        write_bytes(files.folder.native() / "list.txt", "new");
        EXPECT_TRUE(reload_list(list, path));
        EXPECT_EQ(list, TextList{"new"});
    }
}

TEST(TextStore, OnlyFailuresThatMayPassAreTriedAgain) {
    for (const int passing : {EBUSY, EINTR, EAGAIN, EWOULDBLOCK, ETXTBSY}) EXPECT_TRUE(failure_may_pass(passing)) << passing;
    for (const int lasting : {0, EACCES, EPERM, EROFS, EISDIR, ENOTDIR, ENOSPC, EDQUOT, ENOENT}) {
        EXPECT_FALSE(failure_may_pass(lasting)) << lasting;
    }
}

// A file that nobody changed since the program read or wrote it is neither read nor written again with the
// same lines; any change of its identity is seen: an edit of the same size within the same second (the
// modification time in nanoseconds), a replacement (the inode), a deletion.
TEST(KnownFiles, UnchangedFileIsNeitherReadNorWrittenAgain) {
    ProgramFolder folder;
    const std::string path = folder.file("list.txt");
    const auto native = folder.native() / "list.txt";
    const TextList list{"a", "b"};
    ASSERT_TRUE(save_list(list, path));
    overwrite_unseen(native, "x\r\ny\r\n");
    TextList reloaded = list;
    EXPECT_TRUE(reload_list(reloaded, path));
    EXPECT_EQ(reloaded, list) << "not read again";
    EXPECT_TRUE(save_list(list, path));
    EXPECT_EQ(read_bytes(native), "x\r\ny\r\n") << "not written again";

    let_the_clock_move();
    overwrite_in_place(native, "c\r\nd\r\n");
    EXPECT_TRUE(reload_list(reloaded, path));
    EXPECT_EQ(reloaded, (TextList{"c", "d"})) << "an edit of the same size";
    EXPECT_TRUE(save_list(list, path));
    EXPECT_EQ(read_bytes(native), "a\r\nb\r\n");

    replace_keeping_time(native, "e\r\nf\r\n");
    reloaded = list;
    EXPECT_TRUE(reload_list(reloaded, path));
    EXPECT_EQ(reloaded, (TextList{"e", "f"})) << "a replacement with the same size and time";

    std::filesystem::remove(native);
    EXPECT_TRUE(save_list(reloaded, path));
    EXPECT_EQ(read_bytes(native), "e\r\nf\r\n") << "a file deleted by hand is written again";
}

// Lines that a save could not write stand for the file while nobody changes it: a list in a folder closed
// for writing moves on in memory instead of going back to the file's old lines, or to none, at every
// re-reading. A file that somebody else writes is read again.
TEST(KnownFiles, UnsavedLinesStandForTheFileUntilItChanges) {
    in_each_lasting_write_failure([](const Spoiled& c, Saving saving, FailingFiles& files) {
        const std::string path = files.folder.file(c.name);
        TextList list{"a", "b"};
        reload_list(list, path);
        EXPECT_FALSE(save_list({"b"}, path, saving));
        EXPECT_TRUE(reload_list(list, path));
        EXPECT_EQ(list, TextList{"b"});
        EXPECT_FALSE(save_list({"c"}, path, saving));
        EXPECT_TRUE(reload_list(list, path));
        EXPECT_EQ(list, TextList{"c"}) << "the last unsaved lines";

        let_the_clock_move();
        write_in_mended_place(files.folder.native(), c.name, "d\r\n");
        EXPECT_TRUE(reload_list(list, path));
        EXPECT_EQ(list, TextList{"d"}) << "another writer's file";
    });
}

// Lines changed in memory are always written, and a file whose bytes are not just its lines with CR LF
// (other line ends) is written in that form, as before.
TEST(KnownFiles, ChangedLinesOrOtherLineEndsAreWritten) {
    ProgramFolder folder;
    const std::string path = folder.file("list.txt");
    const auto native = folder.native() / "list.txt";
    write_bytes(native, "a\nb\n");
    TextList list;
    ASSERT_TRUE(reload_list(list, path));
    EXPECT_TRUE(save_list(list, path));
    EXPECT_EQ(read_bytes(native), "a\r\nb\r\n");
    list.push_back("c");
    EXPECT_TRUE(reload_list(list, path)) << "the list differs from the file: read again";
    EXPECT_EQ(list, (TextList{"a", "b"}));
    list[1] = "B";
    EXPECT_TRUE(save_list(list, path));
    EXPECT_EQ(read_bytes(native), "a\r\nB\r\n");
}

// A list kept in step with its file's version is not compared with it again, until something reads or
// saves the file (another writer in this program included) or its identity changes; a list changed in
// memory (the version put back to 0) is read again.
TEST(KnownFiles, ListInStepIsNotComparedUntilTheFileIsTouched) {
    ProgramFolder folder;
    const std::string path = folder.file("list.txt");
    write_bytes(folder.native() / "list.txt", "a\r\nb\r\n");
    TextList list;
    std::uint64_t in_step = 0;
    ASSERT_TRUE(reload_list(list, path, &in_step));
    EXPECT_NE(in_step, 0u);
    list[0] = "edited in memory";
    EXPECT_TRUE(reload_list(list, path, &in_step));
    EXPECT_EQ(list[0], "edited in memory") << "in step: not compared, not read";
    in_step = 0;
    EXPECT_TRUE(reload_list(list, path, &in_step));
    EXPECT_EQ(list, (TextList{"a", "b"})) << "out of step: compared and read again";
    EXPECT_TRUE(save_list({"c"}, path));  // another writer of the same file in this program
    EXPECT_TRUE(reload_list(list, path, &in_step));
    EXPECT_EQ(list, (TextList{"c"}));
    let_the_clock_move();
    overwrite_in_place(folder.native() / "list.txt", "d");
    EXPECT_TRUE(reload_list(list, path, &in_step));
    EXPECT_EQ(list, (TextList{"d"})) << "another program's edit";
}

// A long list is held once: what the program remembers of its file, to know later whether it changed, is
// not a second copy of its lines. It still tells an unchanged file (not written again) from lines changed
// in memory (the file read again).
TEST(KnownFiles, LongListIsHeldOnce) {
    ProgramFolder folder;
    const std::string path = folder.file("list.txt");
    const auto native = folder.native() / "list.txt";
    TextList records;
    std::string bytes;
    for (int i = 0; i < 20000; ++i) {
        records.push_back("+++?:\\Music\\d" + std::to_string(i / 1000) + "\\song" + std::to_string(i) + ".wav:>88244|1021");
        bytes += records.back() + "\r\n";
    }
    write_bytes(native, bytes);
    const auto heap = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
    size_t before = heap();
    const TextList copy = records;
    const size_t one_copy = heap() - before;
    before = heap();
    TextList list;
    ASSERT_TRUE(reload_list(list, path));
    EXPECT_EQ(list, records);
    EXPECT_LE(heap() - before, one_copy * 5 / 4);

    overwrite_unseen(native, std::string(bytes.size(), 'x'));
    EXPECT_TRUE(save_list(list, path));
    EXPECT_EQ(read_bytes(native), std::string(bytes.size(), 'x')) << "not written again";
    overwrite_unseen(native, bytes);
    list.back() = "changed in memory";
    EXPECT_TRUE(reload_list(list, path));
    EXPECT_EQ(list, records);
}

// Every file that people edit is read alike whether it holds Windows-1251, as the program writes it, or
// UTF-8 with or without a byte-order mark, as a Linux editor saves it; the program writes it back in
// Windows-1251.
TEST(TextStore, EditedFilesAreReadInUtf8AndWrittenBackInWindows1251) {
    struct EditedFile {
        const char* name;
        const char* text;
        std::function<std::string(const std::string& path)> read;  // what the program takes from it
        const char* expected;
    };
    const EditedFile files[] = {
        {"Программа.ini", "[Программа: Мелодроник]\r\nЗадержка=5\r\nКоличество песен=7\r\n",
         [](const std::string& path) {
             TextList settings;
             load_list_or_backup(settings, path);
             return read_entry(settings, cp1251("Количество песен="), "50");
         },
         "7"},
        {"Список песен.txt", "+++?:\\Музыка\\Ёлка — «Зима».mp3:>180000|3000\r\n",
         [](const std::string& path) {
             TextList list;
             reload_list(list, path);
             return get_line(list, 0);
         },
         "+++?:\\Музыка\\Ёлка — «Зима».mp3:>180000|3000"},
        {"График работы.txt", "<ПН время=\"08.00-13.00\">\r\n",
         [](const std::string& path) {
             TextList schedule;
             load_list(schedule, path);
             return find_day(schedule, cp1251("пн")).intervals;
         },
         "08.00-13.00"},
        {"internet.ini", "http://a/my_program/vestnovik\r\n\r\n<file caption='Мелодроник'>\r\n",
         [](const std::string&) {
             load_updater_list();
             return get_line(updater_list, 2);
         },
         "<file caption='Мелодроник'>"},
    };
    for (const EditedFile& file : files) {
        for (const std::string& bytes : {cp1251(file.text), std::string(file.text), "\xEF\xBB\xBF" + std::string(file.text)}) {
            SCOPED_TRACE(std::string(file.name) + ": " + bytes.substr(0, 3));
            ProgramFolder folder;
            write_bytes(folder.native() / file.name, bytes);
            EXPECT_EQ(file.read(folder.file(file.name)), cp1251(file.expected));
            TextList lines;
            reload_list(lines, folder.file(file.name));
            save_list(lines, folder.file(file.name));
            EXPECT_EQ(read_bytes(folder.native() / file.name), cp1251(file.text));
        }
    }
}

// A tick looks up each file once: what another program does meanwhile is seen at the next tick, what the
// tick writes or deletes itself at once.
TEST(TextStore, ATickLooksAtEachFileOnceAndSeesItsOwnWritesAtOnce) {
    ProgramFolder folder;
    const std::string list = folder.file("Список.txt");
    const std::string other = folder.file("Чужой.txt");
    write_bytes(folder.native() / "Список.txt", "a\r\n");
    TextList lines;
    {
        const platform::LookupScope tick;
        ASSERT_TRUE(reload_list(lines, list));
        EXPECT_FALSE(file_present(other));
        let_the_clock_move();
        write_bytes(folder.native() / "Чужой.txt", "x\r\n");
        overwrite_in_place(folder.native() / "Список.txt", "b\r\n");
        EXPECT_FALSE(file_present(other));
        ASSERT_TRUE(reload_list(lines, list));
        EXPECT_EQ(lines, TextList{"a"});
        ASSERT_TRUE(save_list({"c"}, list));
        ASSERT_TRUE(reload_list(lines, list));
        EXPECT_EQ(lines, TextList{"c"});
        EXPECT_FALSE(file_present(other)) << "a write tells the tick about its own file only";
        EXPECT_FALSE(file_present(folder.file("Новый.txt")));
        append_file_line(folder.file("НОВЫЙ.txt"), "n");
        EXPECT_TRUE(file_present(folder.file("Новый.txt")));
        append_file_line(list, "d");
        ASSERT_TRUE(reload_list(lines, list));
        EXPECT_EQ(lines, (TextList{"c", "d"}));
        ASSERT_TRUE(delete_file(list));
        EXPECT_FALSE(file_present(list));
    }
    const platform::LookupScope next_tick;
    EXPECT_TRUE(file_present(other));
}
