/*
 * Presents each Edit_Data row as one line of a list view, formed from CP932 through List_Line on
 * every draw; Row_Changed redraws a single row, and a delegate gives every line one fixed height.
 */
#include "history/ui/Edit_Model.h"

#include "history/ShownText.h"

namespace lw {

QString Cp932ToQString(std::string_view cp932) {
  return QString::fromStdString(Cp932ToShown(cp932));
}

int Edit_Model::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(data_.size());
}

QVariant Edit_Model::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() ||
      static_cast<std::size_t>(index.row()) >= data_.size()) {
    return {};
  }
  return Cp932ToQString(data_.List_Line(static_cast<std::size_t>(index.row())));
}

void Edit_Model::Row_Changed(int row) {
  const QModelIndex at = index(row);
  emit dataChanged(at, at, {Qt::DisplayRole});
}

QSize Fixed_Height_Delegate::sizeHint(const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  QSize size = QStyledItemDelegate::sizeHint(option, index);
  // Only the height is replaced; the width stays as the style computed it.
  size.setHeight(height_);
  return size;
}

}  // namespace lw
