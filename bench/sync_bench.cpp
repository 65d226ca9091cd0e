// Times the synchronization of a 10,000-song list from another list of the same songs in the same order
// against loading and saving that list once, on generated files (warm cache), and counts the path
// comparisons the synchronization makes. Every timed save writes: the runs take their values by turns from
// two sources, and the reference changes a line before it saves. Each figure is the best of fifty, run by
// turns with its reference: a run takes milliseconds, and the disk's pauses vary as much. Usage: sync_bench
// [work folder, default a temporary one]
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/best_of_both.h"
#include "korvint/text_store.h"
#include "platform/program_folder.h"
#include "songlists/list_sync.h"

namespace fs = std::filesystem;

namespace {

constexpr int songs = 10000;

// The records of the songs with the given flags, size and duration added to the song's number.
korvint::TextList song_list(const std::string& flags, long long duration) {
    korvint::TextList list;
    for (int i = 0; i < songs; ++i) {
        list.push_back(flags + "?:\\Music\\Artist " + std::to_string(i % 300) + "\\Album " + std::to_string(i % 1000) +
                       "\\Song " + std::to_string(i) + ".mp3:>" + std::to_string(3000000 + i) + "|" +
                       std::to_string(duration == 0 ? 0 : duration + i));
    }
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "sync_bench";
    fs::create_directories(work / "drive_c");
    setenv("MELODRONIK_DRIVES", ("C=" + (work / "drive_c").string() + ";D=" + work.string()).c_str(), 1);
    platform::set_executable_path(work / "drive_c" / "melodronik");

    const std::string target = "D:\\target.txt";
    const std::string sources[2] = {"D:\\source 1.txt", "D:\\source 2.txt"};
    korvint::save_list(song_list("+++", 0), target);
    korvint::save_list(song_list("-+4", 180000), sources[0]);
    korvint::save_list(song_list("+-5", 190000), sources[1]);

    const songlists::SyncChoices choices{{songlists::permission, songlists::presence, songlists::no_data}, true, true};
    int run = 0;
    songlists::SyncRun last;
    const auto synchronize = [&] { last = songlists::synchronize_lists(target, sources[run++ % 2], choices, nullptr); };
    const auto load_and_save = [&] {
        korvint::TextList lines;
        korvint::load_list(lines, target);
        lines[0][0] = lines[0][0] == '+' ? '-' : '+';
        korvint::save_list(lines, target);
    };
    const auto [sync_ms, load_save_ms] = bench::best_of_both(synchronize, load_and_save, 50);
    const double per_record = static_cast<double>(last.comparisons) / songs;
    std::printf("sync: %d records, %lld comparisons, %.1f ms; load+save: %.1f ms\n", songs,
                static_cast<long long>(last.comparisons), sync_ms, load_save_ms);
    std::printf("sync_bench: %.2f comparisons per record, %.2fx load+save\n", per_record, sync_ms / load_save_ms);
    return 0;
}
