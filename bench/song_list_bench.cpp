// Times the song-list window's list work against plain references measured in the same run, on generated
// files (warm cache), and prints ratios:
//   - the folder scan of 50,000 audio files in 2,000 folders against a recursive_directory_iterator walk
//     that collects the same names and sizes;
//   - the copying phase of a list build whose old list holds the same 50,000 songs in the same order
//     against loading and saving that list once;
//   - the search of a 100,000-song list for a plain text against `grep -ic` over the list file, and the
//     search that finds all of them (an empty text) against `grep -c` of every line.
// Each figure is the best of five, run by turns with its reference. Usage: song_list_bench [work folder, default a temporary one]
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "bench/best_of_both.h"
#include "korvint/paths.h"
#include "korvint/text_store.h"
#include "platform/program_folder.h"
#include "songlists/audio_types.h"
#include "songlists/folder_scan.h"
#include "songlists/list_build.h"
#include "songlists/song_search.h"

namespace fs = std::filesystem;

namespace {

constexpr int folders = 2000;
constexpr int files_per_folder = 25;
constexpr int searched_songs = 100000;

using bench::best_of_both;
using bench::runs;

void make_tree(const fs::path& music) {
    if (fs::exists(music / "done")) return;
    const std::array<const char*, 4> extensions{".mp3", ".wav", ".MP3", ".wma"};
    for (int f = 0; f < folders; ++f) {
        const fs::path folder = music / ("Artist " + std::to_string(f / 50)) / ("Album " + std::to_string(f));
        fs::create_directories(folder);
        for (int i = 0; i < files_per_folder; ++i) {
            std::ofstream(folder / ("Track " + std::to_string(i) + extensions[static_cast<size_t>(i) % 4]))
                << std::string(static_cast<size_t>(i), 'x');
        }
    }
    std::ofstream(music / "done");
}

std::vector<std::pair<std::string, std::uintmax_t>> plain_walk(const fs::path& music) {
    std::vector<std::pair<std::string, std::uintmax_t>> found;
    for (const auto& entry : fs::recursive_directory_iterator(music)) {
        if (entry.is_regular_file() && songlists::is_audio_name(entry.path().filename().string())) found.emplace_back(entry.path().string(), entry.file_size());
    }
    return found;
}

korvint::TextList searched_list() {
    korvint::TextList list;
    const std::array<const char*, 5> words{"Rain", "Night", "Summer", "River", "Love"};
    for (int i = 0; i < searched_songs; ++i) {
        list.push_back("+++?:\\Music\\Artist " + std::to_string(i % 700) + "\\Album " + std::to_string(i % 3000) +
                       "\\" + words[static_cast<size_t>(i) % 5] + " song " + std::to_string(i) + ".mp3:>" +
                       std::to_string(3000000 + i) + "|" + std::to_string(180000 + i));
    }
    return list;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path work = argc > 1 ? fs::path(argv[1]) : fs::temp_directory_path() / "song_list_bench";
    fs::create_directories(work / "drive_c");
    setenv("MELODRONIK_DRIVES", ("C=" + (work / "drive_c").string() + ";D=" + work.string()).c_str(), 1);
    platform::set_executable_path(work / "drive_c" / "melodronik");
    const fs::path music = work / "Music";
    make_tree(music);

    korvint::TextList scanned;
    const auto scan = [&] {
        scanned.clear();
        songlists::FolderScan folder_scan{scanned, 0, nullptr};
        songlists::scan_folder("D:\\Music", folder_scan);
    };
    std::size_t walked = 0;
    const auto walk = [&] { walked = plain_walk(music).size(); };
    walk();  // warms the cache
    const auto [scan_ms, walk_ms] = best_of_both(scan, walk);
    std::printf("scan: %zu songs in %.1f ms, walk: %zu files in %.1f ms\n", scanned.size(), scan_ms, walked, walk_ms);

    const std::string target = "D:\\Список песен.txt";
    korvint::TextList old = scanned;
    for (std::string& record : old) record = "-+4" + record + "|215000";
    korvint::save_list(old, target);
    // The carried records equal the old ones, so the target keeps its content from run to run. The phase
    // is timed from its start to its last tick; the window hands its scanned list over, it is not copied.
    std::vector<korvint::TextList> handed_over(runs, scanned);
    std::deque<songlists::ListBuild> builds;
    for (int run = 0; run < runs; ++run) builds.emplace_back(std::chrono::hours(1));
    std::size_t run = 0;
    const auto copy = [&] {
        songlists::ListBuild& build = builds[run];
        build.start(std::move(handed_over[run++]), target, true, false);
        while (build.tick() == songlists::ListBuild::Phase::copying) {
        }
    };
    const auto load_and_save = [&] {
        korvint::TextList lines;
        korvint::load_list(lines, target);
        korvint::save_list(lines, target);
    };
    const auto [copy_ms, load_save_ms] = best_of_both(copy, load_and_save);
    std::printf("copy: %.1f ms, load+save: %.1f ms\n", copy_ms, load_save_ms);

    const korvint::TextList list = searched_list();
    const std::string list_file = "D:\\searched.txt";
    korvint::save_list(list, list_file);
    std::size_t found = 0;
    // The search for a text against grep with the given options over the list file.
    const auto search_against_grep = [&](const std::string& text, const std::string& grep_options) {
        const auto search = [&] { found = songlists::search_songs(list, text, {}, nullptr)->names.size(); };
        const std::string grep = "grep " + grep_options + " '" + korvint::native_path_of(list_file)->string() + "' > /dev/null";
        const auto run_grep = [&] {
            if (std::system(grep.c_str()) != 0) std::fprintf(stderr, "grep failed\n");
        };
        return best_of_both(search, run_grep);
    };
    const auto [search_ms, grep_ms] = search_against_grep("river", "-ic river");
    std::printf("search: %zu of %d in %.1f ms, grep -ic: %.1f ms\n", found, searched_songs, search_ms, grep_ms);
    const auto [all_ms, grep_all_ms] = search_against_grep("", "-c ''");
    std::printf("search all: %zu of %d in %.1f ms, grep -c: %.1f ms\n", found, searched_songs, all_ms, grep_all_ms);

    std::printf("song_list_bench: scan %.2fx walk, copy %.2fx load+save, search %.0f ms %.1fx grep, "
                "search all %.0f ms %.1fx grep\n",
                scan_ms / walk_ms, copy_ms / load_save_ms, search_ms, search_ms / grep_ms, all_ms, all_ms / grep_all_ms);
    return 0;
}
