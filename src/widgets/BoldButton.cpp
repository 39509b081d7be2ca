/*
 * Paints the push button in two passes: the style draws frame, focus and pressed state with the
 * caption removed, then the caption is drawn twice in the regular weight, the second copy one
 * pixel to the right, inside the style's contents rectangle.
 */
#include "widgets/BoldButton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace lw {

BoldButton::BoldButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void BoldButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString caption = option.text;
  // Without clearing it, the style would draw the caption once more in the bold font().
  option.text.clear();
  painter.drawControl(QStyle::CE_PushButton, option);

  QFont regular = font();
  regular.setBold(false);
  // Whole-pixel glyphs, so that the second stroke lands on the next column.
  regular.setHintingPreference(QFont::PreferFullHinting);
  painter.setFont(regular);
  painter.setPen(
      palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
  const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
  const int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
  painter.drawText(contents.adjusted(0, 0, -1, 0), flags, caption);
  painter.drawText(contents.adjusted(1, 0, 0, 0), flags, caption);
}

}  // namespace lw
