// melodronik-chain-summary REPORTS OUT: the head office's summary of its chain. REPORTS holds a folder for
// each shop with the reports it sent up; "Сводка сети.csv" and "Сводка сети.html" are written into OUT.
#include <cstdio>
#include <filesystem>

#include "engine/chain_summary.h"
#include "engine/chain_summary_page.h"
#include "korvint/error_log.h"
#include "korvint/file_io.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"
#include "platform/drives.h"

namespace {

namespace fs = std::filesystem;

// False as soon as one step fails: the && chain reaches commit() only after the open and the write
// have both succeeded.
bool write_page(const fs::path& file, const std::string& page) {
    korvint::FileReplacement replacement(file);
    return replacement.open(1) && replacement.write(page) && replacement.commit();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: melodronik-chain-summary REPORTS-FOLDER OUTPUT-FOLDER\n");
        return 2;
    }
    const fs::path reports = fs::absolute(argv[1]);
    const fs::path out = fs::absolute(argv[2]);
    // save_list() takes the drive path rather than the native one, so the path is translated
    // first; an empty result counts as a missing output folder and ends the run with 2.
    const auto table_path = platform::drive_table().drive_path(out / "Сводка сети.csv");
    if (!fs::is_directory(reports) || !table_path) {
        std::fprintf(stderr, "melodronik-chain-summary: no reports folder %s or no output folder %s\n", argv[1], argv[2]);
        return 2;
    }
    // Set before the reports are read, so that whatever the reading logs goes into the output
    // folder.
    korvint::set_error_log_path(*platform::drive_table().drive_path(out / "Ошибки программы.txt"));
    // One moment serves both the reading and the page, so the two cannot disagree about the time.
    const platform::DateTime now = platform::now();
    const engine::ChainSummary summary = engine::read_chain_summary(reports, now);
    // The page is tried only after the table is saved; if the page then fails, the table stays
    // written and the exit code is 1.
    if (!korvint::save_list(engine::summary_table(summary), *table_path) ||
        !write_page(out / "Сводка сети.html", engine::summary_page(summary, now))) {
        std::fprintf(stderr, "melodronik-chain-summary: cannot write into %s\n", argv[2]);
        return 1;
    }
    int silent = 0;
    for (const engine::ShopSummary& shop : summary.shops) silent += shop.silent ? 1 : 0;
    std::printf("Сводка сети: магазинов %zu, из них без отчетов за сутки %d, песен %zu\n", summary.shops.size(), silent,
                summary.songs.size());
    return 0;
}
