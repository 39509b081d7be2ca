#pragma once
// The maintenance list's rows for a QListView: a thin view of Edit_Data that
// forms each line only when the view draws it, so a million rows cost no
// more than Edit_Data itself.
//
//   Edit_Model model(list.data());
//   view->setModel(&model);
//   model.Reload([&] { list.Load_List(); });    // every change of the rows
//   list.Cmd_SakujyoClick(3); model.Row_Changed(3);

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <string_view>

#include "history/Edit_Data.h"

namespace lw {

// Cp932ToShown as a QString.
QString Cp932ToQString(std::string_view cp932);

class Edit_Model final : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit Edit_Model(const Edit_Data& data, QObject* parent = nullptr)
      : QAbstractListModel(parent), data_(data) {}

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

  // Runs change, which loads or empties Edit_Data, as one reset of the
  // model, also when it throws.
  template <typename Change>
  void Reload(Change&& change) {
    beginResetModel();
    try {
      change();
    } catch (...) {
      endResetModel();
      throw;
    }
    endResetModel();
  }
  // One row's mark or texts changed.
  void Row_Changed(int row);

 private:
  const Edit_Data& data_;
};

// Lines of a fixed height, as the list box draws them.
class Fixed_Height_Delegate final : public QStyledItemDelegate {
 public:
  Fixed_Height_Delegate(int height, QObject* parent)
      : QStyledItemDelegate(parent), height_(height) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

 private:
  int height_;
};

}  // namespace lw
