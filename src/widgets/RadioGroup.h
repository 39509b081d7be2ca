#pragma once
// A titled group of radio buttons chosen by item index, like the form
// toolkit's radio group: -1 means no item selected, and every change of the
// index is reported, whether a click or the program made it.

#include <QGroupBox>
#include <QStringList>
#include <vector>

class QButtonGroup;
class QRadioButton;

namespace lw {

class RadioGroup : public QGroupBox {
  Q_OBJECT

 public:
  // Items are laid out column by column, as many rows as needed.
  RadioGroup(const QString& title, const QStringList& items, int columns, QRect geometry,
             QWidget* parent);

  int itemIndex() const { return index_; }
  // An index outside the items clears the selection.
  void setItemIndex(int index);
  QRadioButton* button(int index) const { return buttons_.at(static_cast<std::size_t>(index)); }
  int count() const { return static_cast<int>(buttons_.size()); }

 signals:
  void itemIndexChanged(int index);

 private:
  void ButtonToggled(int id, bool checked);

  QButtonGroup* group_ = nullptr;
  std::vector<QRadioButton*> buttons_;
  int index_ = -1;
};

}  // namespace lw
