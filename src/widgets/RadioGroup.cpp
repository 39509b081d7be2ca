#include "widgets/RadioGroup.h"

#include <QButtonGroup>
#include <QFontMetrics>
#include <QRadioButton>
#include <algorithm>

namespace lw {

RadioGroup::RadioGroup(const QString& title, const QStringList& items, int columns, QRect geometry,
                       QWidget* parent)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)) {
  setGeometry(geometry);
  group_->setExclusive(true);

  // The toolkit's arrangement: equal cells below the caption, 8 px in.
  const int count = static_cast<int>(items.size());
  columns = std::max(1, columns);
  const int perColumn = std::max(1, (count + columns - 1) / columns);
  // The caption line is the font's pixel height, as the toolkit measures it.
  const int textHeight =
      font().pixelSize() > 0 ? font().pixelSize() : QFontMetrics(font()).height();
  const int cellWidth = (geometry.width() - 10) / columns;
  const int usable = geometry.height() - textHeight - 5;
  const int cellHeight = usable / perColumn;
  const int top = textHeight + 1 + (usable % perColumn) / 2;
  for (int i = 0; i < count; ++i) {
    auto* button = new QRadioButton(items.at(i), this);
    // The toolkit's gap between mark and caption: four kanji fit a cell of
    // 66 px, as "範囲指定" must.
    button->setStyleSheet(QStringLiteral("QRadioButton { spacing: 3px; }"));
    button->setGeometry((i / perColumn) * cellWidth + 8, (i % perColumn) * cellHeight + top,
                        cellWidth, cellHeight);
    group_->addButton(button, i);
    buttons_.push_back(button);
  }
  connect(group_, &QButtonGroup::idToggled, this, &RadioGroup::ButtonToggled);
}

void RadioGroup::setItemIndex(int index) {
  if (index < 0 || index >= count()) index = -1;
  if (index == index_) return;
  if (index >= 0) {
    button(index)->setChecked(true);  // reported through ButtonToggled
    return;
  }
  // An exclusive group never lets its checked button go by itself.
  group_->setExclusive(false);
  button(index_)->setChecked(false);
  group_->setExclusive(true);
  index_ = -1;
  emit itemIndexChanged(index_);
}

void RadioGroup::ButtonToggled(int id, bool checked) {
  // The old button reports its unchecking first; only the new one counts.
  if (!checked || id == index_) return;
  index_ = id;
  emit itemIndexChanged(index_);
}

}  // namespace lw
