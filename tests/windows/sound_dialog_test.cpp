/*
 * Fills in the sound settings dialog and the volume schedule editor by the object names of their
 * controls and checks what comes out. The settings dialog is judged by what settings() returns,
 * the schedule editor by the exact bytes of its file. ProgramFolder is made first in both tests,
 * because engine::volume_schedule_path() leads into it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include "engine/volume_schedule.h"
#include "korvint/text_store.h"
#include "tests/support/program_folder_fixture.h"
#include "windows/sound_dialog.h"
#include "windows/volume_schedule_dialog.h"

using testing_support::cp1251;
using testing_support::ProgramFolder;
using testing_support::read_bytes;
using testing_support::write_bytes;

TEST(SoundDialogTest, ShowsEverySoundSettingAndGivesBackWhatWasChosen) {
    ProgramFolder folder;
    windows::SoundDialog dialog({35, 70, false, -23, true, 4}, engine::volume_schedule_path());
    EXPECT_EQ(dialog.settings(), (engine::SoundSettings{35, 70, false, -23, true, 4}));
    // A spin box moves a value outside its range to the nearest end: 150 becomes 100, -60 becomes
    // -40 and 12 becomes 10, while 55 fits and stays.
    dialog.findChild<QSpinBox*>("VolumeEdit")->setValue(150);
    dialog.findChild<QSpinBox*>("CeilingEdit")->setValue(55);
    dialog.findChild<QCheckBox*>("NormalizeBox")->setChecked(true);
    dialog.findChild<QSpinBox*>("TargetEdit")->setValue(-60);
    dialog.findChild<QCheckBox*>("ClosingFadeBox")->setChecked(false);
    dialog.findChild<QSpinBox*>("CrossfadeEdit")->setValue(12);
    EXPECT_EQ(dialog.settings(), (engine::SoundSettings{100, 55, true, -40, false, 10})) << "the fields keep to the ranges";
    EXPECT_NE(dialog.findChild<QPushButton*>("VolumeScheduleButton"), nullptr);
}

TEST(SoundDialogTest, TheVolumeScheduleEditorSavesOnlyWhenEveryStepIsRight) {
    ProgramFolder folder;
    const auto file = folder.native() / "График громкости.txt";
    write_bytes(file, cp1251("; зал\r\n<ВТ громкость=\"09.00 50\">\r\n"));
    windows::VolumeScheduleDialog dialog(engine::volume_schedule_path());
    auto* monday = dialog.findChild<QLineEdit*>("VolumeDayEdit1");
    EXPECT_EQ(dialog.findChild<QLineEdit*>("VolumeDayEdit2")->text(), "09.00 50");
    // One wrong step holds back the whole save: 08.00 60 is right, but 25.00 is no time of day.
    monday->setText("08.00 60; 25.00 10");
    dialog.findChild<QPushButton*>("OKButton")->click();
    EXPECT_EQ(dialog.findChild<QLabel*>("MessageLabel")->text(),
              QString::fromUtf8("\"25.00 10\" - неверно записано время! Исправьте!"));
    EXPECT_EQ(read_bytes(file), cp1251("; зал\r\n<ВТ громкость=\"09.00 50\">\r\n")) << "nothing saved";
    monday->setText("8.00 60%; 19.30 40");
    dialog.findChild<QPushButton*>("OKButton")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // Times gain a leading zero and lose the percent sign; the comment and the Tuesday entry keep
    // their places, and the missing days follow, even when empty.
    EXPECT_EQ(read_bytes(file), cp1251("; зал\r\n<вт громкость=\"09.00 50\">\r\n<пн громкость=\"08.00 60; 19.30 40\">\r\n"
                                       "<ср громкость=\"\">\r\n<чт громкость=\"\">\r\n<пт громкость=\"\">\r\n"
                                       "<сб громкость=\"\">\r\n<вс громкость=\"\">\r\n"));
}
