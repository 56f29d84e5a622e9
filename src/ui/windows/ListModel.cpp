/*
 * Feeds a log field's rows to a Qt view without a copy: counts and cell texts are read from the
 * field on request, and its change signal becomes the insert or reset notice that makes the view
 * ask again.
 */
#include "ui/windows/ListModel.h"

namespace minzaro::ui {

ListModel::ListModel(ListField& field, QStringList captions, QObject* parent)
    : QAbstractTableModel(parent), field_(field), captions_(std::move(captions)) {
    rowsChanged_ = field_.viewChanged.connect([this](ListField::Change change) {
        if (change == ListField::Change::Appended) {
            // The field already counts the new row here: 5 rows after an append give row 4.
            const int row = static_cast<int>(field_.size()) - 1;
            beginInsertRows({}, row, row);
            endInsertRows();
        } else {
            beginResetModel();
            endResetModel();
        }
    });
}

int ListModel::rowCount(const QModelIndex& parent) const {
    // Cells have no children, which keeps the table flat.
    return parent.isValid() ? 0 : static_cast<int>(field_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(captions_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const auto row = static_cast<std::size_t>(index.row());
    const auto column = static_cast<std::size_t>(index.column());
    // A row index beyond the field's current size yields an empty value instead of a read past the
    // end.
    if (row >= field_.size() || column >= 5) return {};
    return QString::fromStdString(field_.at(row)[column]);
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
    // value() returns an empty string for a section without a caption.
    return captions_.value(section);
}

}  // namespace minzaro::ui
