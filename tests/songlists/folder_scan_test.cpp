/*
 * Scans real folder trees into song lists and checks the records, their order and what is logged,
 * then locates and plays a song whose name the code page cannot hold. The fixture maps drive D to
 * a temporary folder and gives the error log a file there. Where a tree has a locked folder, the
 * test also gives up the thread's right to read everything, or the scan would get in when run as
 * root.
 */
#include <gtest/gtest.h>

#include "songlists/folder_scan.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <thread>

#include "korvint/error_log.h"
#include "korvint/paths.h"
#include "korvint/text_store.h"
#include "platform/gst_media_player.h"
#include "songlists/song_record.h"
#include "tests/support/audio_files.h"
#include "tests/support/program_folder_fixture.h"

using namespace songlists;
using testing_support::cp1251;
namespace fs = std::filesystem;

namespace {

// Root reads a folder whatever its permission bits say, unless it lacks these two capabilities: they are
// left out of this thread's effective set while an unreadable folder is scanned.
class WithoutReadingEverything {
public:
    // Only the effective set is reduced. The permitted set keeps both capabilities, and that is
    // what allows the destructor to raise them again.
    WithoutReadingEverything() {
        syscall(SYS_capget, &header_, saved_);
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        // Both capability numbers are below 32, so their bits lie in the first of the two
        // structures.
        reduced[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        syscall(SYS_capset, &header_, reduced);
    }
    ~WithoutReadingEverything() { syscall(SYS_capset, &header_, saved_); }

private:
    // A process id of 0 means the calling thread, so the object has to be destroyed on the thread
    // that made it.
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};

class Scan : public testing::Test {
protected:
    Scan() {
        folder.set_drives("C=" + (folder.native() / "drive_c").string() + ";D=" + drive.string() + ";Z=/");
        korvint::set_error_log_path(folder.file("Ошибки программы.txt"));
    }
    ~Scan() override {
        std::error_code error;
        // Runs before the members are destroyed, so the locked folder is open again when the
        // program folder goes. The error code keeps a test that never made the folder from
        // throwing inside a destructor.
        fs::permissions(drive / "Music" / "locked", fs::perms::owner_all, error);
        korvint::set_error_log_path("");
    }
    void make_tree() const {
        using testing_support::write_bytes;
        const fs::path music = drive / "Music";
        write_bytes(music / "a.MP3", "abc");
        write_bytes(music / "b.txt", "text");
        write_bytes(music / "x.mp3.bak", "x");
        write_bytes(music / "sub" / "Песни" / "日本" / "Édith.flac", "names outside the code page");
        // On disk this is one file with a backslash in its name. In a list it would read as y.mp3
        // in a folder x, so the scan has to leave it out and log it.
        write_bytes(music / "x\\y.mp3", "a backslash would make it two folders");
        write_bytes(music / "sub" / "c.wav", "12345");
        write_bytes(music / "sub" / "Песни" / "Ёлка.mid", "1234567");
        write_bytes(music / "locked" / "d.mp3", "unreadable");
        write_bytes(music / "gone" / "e.mp3", "deleted while the scan runs");
        // Points back to Music, so a scan that followed links would go round in it.
        fs::create_directory_symlink("..", music / "sub" / "loop");
        // Comes last, because d.mp3 could not be written into a folder already locked.
        fs::permissions(music / "locked", fs::perms::none);
    }
    korvint::TextList error_log() const {
        korvint::TextList lines;
        korvint::load_list(lines, folder.file("Ошибки программы.txt"));
        return lines;
    }

    testing_support::ProgramFolder folder;
    // Declared after folder because its initialiser uses it.
    fs::path drive = folder.native() / "d";
};

}  // namespace

TEST(ScanRecord, DriveLetterLeftToBeFound) {
    // The number after ":>" is the file size, and the drive letter gives way to "?".
    EXPECT_EQ(scan_record("D:\\Music\\a.mp3", 3000000), "?:\\Music\\a.mp3:>3000000");
}

TEST_F(Scan, FilesOfAFolderBeforeItsSubfoldersAndEveryNameThatAListCanHold) {
    make_tree();
    WithoutReadingEverything as_anybody;
    korvint::TextList list;
    std::vector<std::string> folders;
    FolderScan scan{list, 0,
                    [&](const std::string& shown, int) {
                        folders.push_back(shown);
                        fs::remove_all(drive / "Music" / "gone");
                    }};
    scan_folder("D:\\Music", scan, std::chrono::milliseconds(0));
    const korvint::TextList expected = {"?:\\Music\\a.MP3:>3", "?:\\Music\\sub\\c.wav:>5",
                                        cp1251("?:\\Music\\sub\\Песни\\Ёлка.mid:>7"),
                                        cp1251("?:\\Music\\sub\\Песни\\??\\?dith.flac:>27")};
    EXPECT_EQ(list, expected) << "no loop through sub\\loop, nothing from the locked or vanished folder, and "
                                 "\"?\" for each character of a name that Windows-1251 cannot hold";
    EXPECT_EQ(scan.count, 4);
    ASSERT_FALSE(folders.empty());
    EXPECT_EQ(folders.front(), "D:\\Music\\");
    EXPECT_EQ(folders.back(), cp1251("D:\\Music\\sub\\Песни\\??\\"));

    const korvint::TextList logged = error_log();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("D:\\Music\\x\\y.mp3"), std::string::npos) << logged[0];

    // The list still holds the first four records, so the check is on the count, which starts from
    // 0 again. The badly named file is met a second time without a second line in the log.
    FolderScan again{list, 0, nullptr};
    scan_folder("D:\\Music\\", again);
    EXPECT_EQ(again.count, 4) << "a final \"\\\" changes nothing";
    EXPECT_EQ(error_log().size(), 1u) << "a name that does not fit is logged once";
}

// The song of a scanned name that Windows-1251 cannot hold is found where it lies, measured and played.
TEST_F(Scan, ASongNamedOutsideWindows1251IsFoundAndPlays) {
    // With sync=true the sink takes the sound at the pace of the clock, so the position read after
    // the sleep reflects time played.
    setenv("MELODRONIK_AUDIO_SINK", "fakesink sync=true", 1);
    const fs::path song = drive / "Music" / "日本" / "Édith.flac";
    testing_support::make_audio_file(song, 1.0);
    korvint::TextList list;
    FolderScan scan{list, 0, nullptr};
    scan_folder("D:\\Music", scan);
    ASSERT_EQ(list.size(), 1u);
    const std::string located = korvint::locate_file(song_path(list[0]));
    // The located path keeps its question marks. The calls below are given that path, and each has
    // to reach the real file through it.
    EXPECT_EQ(located, "D:\\Music\\??\\?dith.flac");
    EXPECT_TRUE(korvint::file_present(located));
    EXPECT_EQ(korvint::file_size_of(located), static_cast<std::int64_t>(fs::file_size(song)));

    platform::GstMeasuringPlayer measuring;
    measuring.SetFileName(located);
    measuring.Open();
    EXPECT_NEAR(measuring.Length(), 1000, 150);
    platform::GstMediaPlayer player;
    player.SetFileName(located);
    player.Open();
    EXPECT_NEAR(player.Length(), 1000, 150);
    player.Play();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(player.Mode(), platform::MediaMode::playing);
    // Well under the 300 ms slept, to leave time for playback to start.
    EXPECT_GT(player.Position(), 100);
}

TEST_F(Scan, AFolderThatCannotBeListedGivesNothing) {
    make_tree();
    WithoutReadingEverything as_anybody;
    // In turn: a folder without permissions, a missing folder, a drive that is not set up, an
    // empty path, and a file in place of a folder. Each gets a fresh list and count, so nothing
    // carries over from the one before.
    for (const char* source : {"D:\\Music\\locked", "D:\\Nowhere", "Q:\\Music", "", "D:\\Music\\a.MP3"}) {
        korvint::TextList list;
        FolderScan scan{list, 0, nullptr};
        scan_folder(source, scan);
        EXPECT_TRUE(list.empty()) << source;
        EXPECT_EQ(scan.count, 0) << source;
    }
}
