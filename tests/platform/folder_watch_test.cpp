#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <QCoreApplication>

#include <functional>

#include "platform/cp1251.h"
#include "platform/drives.h"
#include "platform/file_lookups.h"
#include "platform/folder_watch.h"
#include "tests/support/program_folder_fixture.h"

namespace fs = std::filesystem;
using namespace platform;
using testing_support::ProgramFolder;

namespace {

// What a tick sees of the folder's scratch file, volume schedule and chain folder.
struct Seen {
    std::optional<ino_t> scratch_inode;
    std::optional<std::int64_t> scratch_modified;
    bool schedule = false;
    bool chain = false;
    bool chain_list = false;
    bool operator==(const Seen&) const = default;
};

Seen look(const fs::path& folder) {
    const auto status = file_status(folder / "Конфигурация.tmp");
    return {status ? std::optional(status->st_ino) : std::nullopt,
            status ? std::optional(status->st_mtim.tv_sec * 1000000000LL + status->st_mtim.tv_nsec) : std::nullopt,
            entry_named(folder, cp1251("График громкости.txt")).has_value(),
            entry_named(folder, cp1251("Сеть")).has_value(),
            entry_status(folder / "Сеть").has_value() && file_status(folder / "Сеть" / "Список песен.txt").has_value()};
}

void touch_back(const fs::path& file) {
    const timespec times[2] = {{0, UTIME_OMIT}, {1000000000, 0}};
    ::utimensat(AT_FDCWD, file.c_str(), times, 0);
}

}  // namespace

TEST(FolderWatch, NamesTheEntriesChangedAndEndsWithItsFolder) {
    ProgramFolder program;
    const fs::path folder = program.make_native_folder("watched");
    FolderWatch watch(folder);
    ASSERT_TRUE(watch.watching());
    EXPECT_EQ(watch.changes(), std::vector<std::string>{});
    testing_support::write_bytes(folder / "Сеть.txt", "1");
    const auto changes = watch.changes();
    ASSERT_TRUE(changes.has_value());
    EXPECT_FALSE(changes->empty());
    EXPECT_EQ(changes->front(), "Сеть.txt");
    fs::remove_all(folder);
    EXPECT_EQ(watch.changes(), std::nullopt);
    EXPECT_FALSE(watch.watching());
    EXPECT_FALSE(FolderWatch(program.native() / "none").watching());
}

// A watch that the event loop follows is not read until the loop has run after a change: a look at a
// quiet folder reads nothing.
TEST(FolderWatch, FollowedByTheEventLoopIsReadAfterTheLoopRan) {
    ProgramFolder program;
    const fs::path folder = program.make_native_folder("watched");
    FolderWatch watch(folder, FolderWatch::Reading::when_event_loop_says);
    EXPECT_EQ(watch.changes(), std::vector<std::string>{});
    for (const char* name : {"Сеть.txt", "Конфигурация.tmp"}) {
        testing_support::write_bytes(folder / name, "1");
        EXPECT_EQ(watch.changes(), std::vector<std::string>{}) << name;
        QCoreApplication::processEvents();
        const auto changes = watch.changes();
        ASSERT_TRUE(changes.has_value());
        ASSERT_FALSE(changes->empty());
        EXPECT_EQ(changes->front(), name);
    }
    fs::remove_all(folder);
    QCoreApplication::processEvents();
    EXPECT_EQ(watch.changes(), std::nullopt);
    EXPECT_FALSE(watch.watching());
}

// With the folder watched, what a tick found stands at the next one until a change is made behind the
// program's back, which the next tick sees as a tick without the watch sees it (with the event loop run
// between the two ticks when it follows the watch); a watch that cannot be set leaves each tick looking
// afresh.
TEST(FolderWatch, AChangeBehindTheWatchIsSeenAtTheNextTick) {
    const auto nothing = [](const fs::path&) {};
    const struct {
        const char* change;
        std::function<void(const fs::path&)> before;
        std::function<void(const fs::path&)> make;
    } cases[] = {
        {"scratch file replaced", nothing,
         [](const fs::path& f) {
             testing_support::write_bytes(f / "new.tmp", "2");
             fs::rename(f / "new.tmp", f / "Конфигурация.tmp");
         }},
        {"scratch file deleted", nothing, [](const fs::path& f) { fs::remove(f / "Конфигурация.tmp"); }},
        {"scratch file touched", nothing, [](const fs::path& f) { touch_back(f / "Конфигурация.tmp"); }},
        {"volume schedule made", nothing,
         [](const fs::path& f) { testing_support::write_bytes(f / "график громкости.TXT", "1"); }},
        {"volume schedule removed", [](const fs::path& f) { testing_support::write_bytes(f / "График громкости.txt", "1"); },
         [](const fs::path& f) { fs::remove(f / "График громкости.txt"); }},
        {"chain folder made", nothing, [](const fs::path& f) { fs::create_directory(f / "СЕТЬ"); }},
        {"chain list made", nothing,
         [](const fs::path& f) {
             fs::create_directory(f / "Сеть");
             testing_support::write_bytes(f / "Сеть" / "Список песен.txt", "1");
         }},
        {"chain folder removed", [](const fs::path& f) { fs::create_directory(f / "Сеть"); },
         [](const fs::path& f) { fs::remove(f / "Сеть"); }},
    };
    using Reading = FolderWatch::Reading;
    for (const auto& [watched, reading] : {std::pair{true, Reading::at_each_look},
                                          std::pair{true, Reading::when_event_loop_says},
                                          std::pair{false, Reading::at_each_look}}) {
        for (const auto& c : cases) {
            ProgramFolder program;
            const fs::path folder = program.make_native_folder("program");
            testing_support::write_bytes(folder / "Конфигурация.tmp", "1");
            c.before(folder);
            keep_lookups_watched(std::make_unique<FolderWatch>(watched ? folder : program.native() / "none", reading));
            Seen before;
            {
                const LookupScope tick;
                before = look(folder);
            }
            {
                const LookupScope tick;
                const std::uint64_t listed = folder_listings();
                EXPECT_EQ(look(folder), before) << c.change;
                // Names missing as spelt are listed at each tick only without the watch.
                EXPECT_EQ(folder_listings() == listed, watched) << c.change;
            }
            c.make(folder);
            QCoreApplication::processEvents();
            Seen after;
            {
                const LookupScope tick;
                after = look(folder);
            }
            Seen fresh = look(folder);  // outside a tick nothing is kept
            EXPECT_EQ(after, fresh) << c.change << (watched ? ", watched" : "");
            EXPECT_NE(after, before) << c.change << (watched ? ", watched" : "");
            keep_lookups_watched(nullptr);
        }
    }
}
