#include "engine/loudness_keeper.h"

#include <QSignalSpy>

#include <algorithm>
#include <mutex>

#include "korvint/file_work.h"
#include "korvint/text_store.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

// Every file measures -20 LUFS with a true peak of -5 dBTP, the size of its file in hundredths of a dB
// louder, so that a changed file reads differently.
class LoudnessKeeping : public testing_support::EngineTest {
protected:
    LoudnessKeeping() {
        for (const char* name : {"a", "b", "c"}) make_song_file(stored(name));
        set_current_list({"+++" + stored("a") + ":>4|1", "+++" + stored("b") + ":>4|1", "+++" + stored("c") + ":>4|1"});
        set_queue({stored("c")});
    }

    std::unique_ptr<LoudnessKeeper> keeper() {
        return std::make_unique<LoudnessKeeper>(
            engine, [this](const std::filesystem::path& file, const std::function<platform::MeasureStep()>& next) {
                const std::lock_guard lock(mutex);
                measured.push_back(file.stem().string());
                if (next() == platform::MeasureStep::give_up) return std::optional<platform::Loudness>();
                return std::optional(platform::Loudness{-20 + static_cast<double>(std::filesystem::file_size(file)) / 100, -5});
            },
            side_file);
    }

    static bool wait_for_measure(LoudnessKeeper& keeper) {
        QSignalSpy finished(&keeper, &LoudnessKeeper::measure_finished);
        return finished.wait(10000);
    }

    std::vector<std::string> take_measured() {
        const std::lock_guard lock(mutex);
        return std::exchange(measured, {});
    }

    const std::string side_file = folder.file("Громкость мелодий.txt");
    std::mutex mutex;
    std::vector<std::string> measured;
};

}  // namespace

// The queue's song first, then the list's; each song once, also over a restart.
TEST_F(LoudnessKeeping, MeasuresEachSongOnce) {
    auto first = keeper();
    ASSERT_TRUE(wait_for_measure(*first));
    EXPECT_EQ(take_measured(), (std::vector<std::string>{"c", "a", "b"}));
    first.reset();
    const korvint::TextList lines = file_lines(side_file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(0, lines[0].find('|')), stored("a") + ":>4");
    EXPECT_NE(lines[0].find("|-19.96|-5.00"), std::string::npos);

    auto second = keeper();
    ASSERT_TRUE(wait_for_measure(*second));
    EXPECT_TRUE(take_measured().empty());
    EXPECT_DOUBLE_EQ(second->gain_for(stored("a")), 1.96);
    engine.sound.settings.target_loudness = -23;
    EXPECT_DOUBLE_EQ(second->gain_for(stored("a")), -3.04);
    engine.sound.settings.normalize = false;
    EXPECT_DOUBLE_EQ(second->gain_for(stored("a")), 0);
}

// A list many times longer than the part of it handed to the measure at once is measured whole, each song
// once, the queue's songs first.
TEST_F(LoudnessKeeping, MeasuresALongListWhole) {
    korvint::TextList list;
    std::vector<std::string> names;
    for (int n = 0; n < 100; ++n) {
        names.push_back("song" + std::to_string(n));
        make_song_file(stored(names.back()));
        list.push_back("+++" + stored(names.back()) + ":>4|1");
    }
    set_current_list(list);
    set_queue({stored("song99"), stored("song50")});
    ASSERT_TRUE(wait_for_measure(*keeper()));
    std::vector<std::string> measured_now = take_measured();
    ASSERT_EQ(measured_now.size(), 100u);
    EXPECT_EQ(measured_now[0], "song99");
    EXPECT_EQ(measured_now[1], "song50");
    std::sort(measured_now.begin(), measured_now.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(measured_now, names);
    EXPECT_EQ(file_lines(side_file).size(), 100u);
}

// A changed file is measured again; a song taken off the list loses its line; a damaged line is passed
// over and dropped.
TEST_F(LoudnessKeeping, FollowsFilesAndList) {
    ASSERT_TRUE(wait_for_measure(*keeper()));
    take_measured();
    korvint::TextList lines = file_lines(side_file);
    ASSERT_EQ(lines.size(), 3u);
    lines.insert(lines.begin() + 1, "?:\\a.mp3:>4|junk");
    korvint::save_list(lines, side_file);
    testing_support::write_bytes(folder.native() / "drive_c/b.mp3", "a longer song");

    auto keeping = keeper();
    ASSERT_TRUE(wait_for_measure(*keeping));
    EXPECT_EQ(take_measured(), std::vector<std::string>{"b"});
    EXPECT_DOUBLE_EQ(keeping->gain_for(stored("b")), 1.87);

    engine.lists.current.lines.erase(engine.lists.current.lines.begin());
    engine.lists.save_current();
    keeping->follow_list();
    ASSERT_TRUE(wait_for_measure(*keeping));
    EXPECT_TRUE(take_measured().empty());
    lines = file_lines(side_file);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(0, lines[0].find(':', 2)), stored("b"));
    EXPECT_EQ(lines[1].substr(0, lines[1].find(':', 2)), stored("c"));
    // An unmeasured song plays at the median of the list's gains.
    EXPECT_DOUBLE_EQ(keeping->gain_for(stored("new")), (1.87 + 1.96) / 2);
}

// While a list build or a copy runs, nothing is measured.
TEST_F(LoudnessKeeping, WaitsForFileWork) {
    auto work = std::make_unique<korvint::FileWork>();
    auto keeping = keeper();
    QSignalSpy finished(keeping.get(), &LoudnessKeeper::measure_finished);
    EXPECT_FALSE(finished.wait(500));
    EXPECT_TRUE(take_measured().empty());
    work.reset();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(take_measured().size(), 3u);
}

// A song being measured when a list build or a copy begins is held where it is until the work ends.
TEST_F(LoudnessKeeping, HoldsTheSongBeingMeasuredWhileFileWorkRuns) {
    std::vector<platform::MeasureStep> steps;
    auto keeping = std::make_unique<LoudnessKeeper>(
        engine,
        [&](const std::filesystem::path& file, const std::function<platform::MeasureStep()>& next) {
            if (file.stem() == "c") {
                auto work = std::make_unique<korvint::FileWork>();
                steps.push_back(next());
                work.reset();
                steps.push_back(next());
            }
            return std::optional(platform::Loudness{-20, -5});
        },
        side_file);
    ASSERT_TRUE(wait_for_measure(*keeping));
    EXPECT_EQ(steps, (std::vector{platform::MeasureStep::pause, platform::MeasureStep::go_on}));
}
