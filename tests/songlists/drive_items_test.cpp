/*
 * Sets up drives of several kinds and checks the lists made from them: which drives each list
 * holds, in what order and under what text. It also checks that a mounted drive is recognised by
 * its root folder.
 */
#include <gtest/gtest.h>

#include "songlists/drive_items.h"

#include "tests/support/program_folder_fixture.h"

using testing_support::cp1251;

namespace {

// Reduces the items to their shown texts, so that a whole list and its order can be compared at
// once.
korvint::TextList texts(const std::vector<songlists::DriveItem>& items) {
    korvint::TextList shown;
    for (const songlists::DriveItem& item : items) shown.push_back(item.text);
    return shown;
}

}  // namespace

TEST(DriveItems, EachListHoldsItsKindsOfDriveWithTheirLabels) {
    testing_support::ProgramFolder folder;
    const std::string root = folder.native().string();
    // An entry is the letter, the root, then optionally the kind and the label. F is set before E
    // but must be listed after it, F without a label gets no brackets, and C and Z, which state no
    // kind, appear in neither list.
    folder.set_drives("C=" + root + "/drive_c;Z=/;G=" + root + "/g:removable;F=" + root + "/f:cdrom;E=" + root +
                      "/e:cdrom:MUSIC;R=" + root + "/r:ramdisk:ОЗУ;H=" + root + "/h:removable:КАРТА");
    EXPECT_EQ(texts(songlists::drive_items({platform::DriveType::cdrom, platform::DriveType::ramdisk})),
              (korvint::TextList{"E: " + root + "/e [MUSIC]", "F: " + root + "/f", "R: " + root + cp1251("/r [ОЗУ]")}));
    const auto removable = songlists::drive_items({platform::DriveType::removable});
    EXPECT_EQ(texts(removable), (korvint::TextList{"G: " + root + "/g", "H: " + root + cp1251("/h [КАРТА]")}));
    EXPECT_EQ(removable[0].root, root + "/g");
}

TEST(DriveItems, ADriveIsMountedAtItsRootUntilItGoes) {
    testing_support::ProgramFolder folder;
    const std::string root = folder.native().string();
    folder.set_drives("C=" + root + "/drive_c;Z=/;F=" + root + "/f:removable");
    EXPECT_TRUE(songlists::drive_mounted_at(root + "/f"));
    // The letter F stays but its root moves from /f to /g, so a check by letter alone would
    // wrongly pass.
    folder.set_drives("C=" + root + "/drive_c;Z=/;F=" + root + "/g:removable");
    EXPECT_FALSE(songlists::drive_mounted_at(root + "/f"));
}
