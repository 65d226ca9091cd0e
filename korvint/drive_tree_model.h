#pragma once
// The file system as the tree chooser shows it: the drive letters at the top ("C:", "D:", ... "Z:"), each
// over its native folder, or one folder of a drive as the only root. Entries are listed, sorted and watched
// by QFileSystemModel; the drive letters are links in a temporary folder of the model's own, named by the
// letter and colon, so that they show and expand as folders.
#include <QFileSystemModel>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace korvint {

class DriveTreeModel : public QFileSystemModel {
public:
    // `kinds` is a set of TreeKinds. `root` is a drive path; empty, or one no drive holds, means every drive.
    DriveTreeModel(int kinds, const std::string& root, QObject* parent = nullptr);

    // The index whose children are the top of the tree.
    QModelIndex top() const;
    // The drive path of an entry, Windows-1251; empty for no entry, or when no drive holds it or one of its
    // names does not fit Windows-1251.
    std::string drive_path_of(const QModelIndex& index) const;

private:
    std::unique_ptr<QTemporaryDir> drive_links_;  // only while every drive is shown
    QString top_;
};

}  // namespace korvint
