/*
 * Holds the names for a view and wraps each change in the model's begin and end calls, so that
 * attached views keep step with the rows.
 */
#include "windows/found_names_model.h"

#include "korvint/dialogs/widget_text.h"

namespace windows {

void FoundNamesModel::set_names(std::vector<std::string> names) {
    beginResetModel();
    names_ = std::move(names);
    endResetModel();
}

void FoundNamesModel::remove_row(int row) {
    if (row < 0 || row >= rowCount()) return;
    beginRemoveRows(QModelIndex(), row, row);
    names_.erase(names_.begin() + row);
    endRemoveRows();
}

int FoundNamesModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(names_.size());
}

QVariant FoundNamesModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
    return korvint::to_widget_text(names_[static_cast<size_t>(index.row())]);
}

}  // namespace windows
