#include "history/ui/Edit_Model.h"

#include "common/Sjis.h"

namespace lw {

QString Cp932ToQString(std::string_view cp932) {
  QString text;
  while (!cp932.empty()) {
    try {
      text += QString::fromStdString(ToUtf8(cp932));
      break;
    } catch (const EncodingError& e) {
      // The good part before the fault, one replacement, then go on after it.
      text += QString::fromStdString(ToUtf8(cp932.substr(0, e.offset())));
      text += QChar::ReplacementCharacter;
      cp932.remove_prefix(e.offset() + 1);
    }
  }
  return text;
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
  size.setHeight(height_);
  return size;
}

}  // namespace lw
