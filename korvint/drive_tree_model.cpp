/*
 * Turns drive paths into native folders for QFileSystemModel to list, and listed entries back into
 * drive paths. The constructor settles on one top folder, the root's native folder or a temporary
 * folder of links, and top() looks up its index. drive_path_of takes the reverse way and tells the
 * two cases apart by whether drive_links_ is set.
 */
#include "korvint/drive_tree_model.h"

#include <QDir>
#include <QFile>

#include "korvint/dialog_seam.h"
#include "platform/drives.h"

namespace fs = std::filesystem;

namespace korvint {
namespace {

QDir::Filters filters_of(int kinds) {
    QDir::Filters filters = QDir::AllDirs | QDir::NoDotAndDotDot;
    if (kinds & tree_files) filters |= QDir::Files;
    // On Unix, System also lets through sockets, devices and broken links.
    if (kinds & tree_hidden) filters |= QDir::Hidden | QDir::System;
    return filters;
}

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
        // QTemporaryDir deletes this folder and its links with the model; the drives' folders
        // behind the links stay.
        drive_links_ = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/melodronik-drives-XXXXXX");
        for (const platform::Drive& drive : platform::drive_table().drives()) {
            const QString name = QString(QChar(drive.letter)) + ':';
            QFile::link(qt_path(drive.root), drive_links_->filePath(name));
        }
        top_ = drive_links_->path();
    }
    setRootPath(top_);
    sort(0);  // by name, so the drive letters come in their order
}

QModelIndex DriveTreeModel::top() const { return index(top_); }

std::string DriveTreeModel::drive_path_of(const QModelIndex& entry) const {
    if (!entry.isValid()) return {};
    fs::path native = native_of(filePath(entry));
    if (drive_links_) {
        // "<links>/D:/a/b": the drive's own folder in place of the link.
        const fs::path relative = native.lexically_relative(native_of(top_));
        const platform::Drive* drive = platform::drive_table().find(relative.begin()->string().front());
        if (!drive) return {};
        native = drive->root;
        // The first part is the link's name, already replaced by the root: with D: at /mnt/d,
        // "D:/a/b" becomes /mnt/d/a/b.
        for (auto part = std::next(relative.begin()); part != relative.end(); ++part) native /= *part;
    }
    return platform::drive_table().drive_path(native).value_or("");
}

}  // namespace korvint
