/*
 * Follows one song at a time in engine.state.report, adds up the milliseconds it really sounded,
 * and turns that record into a CSV line when the song ends. follow_new_song starts the record and
 * repeated calls of watch_sounding feed it. Each ending goes through append_report_line, which
 * empties the record, so a second ending without a new song writes nothing.
 */
#include "engine/play_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "korvint/csv_file.h"
#include "korvint/date_time_text.h"
#include "korvint/paths.h"
#include "korvint/single_instance.h"
#include "platform/cp1251.h"

namespace engine {
namespace {

using platform::cp1251;

constexpr double ms_per_day = 86400000.0;
constexpr double shortest_reported_ms = 1000;

const std::string& end_text(SongEnd how) {
    // Indexed by SongEnd's value, so the texts must keep the order of the enumerators.
    static const std::string texts[] = {cp1251("до конца"), cp1251("пропущена"), cp1251("ошибка"),
                                        cp1251("закрытие программы")};
    return texts[static_cast<int>(how)];
}

const korvint::CsvRecord& report_header() {
    // append_report_line fills the columns in this order, and the report_*_field indexes count on
    // it: ISRC is field 8, counted from zero.
    static const korvint::CsvRecord header{
        cp1251("Дата"),     cp1251("Начало"),      cp1251("Конец"),       cp1251("Секунд звучания"),
        cp1251("Файл"),     cp1251("Путь в списке"), cp1251("Название"), cp1251("Исполнитель"),
        "ISRC",             cp1251("Как закончилась")};
    return header;
}

}  // namespace

std::string play_report_path(platform::DateTime moment) {
    const QDate date = platform::from_date_time(moment).date();
    char month[16];
    std::snprintf(month, sizeof month, "%04d.%02d", date.year(), date.month());
    return korvint::in_exe_folder(cp1251("Отчет о воспроизведении ") + month + ".csv");
}

void follow_new_song(Engine& engine, const std::string& stored_path) {
    // The start stays 0 until sound is first measured; position and time are taken together as the
    // base for the next look.
    engine.state.report = {stored_path, engine.player.Tags(), 0, platform::now(), engine.player.Position(),
                           engine.player.Length(), 0, false};
}

bool watch_sounding(Engine& engine, std::int64_t position) {
    SongReport& report = engine.state.report;
    if (report.stored_path.empty()) return false;
    const platform::DateTime now = platform::now();
    const bool silent_so_far = report.started == 0;
    // Between two looks a song can sound no longer than the time that passed: a jump further is a seek.
    const double sounded = std::min(static_cast<double>(position - report.position), (now - report.seen) * ms_per_day);
    // A jump back makes this negative and adds nothing; a jump of 30 s between looks 50 ms apart
    // adds 50 ms at most.
    if (sounded > 0 && !report.left) {
        // The sound began before this look, so the start is set back by what was heard.
        if (silent_so_far) report.started = now - sounded / ms_per_day;
        report.played_ms += sounded;
    }
    report.position = position;
    report.length = engine.player.Length();
    report.seen = now;
    // A song that followed another without a gap may tell its tags only after it began.
    if (report.tags == platform::MediaTags{}) report.tags = engine.player.Tags();
    return silent_so_far && report.started != 0;
}

void note_song_left(Engine& engine) { engine.state.report.left = true; }

SongEnd end_of_played_song(const Engine& engine) {
    return engine.state.report.left ? SongEnd::skipped : SongEnd::to_the_end;
}

namespace {

void append_report_line(Engine& engine, SongEnd how) {
    const SongReport report = std::exchange(engine.state.report, SongReport{});
    if (report.stored_path.empty() || report.played_ms < shortest_reported_ms) return;
    const platform::DateTime now = platform::now();
    // The start picks the file: a song that runs past midnight into a new month stays in the old
    // month's report. 1500 ms are written as 2 seconds.
    korvint::append_csv_record(play_report_path(report.started), report_header(),
                               {korvint::date_text(report.started), korvint::time_text(report.started),
                                korvint::time_text(now), std::to_string(std::lround(report.played_ms / 1000)),
                                korvint::file_name_of(report.stored_path), report.stored_path, report.tags.title,
                                report.tags.artist, report.tags.isrc, end_text(how)});
}

}  // namespace

void report_song_end(Engine& engine, SongEnd how) {
    // A last look, without which the sound since the previous one would be lost.
    watch_sounding(engine, engine.player.Position());
    append_report_line(engine, how);
}

void report_song_given_way(Engine& engine) {
    SongReport& report = engine.state.report;
    // Whole milliseconds, as the positions are.
    const double since_seen_ms = std::round((platform::now() - report.seen) * ms_per_day);
    // Last seen at 179980 of 180000 ms and 50 ms ago, the song gets 20 ms more.
    const auto left_ms = static_cast<double>(report.length - report.position);
    if (!report.left && report.started != 0) report.played_ms += std::max(0.0, std::min(since_seen_ms, left_ms));
    append_report_line(engine, SongEnd::to_the_end);
}

void report_song_at_closing(Engine& engine) {
    if (korvint::primary_copy && !engine.player.FileName().empty()) report_song_end(engine, SongEnd::closing);
}

}  // namespace engine
