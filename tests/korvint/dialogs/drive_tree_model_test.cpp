/*
 * Checks the tree of drives and folders against a small set of folders made for each test. The
 * model builds on QFileSystemModel, which reads folders in the background, so a test first loads a
 * folder through listed() and then looks up its entries with child(). Entries show native names,
 * while drive_path_of gives a path with a drive letter in Windows-1251.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "korvint/dialog_seam.h"
#include "korvint/dialogs/drive_tree_model.h"
#include "tests/support/program_folder_fixture.h"

using namespace korvint;
using testing_support::cp1251;
using testing_support::ProgramFolder;

namespace {

// The entries under `parent`, sorted, once the model has listed them.
QStringList listed(DriveTreeModel& model, const QModelIndex& parent) {
    // The spy must exist before the fetch, or a quick signal would be missed. Signals for other
    // folders are passed over, and after 5 seconds without a signal the names present so far are
    // returned.
    QSignalSpy loaded(&model, &QFileSystemModel::directoryLoaded);
    if (model.canFetchMore(parent)) model.fetchMore(parent);
    const QString path = model.filePath(parent);
    while (!std::any_of(loaded.begin(), loaded.end(), [&](const QList<QVariant>& signal) { return signal[0] == path; })) {
        if (!loaded.wait(5000)) break;
    }
    QStringList names;
    for (int row = 0; row < model.rowCount(parent); ++row) names << model.index(row, 0, parent).data().toString();
    // The order is by character code, so the expected lists put ".скрытый" first, then "Старые"
    // with its capital, then "песня.mp3".
    names.sort();
    return names;
}

// Finds only rows already loaded, so the parent has to be listed first; an unknown name gives an
// invalid index.
QModelIndex child(const DriveTreeModel& model, const QModelIndex& parent, const QString& name) {
    for (int row = 0; row < model.rowCount(parent); ++row) {
        if (model.index(row, 0, parent).data().toString() == name) return model.index(row, 0, parent);
    }
    return {};
}

// A program folder whose drive D: holds a music folder with a subfolder, a song, a hidden file and a folder
// whose name Windows-1251 cannot hold.
struct MusicDrive {
    MusicDrive() {
        // D: is named before C:, so a tree that kept the order given here would fail the check on
        // the order of the letters.
        folder.set_drives("D=" + (folder.native() / "media").string() + ";C=" + (folder.native() / "drive_c").string());
        folder.make_native_folder("media/Песни/Старые");
        folder.make_native_folder("drive_c/WINDOWS");
        folder.make_native_folder("media/日本");
        testing_support::write_bytes(folder.native() / "media/Песни/песня.mp3", "x");
        // The leading dot is what makes a file hidden on Unix.
        testing_support::write_bytes(folder.native() / "media/Песни/.скрытый", "x");
    }
    ProgramFolder folder;
};

}  // namespace

TEST(DriveTreeModel, DriveLettersAreTheTopOfTheTree) {
    MusicDrive drive;
    DriveTreeModel model(tree_folders, "");
    // listed() sorts the names itself and so proves nothing about the model's own order. The check
    // on row 0 waits for layoutChanged, which the model emits when it has sorted; the spy is set
    // before the listing so as not to miss it.
    QSignalSpy sorted(&model, &QAbstractItemModel::layoutChanged);
    const QString c_caption = QString::fromStdString("C: " + (drive.folder.native() / "drive_c").string());
    const QString d_caption = QString::fromStdString("D: " + (drive.folder.native() / "media").string());
    EXPECT_EQ(listed(model, model.top()), (QStringList{c_caption, d_caption})) << "each with where it is mounted";
    if (sorted.isEmpty()) sorted.wait(5000);
    EXPECT_EQ(model.index(0, 0, model.top()).data().toString(), c_caption) << "in the order of the letters";
    const QModelIndex d = child(model, model.top(), d_caption);
    EXPECT_EQ(listed(model, d), (QStringList{QString::fromUtf8("Песни"), QString::fromUtf8("日本")}));
    // A name that Windows-1251 cannot hold gives an empty drive path, as does an invalid index.
    const struct {
        QModelIndex entry;
        std::string drive_path;
    } cases[] = {{d, "D:\\"},
                 {child(model, d, QString::fromUtf8("Песни")), cp1251("D:\\Песни")},
                 {child(model, d, QString::fromUtf8("日本")), ""},
                 {QModelIndex(), ""}};
    for (const auto& c : cases) EXPECT_EQ(model.drive_path_of(c.entry), c.drive_path) << c.drive_path;
}

// The home folder is a root of its own, labelled with its native path, when a drive holds it.
TEST(DriveTreeModel, TheHomeFolderIsARootBesideTheDrives) {
    MusicDrive drive;
    const std::filesystem::path home_folder = drive.folder.native() / "media/Песни";
    testing_support::HomeFolder home(home_folder);
    DriveTreeModel model(tree_folders, "");
    const QString home_caption = QString::fromStdString("Домашняя папка (" + home_folder.string() + ")");
    EXPECT_TRUE(listed(model, model.top()).contains(home_caption));
    ASSERT_EQ(model.home(), child(model, model.top(), home_caption));
    // The home root stands beside the drives, but its folder lies on D:, so it and its entries
    // still get paths that start with that letter.
    EXPECT_EQ(model.drive_path_of(model.home()), cp1251("D:\\Песни"));
    EXPECT_EQ(listed(model, model.home()), QStringList{QString::fromUtf8("Старые")});
    EXPECT_EQ(model.drive_path_of(child(model, model.home(), QString::fromUtf8("Старые"))), cp1251("D:\\Песни\\Старые"));
    // No drive holds this folder, so only C: and D: are left at the top.
    testing_support::HomeFolder elsewhere("/melodronik-no-such-home");
    DriveTreeModel without_home(tree_folders, "");
    EXPECT_EQ(listed(without_home, without_home.top()).size(), 2) << "no drive holds the home folder";
    EXPECT_FALSE(without_home.home().isValid());
}

TEST(DriveTreeModel, KindsChooseTheEntriesShown) {
    MusicDrive drive;
    // Kinds are flags joined with |. With folders alone, the song and the hidden file stay out of
    // the list.
    const struct {
        int kinds;
        QStringList shown;
    } cases[] = {{tree_folders, {QString::fromUtf8("Старые")}},
                 {tree_folders | tree_files | tree_hidden,
                  {QString::fromUtf8(".скрытый"), QString::fromUtf8("Старые"), QString::fromUtf8("песня.mp3")}}};
    for (const auto& c : cases) {
        DriveTreeModel model(c.kinds, cp1251("D:\\Песни"));
        EXPECT_EQ(listed(model, model.top()), c.shown) << "the folder passed is the root, kinds " << c.kinds;
        EXPECT_EQ(model.drive_path_of(child(model, model.top(), QString::fromUtf8("Старые"))), cp1251("D:\\Песни\\Старые"));
    }
}
