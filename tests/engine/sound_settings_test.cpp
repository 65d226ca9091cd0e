/*
 * Checks how sound settings are read from and written to a text file of key=value lines in
 * Windows-1251. Each file test makes its own program folder, puts bytes there or saves settings,
 * and loads them back through the same path. A bad value costs only its own setting, and saving
 * respects lines it does not own. The last test covers the step from a volume in percent to a
 * player level.
 */
#include <gtest/gtest.h>

#include "engine/sound_settings.h"
#include "tests/support/program_folder_fixture.h"

using namespace engine;
using testing_support::cp1251;
using testing_support::ProgramFolder;
using testing_support::read_bytes;
using testing_support::write_bytes;

namespace {

// The lines in the order a save writes them when there is no file yet. The text is converted with
// cp1251 before it is compared, as the file on disk is not UTF-8.
const char* const defaults_file =
    "Громкость=100\r\n"
    "Предел громкости=100\r\n"
    "Выравнивание громкости=1\r\n"
    "Целевая громкость=-18\r\n"
    "Затухание в конце работы=0\r\n"
    "Плавный переход=0\r\n";

}  // namespace

TEST(SoundSettings, MissingFileMeansTheDefaults) {
    ProgramFolder folder;
    EXPECT_EQ(load_sound_settings(sound_settings_path()), SoundSettings{});
}

TEST(SoundSettings, SavedSettingsComeBackInTheirWindows1251Lines) {
    ProgramFolder folder;
    EXPECT_TRUE(save_sound_settings(SoundSettings{}, sound_settings_path()));
    EXPECT_EQ(read_bytes(folder.native() / "Настройки звука.txt"), cp1251(defaults_file));
    // The values are volume, volume limit, levelling, target loudness and closing fade, in that
    // order; the crossfade is left out and keeps its default. Each one given differs from its
    // default, so a setting that was not saved would show.
    const SoundSettings changed{35, 70, false, -23, true};
    EXPECT_TRUE(save_sound_settings(changed, sound_settings_path()));
    EXPECT_EQ(load_sound_settings(sound_settings_path()), changed);
}

TEST(SoundSettings, DamagedValuesFallBackToTheirDefaultsOneByOne) {
    struct Case {
        const char* file;
        SoundSettings expected;
    };
    // A value counts only if it is a whole number within its range: 55% is not read as 55, and 101
    // is not cut to 100. Spaces around key and value are accepted, the last of two equal keys
    // wins, and a key must match from its beginning, so a longer key that ends in the same word
    // sets nothing.
    const Case cases[] = {
        {"Громкость=55\r\n", {55, 100, true, -18, false}},
        {"  Громкость = 55 \r\n", {55, 100, true, -18, false}},
        {"Громкость=55%\r\nПредел громкости=abc\r\n", {100, 100, true, -18, false}},
        {"Громкость=101\r\nПредел громкости=-1\r\n", {100, 100, true, -18, false}},
        {"Громкость=99999999999999999999\r\n", {100, 100, true, -18, false}},
        {"Выравнивание громкости=2\r\nЦелевая громкость=-3\r\n", {100, 100, true, -18, false}},
        {"Целевая громкость=-40\r\nЗатухание в конце работы=1\r\n", {100, 100, true, -40, true}},
        {"Громкость=10\r\nГромкость=20\r\n", {20, 100, true, -18, false}},
        {"junk\r\nГромкость\r\n=\r\nГромкость=\r\n", {100, 100, true, -18, false}},
        {"Моя Громкость=5\r\n", {100, 100, true, -18, false}},
    };
    for (const Case& c : cases) {
        ProgramFolder folder;
        write_bytes(folder.native() / "Настройки звука.txt", cp1251(c.file));
        EXPECT_EQ(load_sound_settings(sound_settings_path()), c.expected) << c.file;
    }
}

// Unlike the other settings, a crossfade that is too large is cut to the limit, so 25 gives 10. A
// negative, fractional or unreadable value gives 0, and so does a number too long to hold.
TEST(SoundSettings, TheCrossfadeReadsABadValueAsNoneAndKeepsToItsRange) {
    struct Case {
        const char* line;
        int seconds;
    };
    for (const Case& c : {Case{"", 0}, Case{"Плавный переход=3", 3}, Case{"Плавный переход=10", 10},
                          Case{"Плавный переход=25", 10}, Case{"Плавный переход=-4", 0}, Case{"Плавный переход=2.5", 0},
                          Case{"Плавный переход=пять", 0}, Case{"Плавный переход=99999999999999999999", 0}}) {
        ProgramFolder folder;
        write_bytes(folder.native() / "Настройки звука.txt", cp1251(std::string("Громкость=40\r\n") + c.line + "\r\n"));
        const SoundSettings read = load_sound_settings(sound_settings_path());
        EXPECT_EQ(read.crossfade, c.seconds) << c.line;
        // The good line beside the bad one must still be read.
        EXPECT_EQ(read.volume, 40) << c.line;
        // Saving over the line just read, good or bad, must replace it: a leftover old value would
        // show up in the second load.
        SoundSettings saved = read;
        saved.crossfade = 7;
        EXPECT_TRUE(save_sound_settings(saved, sound_settings_path()));
        EXPECT_EQ(load_sound_settings(sound_settings_path()), saved) << c.line;
    }
}

TEST(SoundSettings, SaveKeepsTheOwnersOtherLinesAndWritesNothingWhenAllIsInPlace) {
    ProgramFolder folder;
    const auto file = folder.native() / "Настройки звука.txt";
    write_bytes(file, cp1251("; для зала\r\nГромкость=40\r\n"));
    EXPECT_TRUE(save_sound_settings({40, 100, true, -18, false}, sound_settings_path()));
    const std::string saved = read_bytes(file);
    // In Windows-1251 the key and its equals sign take ten bytes, so the replacement turns the 100
    // after them into 40. The foreign line stays on top, and the missing keys are added in their
    // usual order.
    EXPECT_EQ(saved, cp1251("; для зала\r\n") + cp1251(defaults_file).replace(cp1251("Громкость=").size(), 3, "40"));
    const auto before = std::filesystem::last_write_time(file);
    EXPECT_TRUE(save_sound_settings({40, 100, true, -18, false}, sound_settings_path()));
    // The unchanged time of last writing shows that the second save left the file alone.
    EXPECT_EQ(std::filesystem::last_write_time(file), before);
}

TEST(SoundSettings, VolumeLevelIsAShareOfFullVolume) {
    EXPECT_DOUBLE_EQ(volume_level(0), 0.0);
    EXPECT_DOUBLE_EQ(volume_level(50), 0.5);
    EXPECT_DOUBLE_EQ(volume_level(100), 1.0);
    // A volume above 100 is capped at full level.
    EXPECT_DOUBLE_EQ(volume_level(130), 1.0);
}
