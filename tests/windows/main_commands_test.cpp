/*
 * Runs the main window's dialog commands against scripted answers and checks what each one leaves
 * behind: an entry in the settings file, the calibration state or lines of a text file. Answers
 * are used in order, and a dialog that finds the script empty counts as cancelled.
 */
#include "windows/main_commands.h"

#include "korvint/pin_lock.h"
#include "korvint/scratch_file.h"
#include "korvint/text_store.h"
#include "tests/support/engine_fixture.h"

using namespace windows;
using testing_support::cp1251;

namespace {

class MainCommands : public testing_support::EngineTest {
protected:
    // The entries are set in memory only; saved_setting reads the file, so it sees a value only
    // after a command has saved it, and "?" when the entry is absent.
    MainCommands() { engine.lists.settings.lines = {cp1251("Задержка=5"), cp1251("Количество песен=50")}; }
    std::string saved_setting(const char* utf8_key) const {
        return korvint::read_entry(file_lines(engine.lists.settings.path), cp1251(utf8_key), "?");
    }
};

}  // namespace

TEST_F(MainCommands, DelayIsStoredAsTyped) {
    dialogs.entries = {korvint::TextList{"abc"}};
    delay_dialog(engine);
    EXPECT_EQ(saved_setting("Задержка="), "abc");
    EXPECT_EQ(dialogs.inputs[0].prompts[0],
              cp1251("Введите задержку воспроизведения при запуске программы.\rТекущая задержка: 5 секунд."));
    delay_dialog(engine);  // cancelled
    EXPECT_EQ(saved_setting("Задержка="), "abc");
}

TEST_F(MainCommands, SongCountBelowTenIsRefusedAndAskedAgain) {
    // 9 is refused with a message and the dialog opens again for 500, hence two inputs and one
    // message.
    dialogs.entries = {korvint::TextList{"9"}, korvint::TextList{"500"}};
    song_count_dialog(engine);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, cp1251("Вы ввели 9 песен.\rНеобходимо ввести не менее 10 песен!"));
    EXPECT_EQ(dialogs.inputs.size(), 2u);
    EXPECT_EQ(saved_setting("Количество песен="), "500");
}

TEST_F(MainCommands, CalibrationTakesTenToFiftySongsAndLocks) {
    korvint::lock_pin.clear();
    // 60 is above the limit of 50 and is refused; 10, the lowest count allowed, is taken.
    dialogs.entries = {korvint::TextList{"60"}, korvint::TextList{"10"}};
    EXPECT_TRUE(calibration_dialog(engine));
    EXPECT_EQ(dialogs.messages[0].text, cp1251("Вы ввели 60 песен.\rНеобходимо ввести от 10 до 50 песен!"));
    EXPECT_EQ(engine.state.calibration_count, 10);
    EXPECT_EQ(engine.state.calibration_items.size(), 11u);
    EXPECT_EQ(engine.state.calibration_index, -1);
    EXPECT_EQ(korvint::lock_pin.size(), 14u) << "a code of 14 digits nobody is told";
    korvint::lock_pin.clear();
    EXPECT_FALSE(calibration_dialog(engine)) << "cancelled";
}

TEST_F(MainCommands, CharacteristicIsAppendedPerAnswer) {
    set_queue({"?:\\Music\\song.mp3"});
    // The nullopt in the middle cancels the second round, which must write nothing: three rounds
    // leave two lines.
    dialogs.entries = {korvint::TextList{cp1251("Весёлая")}, std::nullopt, korvint::TextList{"loud"}};
    for (int i = 0; i < 3; ++i) characteristic_dialog(engine);
    EXPECT_EQ(file_lines(folder.file("Характеристика песни.txt")),
              (korvint::TextList{cp1251("Весёлая: ?:\\Music\\song.mp3"), "loud: ?:\\Music\\song.mp3"}));
    EXPECT_EQ(dialogs.inputs[0].caption, cp1251("Мелодроник: Характеристика песни"));
    EXPECT_EQ(dialogs.inputs[0].prompts[0], cp1251("Охарактеризуйте песню:\rsong.mp3"));
}
