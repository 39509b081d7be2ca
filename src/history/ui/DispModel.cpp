/*
 * Serves the history grid to a Qt table view. Row and column counts come from DispGrid, header
 * texts are built once from kDispHeader, and each cell is converted from CP932 only when data()
 * asks for it. Fill and Reset wrap grid changes in a model reset, while Clear_Grid keeps the rows
 * and only signals that their cells changed.
 */
#include "history/ui/DispModel.h"

#include "common/Sjis.h"
#include "history/DispExport.h"

namespace lw {

DispModel::DispModel(QObject* parent) : QAbstractTableModel(parent) {
  for (const char* text : kDispHeader) header_ << QString::fromUtf8(text);
}

int DispModel::rowCount(const QModelIndex& parent) const {
  // A table has no child items, so any valid parent gets zero rows.
  return parent.isValid() ? 0 : grid_.rowCount();
}

int DispModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : DispGrid::kColumns;
}

QString DispModel::cellText(int row, int column) const {
  const std::string_view bytes = grid_.Cell(row, column);
  if (bytes.empty()) return {};
  try {
    // When ToUtf8 throws EncodingError, the raw bytes are shown one character per byte instead.
    return QString::fromStdString(ToUtf8(bytes));
  } catch (const EncodingError&) {
    // A hand-edited log may hold bytes that are not CP932: show what can be shown.
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
  }
}

QVariant DispModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid()) return {};
  return cellText(index.row(), index.column());
}

QVariant DispModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
  if (section < 0 || section >= header_.size()) return {};
  return header_.at(section);
}

void DispModel::Fill(FunctionRef<void(DispGrid&)> fill) {
  beginResetModel();
  try {
    fill(grid_);
  } catch (...) {
    // endResetModel must still pair beginResetModel when fill throws, or the view would stay
    // mid-reset; the exception then goes on to the caller.
    endResetModel();
    throw;
  }
  endResetModel();
}

void DispModel::Clear_Grid() {
  grid_.Clear();
  // With no rows there is no index range to report, so no signal is sent.
  if (grid_.rowCount() > 0) {
    emit dataChanged(index(0, 0), index(grid_.rowCount() - 1, DispGrid::kColumns - 1));
  }
}

void DispModel::Reset(int rows) {
  beginResetModel();
  grid_.Reset(rows);
  endResetModel();
}

}  // namespace lw
