#pragma once
// The file system as the tree chooser shows it: the drives at the top ("C:", "D:", ... "Z:", each shown with
// where it is mounted) and the user's home folder beside them, each over its native folder; or one folder of
// a drive as the only root. Entries are listed, sorted and watched by QFileSystemModel; the roots are links
// in a temporary folder of the model's own (a drive's named by its letter and colon, the home folder's "~"),
// so that they show and expand as folders.
#include <QFileSystemModel>
#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <memory>
#include <string>

namespace korvint {

class DriveTreeModel : public QFileSystemModel {
public:
    // `kinds` is a set of TreeKinds. `root` is a drive path; empty, or one no drive holds, means every drive.
    DriveTreeModel(int kinds, const std::string& root, QObject* parent = nullptr);

    // The index whose children are the top of the tree.
    QModelIndex top() const;
    // The user's home folder among the roots; none when no drive holds it or one folder is the only root.
    QModelIndex home() const;
    // The drive path of an entry, Windows-1251; empty for no entry, or when no drive holds it or one of its
    // names does not fit Windows-1251.
    std::string drive_path_of(const QModelIndex& index) const;

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void add_root(const QString& link_name, const std::filesystem::path& native, const QString& caption);

    std::unique_ptr<QTemporaryDir> drive_links_;  // only while every drive is shown
    QString top_;
    struct Root {
        std::filesystem::path native;
        QString caption;
    };
    std::map<QString, Root> roots_;  // by link name
};

}  // namespace korvint
