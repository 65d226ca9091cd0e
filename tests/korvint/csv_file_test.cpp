/*
 * Checks that records survive the way into a CSV file and back, whatever separators, quotes or
 * line breaks their fields hold. The file tests append record by record and then look at the bytes
 * or at the parsed records. The last one lets a separate process do the appending and kills it
 * again and again on the same file.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>

#include <chrono>
#include <csignal>
#include <thread>

#include "korvint/csv_file.h"
#include "tests/support/program_folder_fixture.h"

using namespace korvint;
using testing_support::ProgramFolder;
using testing_support::read_bytes;
using testing_support::write_bytes;

TEST(CsvFile, FieldsWithSeparatorsQuotesOrLineBreaksAreQuoted) {
    const struct {
        std::string field;
        std::string written;
    } cases[] = {
        {"plain", "plain"},
        {"", ""},
        {"a;b", "\"a;b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"\n", "\"\n\""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(csv_line({c.field, "x"}), c.written + ";x") << c.field;
        // Reading back must undo the quoting, even for a field that holds the same line break that
        // ends a record.
        EXPECT_EQ(csv_records(csv_line({c.field, "x"}) + "\r\n"), (std::vector<CsvRecord>{{c.field, "x"}})) << c.field;
    }
}

TEST(CsvFile, ANewFileGetsItsHeaderOnceAndACutLastLineIsEnded) {
    ProgramFolder folder;
    const std::string path = folder.file("report.csv");
    EXPECT_TRUE(append_csv_record(path, {"a", "b"}, {"1", "2"}));
    EXPECT_TRUE(append_csv_record(path, {"a", "b"}, {"3", "4"}));
    EXPECT_EQ(read_bytes(folder.native() / "report.csv"), "a;b\r\n1;2\r\n3;4\r\n");
    // The file ends inside the record "3;". The append must end that line first, or 5 would run on
    // as its second field.
    write_bytes(folder.native() / "report.csv", "a;b\r\n1;2\r\n3;");
    EXPECT_TRUE(append_csv_record(path, {"a", "b"}, {"5", "6"}));
    EXPECT_EQ(read_csv_file(path), (std::vector<CsvRecord>{{"a", "b"}, {"1", "2"}, {"3", ""}, {"5", "6"}}));
    // An existing file of zero bytes is treated as new and gets its header.
    write_bytes(folder.native() / "empty.csv", "");
    EXPECT_TRUE(append_csv_record(folder.file("empty.csv"), {"a", "b"}, {"1", "2"}));
    EXPECT_EQ(read_bytes(folder.native() / "empty.csv"), "a;b\r\n1;2\r\n");
}

// A process killed while it appends loses at most the line it was writing, never an earlier one.
TEST(CsvFile, KilledAppenderLeavesEveryEarlierLineIntact) {
    ProgramFolder folder;
    for (int round = 0; round < 15; ++round) {
        QProcess appender;
        appender.start(CSV_APPENDER, {QString::fromStdString(folder.native().string())});
        ASSERT_TRUE(appender.waitForReadyRead(10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(5, 60)));
        ::kill(static_cast<pid_t>(appender.processId()), SIGKILL);
        appender.waitForFinished();
    }
    const std::vector<CsvRecord> records = read_csv_file(folder.file("report.csv"));
    ASSERT_GT(records.size(), 15u);
    EXPECT_EQ(records.front(), (CsvRecord{"number", "song"}));
    // Record 0 is the header, so record i carries the number i - 1, counted on across all 15 runs.
    // The last record is not checked, as the final kill may have cut it.
    for (size_t i = 1; i + 1 < records.size(); ++i) {
        ASSERT_EQ(records[i], (CsvRecord{std::to_string(i - 1), "a; \"quoted\" song"})) << "line " << i;
    }
}
