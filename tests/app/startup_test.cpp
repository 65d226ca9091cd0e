#include "app/startup.h"

#include "app/start_delay.h"
#include "korvint/scratch_file.h"
#include "korvint/single_instance.h"
#include "korvint/text_store.h"
#include "tests/support/engine_fixture.h"

using testing_support::cp1251;
using testing_support::read_bytes;

namespace {

class Startup : public testing_support::EngineTest {};

}  // namespace

TEST_F(Startup, FirstStartCreatesTheSettingsAndTheDefaultList) {
    app::load_program_lists(engine);
    EXPECT_EQ(engine.lists.settings.lines.size(), 14u);
    EXPECT_TRUE(std::filesystem::exists(folder.native() / "Программа.ini~"));
    EXPECT_EQ(read_bytes(folder.native() / "Список песен.txt"),
              "?:\\WINDOWS\\Media\\flourish.mid\r\n?:\\WINDOWS\\Media\\onestop.mid\r\n?:\\WINDOWS\\Media\\town.mid\r\n");
    EXPECT_EQ(engine.lists.queue.path, folder.file("Список песен, ожидающих к воспроизведению.txt"));
}

TEST_F(Startup, SecondCopyWritesNothingAndAddsNoSongs) {
    korvint::primary_copy = false;
    app::load_program_lists(engine);
    korvint::primary_copy = true;
    EXPECT_FALSE(std::filesystem::exists(folder.native() / "Программа.ini"));
    EXPECT_FALSE(std::filesystem::exists(folder.native() / "Список песен.txt"));
    EXPECT_TRUE(engine.lists.current.lines.empty());
}

TEST_F(Startup, ListNamedInTheSettingsIsUsedWhenItExists) {
    korvint::save_list({cp1251("Файл списка песен=Мой список песен.txt")}, folder.file("Программа.ini"));
    app::load_program_lists(engine);
    EXPECT_EQ(engine.lists.current.path, folder.file("Список песен.txt")) << "a missing file gives the default list";
    korvint::save_list({"+++?:\\x.mp3"}, folder.file("Мой список песен.txt"));
    app::load_program_lists(engine);
    EXPECT_EQ(engine.lists.current.path, folder.file("Мой список песен.txt"));
    EXPECT_EQ(engine.lists.current.lines, (korvint::TextList{"+++?:\\x.mp3"}));
}

TEST_F(Startup, EngineStartPreparesTheQueueInThePrimaryCopy) {
    app::load_program_lists(engine);
    app::start_engine(engine);
    EXPECT_EQ(file_lines(engine.lists.queue.path).size(), 50u) << "random mode, N = 50 by default";
    EXPECT_TRUE(engine.timers.housekeeping);
    EXPECT_FALSE(engine.timers.playback);
}

TEST_F(Startup, StartDelayCountsDownAndStartsPlayback) {
    const struct {
        const char* delay;
        int seconds_at_start;
    } cases[] = {{"0", 0}, {"90", 90}, {"abc", 0}, {"90000", 3600}};
    for (const auto& c : cases) {
        const platform::DateTime deadline = app::delay_deadline({cp1251("Задержка=") + c.delay});
        EXPECT_EQ(app::seconds_left(clock.now(), deadline), c.seconds_at_start) << c.delay;
    }
    EXPECT_EQ(app::seconds_left(clock.now() + 1, clock.now()), 0);
    EXPECT_EQ(app::countdown_text(7), cp1251("Задержка воспроизведения.\rОсталось секунд: 7"));

    engine.lists.settings.lines = {"CheckBox1.Checked=0"};
    app::start_playback(engine);
    EXPECT_EQ(korvint::read_player_state(engine.scratch_path()), "Pause");
    EXPECT_TRUE(engine.timers.playback);
    EXPECT_TRUE(engine.timers.display);
    engine.lists.settings.lines = {};
    app::start_playback(engine);
    EXPECT_EQ(korvint::read_player_state(engine.scratch_path()), "Play");
}
