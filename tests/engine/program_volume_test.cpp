/*
 * Exercises how the program's volume is restored, changed and saved, and how a weekly schedule of
 * volume steps is read and written. The volume lives in three places that have to agree: the
 * settings in memory, the sound settings file and the media player. Hand requests, wheel notches
 * and the sound dialog reach them by direct calls, while schedule steps and edits of the files are
 * picked up by the housekeeping tick. The pin lock is one global, so a test that sets it changes
 * what every later volume request may do. The schedule functions are also tested alone, without an
 * engine.
 */
#include "engine/program_volume.h"

#include "engine/housekeeping.h"
#include "korvint/pin_lock.h"
#include "korvint/text_store.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using testing_support::cp1251;
using testing_support::read_bytes;
using testing_support::write_bytes;

namespace {

// 2026-12-21 is a Monday.
platform::DateTime monday(int hour, int minute, int second = 0) {
    // A DateTime counts in days, so monday(12, 0) + 1 is Tuesday noon and monday(9, 15) - 5 is the
    // Wednesday before.
    return platform::make_date_time(2026, 12, 21, hour, minute, second);
}

class ProgramVolume : public testing_support::EngineTest {
protected:
    // The pin is a global that outlives the engine; left set, it would lock the volume in the next
    // test.
    ~ProgramVolume() override { korvint::lock_pin.clear(); }

    void write_sound_file(const std::string& utf8_lines) {
        write_bytes(folder.native() / "Настройки звука.txt", cp1251(utf8_lines));
    }
    void write_volume_schedule(const std::string& utf8_lines) {
        write_bytes(folder.native() / "График громкости.txt", cp1251(utf8_lines));
    }
    int saved_volume() { return load_sound_settings(sound_settings_path()).volume; }
    // The housekeeping tick at the moment.
    void tick_at(platform::DateTime moment) {
        // The clock has to be set before the tick, which looks up the step in force at that time.
        clock.set(moment);
        housekeeping_tick(engine);
    }
};

}  // namespace

TEST_F(ProgramVolume, TheSavedVolumeIsRestoredAtStartAndADamagedFileGivesFullVolume) {
    const struct {
        const char* file;
        double level;
    } cases[] = {{"Громкость=40\r\n", 0.4}, {"Громкость=сорок\r\n", 1.0}, {"\r\n\r\n", 1.0}, {"Громкость=0\r\n", 0.0}};
    for (const auto& c : cases) {
        write_sound_file(c.file);
        // A level that no case expects, so each check passes only if restore_sound really set the
        // player.
        media.volume = 0.77;
        restore_sound(engine);
        EXPECT_DOUBLE_EQ(media.volume, c.level) << c.file;
    }
}

// While locked, the result is the smaller of the volume asked for and the larger of current volume
// and ceiling. From 70 with ceiling 60, asking 90 keeps 70, and asking 65 gives 65 because that is
// no raise. Locked or not, the result stays within 0 to 100.
TEST_F(ProgramVolume, ARaiseAboveTheCeilingIsRefusedOnlyWhileLocked) {
    const struct {
        bool locked;
        int volume;
        int ceiling;
        int asked;
        int result;
    } cases[] = {
        {false, 50, 60, 90, 90},  {true, 50, 60, 90, 60}, {true, 70, 60, 90, 70}, {true, 60, 60, 65, 60},
        {true, 70, 60, 65, 65},   {true, 50, 60, 55, 55}, {true, 50, 60, 20, 20}, {false, 50, 60, 150, 100},
        {true, 50, 60, -5, 0},
    };
    for (const auto& c : cases) {
        // Unlocked first, since the case before may have left the lock on and a ceiling of 60,
        // which would refuse a starting volume of 70.
        korvint::lock_pin.clear();
        request_volume(engine, c.volume);
        engine.sound.settings.ceiling = c.ceiling;
        korvint::lock_pin = c.locked ? "1234" : "";
        EXPECT_EQ(request_volume(engine, c.asked), c.result) << c.locked << " " << c.volume << " " << c.asked;
        EXPECT_EQ(engine.sound.settings.volume, c.result);
        EXPECT_DOUBLE_EQ(media.volume, c.result / 100.0);
        EXPECT_EQ(saved_volume(), c.result) << "the volume in force is saved";
    }
}

TEST_F(ProgramVolume, TheWheelStepsByFivePercentAndShowsTheVolumeInHintFlagOneForTwoSeconds) {
    play_songs({"a", "b"});
    run_ticks(30);  // past the song messages of hint flag 1
    // Written straight into the settings, so the player hears of the volume only through the first
    // notch: 50 + 5 = 55.
    engine.sound.settings.volume = 50;
    engine.sound.settings.ceiling = 60;
    step_volume(engine, 1);
    EXPECT_DOUBLE_EQ(media.volume, 0.55);
    run_ticks(1.5);
    EXPECT_EQ(engine.hint1.text, cp1251("Громкость: 55%"));
    EXPECT_TRUE(engine.hint1.visible);
    korvint::lock_pin = "1234";
    // Three notches from 55 ask for 70; the lock holds the result at 60.
    step_volume(engine, 3);
    EXPECT_EQ(engine.sound.settings.volume, 60) << "locked: up to the ceiling";
    step_volume(engine, 1);
    EXPECT_EQ(engine.hint1.text, cp1251("Громкость: 60%")) << "a refused raise says the volume that holds";
    step_volume(engine, -2);
    EXPECT_EQ(engine.sound.settings.volume, 50);
    // The first notch is 3.4 s back by now, so the hint is still visible only because later
    // notches began its two seconds anew.
    run_ticks(1.9);
    EXPECT_TRUE(engine.hint1.visible);
    run_ticks(0.2);
    EXPECT_FALSE(engine.hint1.visible) << "gone 2 s after the last notch";
}

TEST_F(ProgramVolume, TheScheduleSetsTheVolumeAsEachStepBeginsAndAHandChangeHoldsUntilTheNext) {
    write_sound_file("Громкость=30\r\nПредел громкости=70\r\n");
    write_volume_schedule("<пн громкость=\"08.00 60; 11.00 80; 19.30 40\">\r\n<вт громкость=\"\">\r\n");
    // The restore happens inside the 08.00 step, which therefore counts as already begun and does
    // not replace the restored 30 with 60.
    clock.set(monday(10, 59, 58));
    restore_sound(engine);
    tick_at(monday(10, 59, 59));
    EXPECT_EQ(engine.sound.settings.volume, 30) << "the restored volume holds until the next step";
    tick_at(monday(11, 0, 0));
    EXPECT_EQ(engine.sound.settings.volume, 70) << "80 % capped by the ceiling";
    EXPECT_DOUBLE_EQ(media.volume, 0.7);
    request_volume(engine, 45);
    tick_at(monday(19, 29, 59));
    EXPECT_EQ(engine.sound.settings.volume, 45);
    tick_at(monday(19, 30, 0));
    EXPECT_EQ(engine.sound.settings.volume, 40);
    EXPECT_EQ(saved_volume(), 40);
    request_volume(engine, 25);
    tick_at(monday(19, 30, 0) + 1.0);
    EXPECT_EQ(engine.sound.settings.volume, 25) << "Tuesday has no step: Monday's last one goes on";
    // The step keeps its start and only its percent changes, from 40 to 35, at an unchanged clock.
    // Comparing start times alone would miss it.
    write_volume_schedule("<пн громкость=\"08.00 60; 11.00 80; 19.30 35\">\r\n");
    tick_at(monday(19, 30, 0) + 1.0);
    EXPECT_EQ(engine.sound.settings.volume, 35) << "a changed step in force takes effect at once";
}

TEST_F(ProgramVolume, AHandEditOfTheSettingsFileTakesEffectUnlessLockedAndADeletedFileIsWrittenAgain) {
    restore_sound(engine);
    housekeeping_tick(engine);
    write_sound_file("Громкость=20\r\nПредел громкости=50\r\n");
    housekeeping_tick(engine);
    EXPECT_DOUBLE_EQ(media.volume, 0.2);
    EXPECT_EQ(engine.sound.settings.ceiling, 50);
    korvint::lock_pin = "1234";
    testing_support::let_the_clock_move();
    write_sound_file("Громкость=90\r\nПредел громкости=100\r\n");
    housekeeping_tick(engine);
    EXPECT_DOUBLE_EQ(media.volume, 0.2) << "staff cannot lift the ceiling by editing the file while locked";
    korvint::lock_pin.clear();
    std::filesystem::remove(folder.native() / "Настройки звука.txt");
    // With the file gone, the 20 read back below can only have been written from the settings in
    // memory.
    engine.sound.settings.volume = 20;
    housekeeping_tick(engine);
    EXPECT_EQ(saved_volume(), 20);
}

TEST_F(ProgramVolume, ADamagedScheduleChangesNothingAndNeverStopsTheTick) {
    write_sound_file("Громкость=30\r\n");
    // The raw bytes are added after the conversion because they are not valid UTF-8. The good step
    // 11.00 80 stands behind a bad one and is dropped with it; otherwise Monday noon would give
    // 80.
    write_bytes(folder.native() / "График громкости.txt",
                cp1251("<пн громкость=\"25.00 60; 11.00 80\">\r\n<вт громкость=\"08.00 абв\">\r\n") + "\xff\xfe<<<\r\n");
    clock.set(monday(10, 0));
    restore_sound(engine);
    // Eight days take in every weekday and come back to Monday.
    for (int day = 0; day < 8; ++day) tick_at(monday(12, 0) + day);
    EXPECT_EQ(engine.sound.settings.volume, 30);
}

// The step in force is the latest one begun, searched back over earlier days: Monday 07:59:59
// comes before that day's first step, so last Wednesday's 9:15 still holds. Day names match in
// either case.
TEST(VolumeSchedule, TheStepInForceAtAMoment) {
    const korvint::TextList schedule{cp1251("<ПН громкость=\"08.00 60; 11.00 80; 19.30 40\">"),
                                     cp1251("<ср громкость=\"9:15 50%\">")};
    const struct {
        platform::DateTime moment;
        std::optional<ScheduledVolume> expected;
    } cases[] = {
        {monday(7, 59, 59), ScheduledVolume{monday(9, 15) - 5, 50}},
        {monday(8, 0), ScheduledVolume{monday(8, 0), 60}},
        {monday(10, 59, 59), ScheduledVolume{monday(8, 0), 60}},
        {monday(11, 0), ScheduledVolume{monday(11, 0), 80}},
        {monday(23, 59, 59), ScheduledVolume{monday(19, 30), 40}},
        {monday(12, 0) + 1, ScheduledVolume{monday(19, 30), 40}},
        {monday(9, 15) + 2, ScheduledVolume{monday(9, 15) + 2, 50}},
    };
    for (const auto& c : cases) {
        const auto found = scheduled_volume(schedule, c.moment);
        ASSERT_EQ(found.has_value(), c.expected.has_value()) << c.moment;
        if (!found) continue;
        // Times are fractions of a day in floating point; 1e-6 of a day is under a tenth of a
        // second.
        EXPECT_NEAR(found->since, c.expected->since, 1e-6) << c.moment;
        EXPECT_EQ(found->percent, c.expected->percent) << c.moment;
    }
    // A line that gives only work hours holds no volume step.
    EXPECT_FALSE(scheduled_volume({cp1251("<пн время=\"08.00-20.00\">")}, monday(12, 0)).has_value());
}

// Steps are milliseconds from midnight with a percent. Reading stops at the first bad step, keeps
// those before it and names the bad one in the message. Empty pieces between semicolons are
// skipped.
TEST(VolumeSchedule, ADaysTextIsCheckedStepByStep) {
    const struct {
        const char* text;
        std::vector<VolumeStep> steps;
        const char* message;
    } cases[] = {
        {"08.00 60; 11.00 80", {{8 * 3600000, 60}, {11 * 3600000, 80}}, ""},
        {" 7:05 5% ;; ", {{7 * 3600000 + 5 * 60000, 5}}, ""},
        {"", {}, ""},
        {"08.00 60; 24.00 80; 09.00 10", {{8 * 3600000, 60}}, "\"24.00 80\" - неверно записано время!"},
        {"08.60 60", {}, "\"08.60 60\" - неверно записано время!"},
        {"08.00 101", {}, "\"08.00 101\" - громкость должна быть от 0 до 100!"},
        {"08.00", {}, "\"08.00\" - громкость должна быть от 0 до 100!"},
        {"громко", {}, "\"громко\" - неверно записано время!"},
    };
    for (const auto& c : cases) {
        const VolumeStepsCheck check = check_volume_steps(cp1251(c.text));
        EXPECT_EQ(check.steps, c.steps) << c.text;
        EXPECT_EQ(check.message, cp1251(c.message)) << c.text;
    }
    // Written back, a time has two-digit hours and a dot, and the percent has no sign, whichever
    // form was read.
    EXPECT_EQ(volume_steps_text({{7 * 3600000 + 5 * 60000, 5}, {20 * 3600000, 100}}), "07.05 5; 20.00 100");
}

TEST(VolumeSchedule, ADaysLineIsWrittenInItsPlaceOrAfterTheOthers) {
    korvint::TextList schedule{cp1251("<ВТ громкость=\"08.00 10\">"), "; note"};
    // The day is found despite its capitals, and its line is replaced where it stands; a day
    // without a line is added at the end, even with no steps.
    set_volume_day(schedule, cp1251("вт"), {{9 * 3600000, 20}});
    set_volume_day(schedule, cp1251("пн"), {});
    EXPECT_EQ(schedule, (korvint::TextList{cp1251("<вт громкость=\"09.00 20\">"), "; note", cp1251("<пн громкость=\"\">")}));
}

TEST_F(ProgramVolume, TheSoundDialogTakesWhatItChangedAndLeavesWhatMovedMeanwhile) {
    restore_sound(engine);
    const SoundSettings shown = engine.sound.settings;
    request_volume(engine, 40);  // the schedule or the wheel while the dialog is open
    SoundSettings chosen = shown;
    chosen.ceiling = 80;
    chosen.normalize = false;
    // Only fields that differ between shown and chosen are applied. The volume was not touched in
    // the dialog, so the 40 set meanwhile stays, while the ceiling of 80 is taken.
    change_sound_settings(engine, shown, chosen);
    EXPECT_EQ(engine.sound.settings, (SoundSettings{40, 80, false, -18, false}));
    EXPECT_EQ(load_sound_settings(sound_settings_path()), engine.sound.settings);
    // Now the volume differs from the one shown, so it counts as the user's choice and replaces
    // the 40.
    chosen.volume = 70;
    change_sound_settings(engine, shown, chosen);
    EXPECT_DOUBLE_EQ(media.volume, 0.7);
}
