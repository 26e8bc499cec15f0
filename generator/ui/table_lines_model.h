#pragma once
// The analyser's result table as a list the view reads row by row: nothing is copied or laid
// out ahead, so a table of any length is shown at once and only its visible rows cost text.

#include <QAbstractListModel>
#include <QString>
#include <string>
#include <vector>

namespace vaskoria {

class TableLinesModel : public QAbstractListModel {
  public:
    explicit TableLinesModel(const std::vector<std::string>& lines, QObject* parent = nullptr)
        : QAbstractListModel(parent), lines_(lines) {}

    // The lines changed in any way: the view reads them again.
    void refresh() {
        beginResetModel();
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(lines_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount()) return {};
        return QString::fromStdString(lines_[std::size_t(index.row())]);
    }

  private:
    const std::vector<std::string>& lines_;
};

}  // namespace vaskoria
