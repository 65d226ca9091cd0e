/*
 * Gathers the reports found in the shops' folders into one summary and lays that summary out as
 * the lines of a CSV file. read_chain_summary walks the folders once: each gives a shop with its
 * work days, and its play reports add to one song map shared by the whole walk, so a song played
 * in two shops ends as one entry. Both lists are sorted before they are returned. summary_table
 * works from the summary alone and reads no file.
 */
#include "engine/chain_summary.h"

#include <algorithm>
#include <map>

#include "engine/play_report.h"
#include "engine/work_coverage.h"
#include "korvint/date_time_text.h"
#include "platform/cp1251.h"
#include "platform/drives.h"

namespace engine {
namespace {

using platform::cp1251;
namespace fs = std::filesystem;

std::vector<korvint::CsvRecord> csv_file(const fs::path& file) {
    // A file without a drive path in the drive table counts as an empty one.
    const auto path = platform::drive_table().drive_path(file);
    return path ? korvint::read_csv_file(*path) : std::vector<korvint::CsvRecord>{};
}

bool is_play_report(const fs::path& file) {
    const auto name = platform::from_utf8(file.filename().string());
    const std::string prefix = cp1251("Отчет о воспроизведении ");
    return name && name->starts_with(prefix) && name->ends_with(".csv");
}

using SongKey = korvint::CsvRecord;

// The shop's plays into the chain's count, and the moment its last reported song ended.
void read_plays(const fs::path& folder, ShopSummary& shop, std::map<SongKey, SongPlays>& songs) {
    std::error_code error;
    // With the error code, a folder that cannot be opened gives no entries instead of an
    // exception.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (!is_play_report(entry.path())) continue;
        for (const korvint::CsvRecord& record : csv_file(entry.path())) {
            const auto sounding = sounding_of(record);
            if (!sounding || record.size() <= report_isrc_field) continue;
            // DateTime counts in days, hence the division by the milliseconds of a day: a song of
            // 216000 ms adds 0.0025.
            const platform::DateTime end = sounding->start + static_cast<double>(sounding->ms) / 86400000.0;
            // Files come in no set order, so the latest end is kept; value_or lets the first
            // record set it.
            shop.last_report = std::max(shop.last_report.value_or(end), end);
            // All four fields make the key: the same file reported with another title or ISRC is
            // counted as another song.
            SongKey key{record[report_file_field], record[report_title_field], record[report_artist_field],
                        record[report_isrc_field]};
            SongPlays& plays = songs[key];
            plays.song = key;
            ++plays.plays;
            plays.seconds += sounding->ms / 1000;
        }
    }
}

std::vector<korvint::CsvRecord> work_days(const fs::path& folder) {
    std::vector<korvint::CsvRecord> days;
    for (korvint::CsvRecord& record : csv_file(folder / "Отчет о работе.csv")) {
        // The page indexes these days without a check of its own, so short records must stop here.
        // The header line is known by the word in its date field.
        if (record.size() > work_longest_silence && record[work_date] != cp1251("Дата")) days.push_back(std::move(record));
    }
    return days;
}

}  // namespace

ChainSummary read_chain_summary(const fs::path& reports, platform::DateTime now) {
    ChainSummary summary;
    std::map<SongKey, SongPlays> songs;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(reports, error)) {
        const auto name = platform::from_utf8(entry.path().filename().string());
        if (!name || !entry.is_directory(error) || name->starts_with(".")) continue;
        ShopSummary shop;
        shop.name = *name;
        shop.days = work_days(entry.path());
        read_plays(entry.path(), shop, songs);
        // A shop without a single usable play is silent even when it has work days. Otherwise more
        // than one day must have passed: a last song that ended 25 hours ago gives 1.04 and marks
        // the shop, 23 hours give 0.96 and do not.
        shop.silent = !shop.last_report || now - *shop.last_report > 1;
        summary.shops.push_back(std::move(shop));
    }
    std::sort(summary.shops.begin(), summary.shops.end(),
              [](const ShopSummary& a, const ShopSummary& b) { return a.name < b.name; });
    for (auto& [key, plays] : songs) summary.songs.push_back(std::move(plays));
    // The map hands the songs over in key order and the stable sort keeps it among equal counts,
    // so the result does not depend on the order of the folders.
    std::stable_sort(summary.songs.begin(), summary.songs.end(),
                     [](const SongPlays& a, const SongPlays& b) { return a.plays > b.plays; });
    return summary;
}

korvint::TextList summary_table(const ChainSummary& summary) {
    korvint::TextList lines{korvint::csv_line({cp1251("Магазин"), cp1251("Дата"), cp1251("Рабочих минут"),
                                               cp1251("Минут звучания"), cp1251("Доля звучания, %"),
                                               cp1251("Самая долгая тишина, минут"), cp1251("Начало тишины")})};
    for (const ShopSummary& shop : summary.shops) {
        // Taken by value, because the shop's name is put in front to match the header while the
        // summary stays as it is.
        for (korvint::CsvRecord day : shop.days) {
            day.insert(day.begin(), shop.name);
            lines.push_back(korvint::csv_line(day));
        }
    }
    lines.push_back("");
    lines.push_back(korvint::csv_line({cp1251("Магазин"), cp1251("Последний отчет"), cp1251("Отчеты не приходят")}));
    for (const ShopSummary& shop : summary.shops) {
        lines.push_back(korvint::csv_line({shop.name, shop.last_report ? korvint::stamp_text(*shop.last_report) : "",
                                           shop.silent ? cp1251("да") : ""}));
    }
    lines.push_back("");
    lines.push_back(korvint::csv_line({cp1251("Файл"), cp1251("Название"), cp1251("Исполнитель"), "ISRC",
                                       cp1251("Воспроизведений"), cp1251("Секунд звучания")}));
    for (const SongPlays& song : summary.songs) {
        korvint::CsvRecord line = song.song;
        line.push_back(std::to_string(song.plays));
        line.push_back(std::to_string(song.seconds));
        lines.push_back(korvint::csv_line(line));
    }
    return lines;
}

}  // namespace engine
