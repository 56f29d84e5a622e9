#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include "model/Fields.h"

namespace minzaro::ui {

// The report list's rows as a Qt model, so that a log of many thousand entries
// loads without building a widget item per cell.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ListModel(ListField& field, QStringList captions, QObject* parent);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation,
                                      int role) const override;

private:
    ListField& field_;
    QStringList captions_;
    Connection rowsChanged_;
};

}  // namespace minzaro::ui
