/*
 * Turns a finished summary into one HTML string, without reading or writing a file. summary_page
 * joins three sections, and those build their rows mostly through cells, which passes each field
 * to html. Two encodings meet here: the summary's texts are Windows-1251 and become UTF-8 in html,
 * while the markup and the fixed words put straight into the page are UTF-8 already. Text bound
 * for html or cells therefore has to be Windows-1251, which is why the table headers go through
 * cp1251 and the headings do not.
 */
#include "engine/chain_summary_page.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/work_coverage.h"
#include "korvint/date_time_text.h"
#include "platform/cp1251.h"

namespace engine {
namespace {

// Windows-1251 text as HTML text.
std::string html(const std::string& cp1251_text) {
    std::string escaped;
    // Escaping byte by byte after the conversion works because the bytes of a multi-byte UTF-8
    // character are all 128 or more and never equal one of the four marks.
    for (const char c : platform::to_utf8(cp1251_text)) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// Makes one table row. The tag is written as given, without escaping, so it must be a fixed
// element name.
std::string cells(const korvint::CsvRecord& fields, const char* tag = "td") {
    std::string row = "<tr>";
    for (const std::string& field : fields) row += std::string("<") + tag + ">" + html(field) + "</" + tag + ">";
    return row + "</tr>\n";
}

// The share of the work time as a number: the report writes it with a decimal comma.
double share_of(const korvint::CsvRecord& day) {
    std::string text = day[work_share];
    // With a decimal point as the locale's mark, strtod would stop at the comma: "87,5" would give
    // 87 instead of 87.5. Text that is no number gives 0, and the clamp keeps the bar inside the
    // chart.
    std::replace(text.begin(), text.end(), ',', '.');
    return std::clamp(std::strtod(text.c_str(), nullptr), 0.0, 100.0);
}

// A bar for each of the shop's last 31 days, as high as music filled its work time.
std::string chart(const ShopSummary& shop) {
    constexpr int bar = 18, height = 100;
    // The comparison comes first because the sizes are unsigned: 40 days start at index 9, while
    // 10 days less 31 would wrap to a huge number.
    const size_t first = shop.days.size() > 31 ? shop.days.size() - 31 : 0;
    // Each day takes 18 pixels, and 40 more hold the axis with its labels and a right margin: 31
    // days make 598.
    const int width = static_cast<int>(shop.days.size() - first) * bar + 40;
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
                      std::to_string(height + 20) + "\" role=\"img\">\n"
                      "<line x1=\"30\" y1=\"0\" x2=\"30\" y2=\"100\" stroke=\"#888\"/>"
                      "<text x=\"0\" y=\"10\" font-size=\"10\">100%</text><text x=\"0\" y=\"100\" font-size=\"10\">0%</text>\n";
    for (size_t i = first; i < shop.days.size(); ++i) {
        const double share = share_of(shop.days[i]);
        const int x = 34 + static_cast<int>(i - first) * bar;
        // One pixel stands for one percent, rounded: 87.5 gives a height of 88. SVG counts y
        // downwards, so that bar starts at y 12 to stand on the line at 100.
        const int h = static_cast<int>(share + 0.5);
        char rect[256];
        // Only numbers and fixed colours go into the buffer, so its size suffices; report text is
        // appended to the string instead. The colour follows the unrounded share: 94.6 is drawn 95
        // high but still gets the middle colour.
        std::snprintf(rect, sizeof rect, "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\" fill=\"%s\">", x, height - h,
                      bar - 4, h, share >= 95 ? "#3a3" : share >= 80 ? "#da3" : "#c33");
        svg += rect + std::string("<title>") + html(shop.days[i][work_date]) + ": " + html(shop.days[i][work_share]) +
               "%</title></rect>\n";
        // The date is cut while it is still Windows-1251, one byte to a character, so the cut
        // cannot split a letter.
        svg += "<text x=\"" + std::to_string(x) + "\" y=\"115\" font-size=\"8\">" + html(shop.days[i][work_date].substr(0, 2)) +
               "</text>\n";
    }
    return svg + "</svg>\n";
}

std::string shops_section(const ChainSummary& summary) {
    std::string page = "<h2>Магазины</h2>\n<table>\n" +
                       cells({platform::cp1251("Магазин"), platform::cp1251("Последний отчет"), platform::cp1251("Состояние")}, "th");
    for (const ShopSummary& shop : summary.shops) {
        const std::string last = shop.last_report ? korvint::stamp_text(*shop.last_report) : platform::cp1251("нет");
        // These rows are built by hand because cells cannot give a row its class, which the page's
        // style colours. The two state words skip html and so stay UTF-8, unlike the word for a
        // missing report above.
        page += std::string(shop.silent ? "<tr class=\"silent\">" : "<tr>") + "<td>" + html(shop.name) + "</td><td>" +
                html(last) + "</td><td>" + (shop.silent ? "отчеты не приходят" : "в порядке") + "</td></tr>\n";
    }
    return page + "</table>\n";
}

std::string days_section(const ChainSummary& summary) {
    std::string page;
    const korvint::CsvRecord header{platform::cp1251("Дата"), platform::cp1251("Рабочих минут"),
                                    platform::cp1251("Минут звучания"), platform::cp1251("Доля звучания, %"),
                                    platform::cp1251("Самая долгая тишина, минут"), platform::cp1251("Начало тишины")};
    for (const ShopSummary& shop : summary.shops) {
        page += "<h2>" + html(shop.name) + "</h2>\n";
        if (shop.days.empty()) {
            page += "<p>Дней в отчете о работе пока нет.</p>\n";
            continue;
        }
        page += chart(shop) + "<table>\n" + cells(header, "th");
        // The table lists every day of the report, also those before the 31 that the chart shows.
        for (const korvint::CsvRecord& day : shop.days) page += cells(day);
        page += "</table>\n";
    }
    return page;
}

std::string songs_section(const ChainSummary& summary) {
    std::string page = "<h2>Воспроизведения песен по всей сети</h2>\n<table>\n" +
                       cells({platform::cp1251("Файл"), platform::cp1251("Название"), platform::cp1251("Исполнитель"),
                              "ISRC", platform::cp1251("Воспроизведений"), platform::cp1251("Секунд звучания")},
                             "th");
    for (const SongPlays& song : summary.songs) {
        korvint::CsvRecord row = song.song;
        row.push_back(std::to_string(song.plays));
        row.push_back(std::to_string(song.seconds));
        page += cells(row);
    }
    return page + "</table>\n";
}

}  // namespace

// The given moment is only printed: which shops are silent was settled when the summary was read,
// so both calls should get the same moment.
std::string summary_page(const ChainSummary& summary, platform::DateTime now) {
    return "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\"><title>Сводка сети</title>\n"
           "<style>body{font-family:sans-serif}table{border-collapse:collapse}td,th{border:1px solid #aaa;"
           "padding:2px 6px}tr.silent td{background:#fcc}</style></head><body>\n<h1>Сводка сети</h1>\n<p>На " +
           html(korvint::stamp_text(now)) + "</p>\n" + shops_section(summary) + days_section(summary) +
           songs_section(summary) + "</body></html>\n";
}

}  // namespace engine
