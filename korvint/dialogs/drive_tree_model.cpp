/*
 * Lets one QFileSystemModel, which has a single root path, show several roots: links to them are
 * gathered in a temporary folder, and that folder becomes the top. When a root is given and a
 * drive holds it, the top is that native folder and there are no links. Whether drive_links_ is
 * set tells the two cases apart. With links, data() shows captions in place of their names, and
 * drive_path_of() swaps the link for the folder behind it before it asks the drive table.
 */
#include "korvint/dialogs/drive_tree_model.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "korvint/dialog_seam.h"
#include "korvint/path_text.h"
#include "platform/cp1251.h"
#include "platform/drives.h"

namespace fs = std::filesystem;

namespace korvint {
namespace {

QDir::Filters filters_of(int kinds) {
    // Folders are listed whatever the set says; tree_folders itself is not tested, so a set of 2
    // shows files and folders alike.
    QDir::Filters filters = QDir::AllDirs | QDir::NoDotAndDotDot;
    if (kinds & tree_files) filters |= QDir::Files;
    if (kinds & tree_hidden) filters |= QDir::Hidden | QDir::System;
    return filters;
}

// Cannot clash with a drive's link, whose name is a letter and a colon.
const QString home_link = "~";

QString qt_path(const fs::path& native) { return QFile::decodeName(native.c_str()); }

fs::path native_of(const QString& path) { return fs::path(QFile::encodeName(path).toStdString()); }

}  // namespace

DriveTreeModel::DriveTreeModel(int kinds, const std::string& root, QObject* parent) : QFileSystemModel(parent) {
    setFilter(filters_of(kinds));
    setReadOnly(true);
    const auto native_root = root.empty() ? std::nullopt : platform::drive_table().native_path(root);
    if (native_root) {
        top_ = qt_path(*native_root);
    } else {
        drive_links_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/melodronik-drives-XXXXXX");
        for (const platform::Drive& drive : platform::drive_table().drives()) {
            add_root(QString(QChar(drive.letter)) + ':', drive.root,
                     QString::fromStdString(platform::to_utf8(drive_caption(drive))));
        }
        const fs::path home = native_of(QDir::homePath());
        if (platform::drive_table().drive_path(home)) {
            add_root(home_link, home, QString::fromUtf8("Домашняя папка (%1)").arg(QDir::homePath()));
        }
        top_ = drive_links_->path();
    }
    // Comes after the links are made, so that the folder is complete when the model starts to read
    // it.
    setRootPath(top_);
    sort(0);  // by name, so the drive letters come in their order
}

QModelIndex DriveTreeModel::top() const { return index(top_); }

QModelIndex DriveTreeModel::home() const {
    // With a single root the map is empty, and this test also keeps the null drive_links_ from
    // being used.
    return roots_.count(home_link) ? index(drive_links_->filePath(home_link)) : QModelIndex();
}

// The native folder is kept beside the caption under the link's name, so that drive_path_of() can
// find it without resolving the link.
void DriveTreeModel::add_root(const QString& link_name, const fs::path& native, const QString& caption) {
    QFile::link(qt_path(native), drive_links_->filePath(link_name));
    roots_[link_name] = {native, caption};
}

QVariant DriveTreeModel::data(const QModelIndex& entry, int role) const {
    if (role != Qt::DisplayRole || !drive_links_) return QFileSystemModel::data(entry, role);
    // The link's name comes from its path: the model's own file name is this very text.
    const QFileInfo link(filePath(entry));
    // Only direct children of the top are looked up, so a folder deeper down that happens to be
    // called "~" keeps its own name.
    const auto root = link.path() == top_ ? roots_.find(link.fileName()) : roots_.end();
    return root != roots_.end() ? QVariant(root->second.caption) : QFileSystemModel::data(entry, role);
}

std::string DriveTreeModel::drive_path_of(const QModelIndex& entry) const {
    if (!entry.isValid()) return {};
    fs::path native = native_of(filePath(entry));
    if (drive_links_) {
        // "<links>/D:/a/b": the root's own folder in place of the link.
        const fs::path relative = native.lexically_relative(native_of(top_));
        // The first part of the relative path is the link's name. For the top folder itself the
        // relative path is ".", which is no root, so the result is empty.
        const auto root = roots_.find(QFile::decodeName(relative.begin()->c_str()));
        if (root == roots_.end()) return {};
        native = root->second.native;
        // The parts after the link are appended one by one: with D: on /mnt/d, "D:/a/b" becomes
        // /mnt/d/a/b.
        for (auto part = std::next(relative.begin()); part != relative.end(); ++part) native /= *part;
    }
    return platform::drive_table().drive_path(native).value_or("");
}

}  // namespace korvint
