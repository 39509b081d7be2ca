#pragma once
// The grid of the history view as a table model over DispGrid: the header
// row and the data rows, read-only. data() converts one cell from CP932;
// nothing is parsed and no item objects exist per cell.
//
//   DispModel model;
//   QTableView view; view.setModel(&model);
//   model.Fill([&](DispGrid& g) { fill = Fill_Grid(..., g); });  // may throw
//   model.Clear_Grid();   // cells emptied, rows kept
//   model.Reset(1);       // "the grid back to 2 rows"

#include <QAbstractTableModel>
#include <QStringList>

#include "history/DispGrid.h"
#include "log/FunctionRef.h"

namespace lw {

class DispModel final : public QAbstractTableModel {
  Q_OBJECT

 public:
  explicit DispModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // fill changes the grid; the view learns of it afterwards, also when fill
  // throws (the rows added before stay).
  void Fill(FunctionRef<void(DispGrid&)> fill);
  void Clear_Grid();
  void Reset(int rows);

  const DispGrid& grid() const { return grid_; }
  // A cell as the user sees it.
  QString cellText(int row, int column) const;

 private:
  DispGrid grid_;
  QStringList header_;
};

}  // namespace lw
