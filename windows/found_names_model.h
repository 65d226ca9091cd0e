#pragma once
// The names of the found songs for a list view: a hundred thousand names are handed over at once and
// converted for the screen only as rows come into view.
#include <QAbstractListModel>

#include <string>
#include <vector>

namespace windows {

class FoundNamesModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    void set_names(std::vector<std::string> names);  // Windows-1251
    void remove_row(int row);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    std::vector<std::string> names_;
};

}  // namespace windows
