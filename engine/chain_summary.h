#pragma once
// The head office's summary of a chain: the reports every shop sent up, read as the program wrote them.
// The office keeps each shop's reports in a folder of its own named after the shop; from them come, per
// shop and day, the lines of the work report, the moment of the last song the shop reported (a shop whose
// last report is older than a day is marked), and, across the chain, the plays of every song for the
// royalty returns.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "korvint/csv_file.h"
#include "korvint/text_list.h"
#include "platform/clock.h"

namespace engine {

struct ShopSummary {
    std::string name;                              // Windows-1251
    std::vector<korvint::CsvRecord> days;          // the work report's lines, header left out
    std::optional<platform::DateTime> last_report;  // when the last reported song ended
    bool silent = false;                           // no report within the last day
};

struct SongPlays {
    korvint::CsvRecord song;  // file name, title, artist, ISRC
    std::int64_t plays = 0;
    std::int64_t seconds = 0;
};

struct ChainSummary {
    std::vector<ShopSummary> shops;  // in name order
    std::vector<SongPlays> songs;    // most played first
};

// Reads the shops' folders in `reports` (native), as things stand at `now`.
ChainSummary read_chain_summary(const std::filesystem::path& reports, platform::DateTime now);

// "Сводка сети.csv": three tables one after the other (shops by day, the shops' last reports, the plays of
// the songs), each with its header line.
korvint::TextList summary_table(const ChainSummary& summary);

}  // namespace engine
