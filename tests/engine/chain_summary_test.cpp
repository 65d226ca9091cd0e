/*
 * Builds a small tree of shop reports on disk, reads it into a summary at a fixed time, and checks
 * the summary as a table and as an HTML page. Both tests share the reports written by the fixture,
 * and a test may add a shop before it calls read().
 */
#include <gtest/gtest.h>

#include "engine/chain_summary.h"
#include "engine/chain_summary_page.h"

#include "korvint/text_store.h"
#include "tests/support/program_folder_fixture.h"

using namespace engine;
using testing_support::cp1251;

namespace {

class Summary : public testing::Test {
protected:
    Summary() {
        const std::string play_header = "Дата;Начало;Конец;Секунд звучания;Файл;Путь в списке;Название;Исполнитель;ISRC;Как закончилась";
        write("Магазин 2/Отчет о воспроизведении 2026.12.csv",
              {play_header, "17.12.2026;10:00:00;10:03:00;180;a.mp3;Z:\\m\\a.mp3;Песня;Кино;RUA1;до конца",
               "18.12.2026;09:00:00;09:00:30;30;b.mp3;Z:\\m\\b.mp3;;;;пропущена"});
        // Shop 1 is written after shop 2 but expected first. Its a.mp3 has another path than in
        // shop 2, yet both plays must land in one row, and the broken last line must be passed
        // over.
        write("Магазин 1/Отчет о воспроизведении 2026.11.csv",
              {play_header, "10.11.2026;10:00:00;10:03:00;180;a.mp3;Z:\\s\\a.mp3;Песня;Кино;RUA1;до конца", "испорчено"});
        write("Магазин 1/Отчет о работе.csv",
              {"Дата;Рабочих минут;Минут звучания;Доля звучания, %;Самая долгая тишина, минут;Начало тишины",
               "10.11.2026;660;330;50,0;120;12:00:00"});
    }
    void write(const std::string& file, const std::vector<std::string>& lines) {
        korvint::TextList text;
        for (const std::string& line : lines) text.push_back(cp1251(line));
        testing_support::write_bytes(folder.native() / "Отчеты" / file, korvint::join_lines(text) + "\r\n");
    }
    // The fixed time keeps the result independent of the day the test runs: shop 1 was last heard
    // from on 10 November, over a month earlier, shop 2 about three hours earlier.
    ChainSummary read() { return read_chain_summary(folder.native() / "Отчеты", platform::make_date_time(2026, 12, 18, 12)); }

    testing_support::ProgramFolder folder;
};

}  // namespace

TEST_F(Summary, ShopsSongsAndSilentShopsAreSummed) {
    // For a.mp3 the two shops give 2 plays and 180 + 180 = 360 seconds; the skipped b.mp3 still
    // counts with its 30. Shop 2 has no work report, so it is missing from the first part only.
    const std::vector<std::string> expected{
        "Магазин;Дата;Рабочих минут;Минут звучания;Доля звучания, %;Самая долгая тишина, минут;Начало тишины",
        "Магазин 1;10.11.2026;660;330;50,0;120;12:00:00",
        "",
        "Магазин;Последний отчет;Отчеты не приходят",
        "Магазин 1;10.11.2026 10:03:00;да",
        "Магазин 2;18.12.2026 09:00:30;",
        "",
        "Файл;Название;Исполнитель;ISRC;Воспроизведений;Секунд звучания",
        "a.mp3;Песня;Кино;RUA1;2;360",
        "b.mp3;;;;1;30",
    };
    korvint::TextList lines;
    for (const std::string& line : expected) lines.push_back(cp1251(line));
    EXPECT_EQ(summary_table(read()), lines);
}

TEST_F(Summary, ThePageNeedsNothingButItself) {
    // This report has no heading line, and the shop's name holds characters that HTML would take
    // for a tag unless they are escaped.
    write("Магазин <3>/Отчет о работе.csv", {"10.11.2026;660;660;100,0;0;"});
    const std::string page = summary_page(read(), platform::make_date_time(2026, 12, 18, 12));
    EXPECT_NE(page.find("<svg"), std::string::npos);
    EXPECT_NE(page.find("Магазин &lt;3&gt;"), std::string::npos);
    EXPECT_NE(page.find("<tr class=\"silent\"><td>Магазин 1</td>"), std::string::npos);
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("src="), std::string::npos) << "nothing fetched from elsewhere";
    EXPECT_EQ(page.find("href="), std::string::npos);
}
