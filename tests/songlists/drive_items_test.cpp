#include <gtest/gtest.h>

#include "songlists/drive_items.h"

#include "tests/support/program_folder_fixture.h"

using testing_support::cp1251;

TEST(DriveItems, EachListHoldsItsKindsOfDriveWithTheirLabels) {
    testing_support::ProgramFolder folder;
    const std::string root = folder.native().string();
    folder.set_drives("C=" + root + "/drive_c;Z=/;G=" + root + "/g:removable;F=" + root + "/f:cdrom;E=" + root +
                      "/e:cdrom:MUSIC;R=" + root + "/r:ramdisk:ОЗУ;H=" + root + "/h:removable:КАРТА");
    EXPECT_EQ(songlists::drive_items({platform::DriveType::cdrom, platform::DriveType::ramdisk}),
              (korvint::TextList{"E:\\ [MUSIC]", "F:\\", cp1251("R:\\ [ОЗУ]")}));
    EXPECT_EQ(songlists::drive_items({platform::DriveType::removable}), (korvint::TextList{"G:\\", cp1251("H:\\ [КАРТА]")}));
}
