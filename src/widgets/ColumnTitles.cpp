/*
 * Splits the label's caption at runs of blanks and, when exactly one middle is set per title,
 * draws each title centred on its middle in place of QLabel's own drawing.
 */
#include "widgets/ColumnTitles.h"

#include <QPainter>
#include <QRegularExpression>
#include <QStyle>

namespace lw {

QStringList TitlesOf(const QString& caption) {
  // Static, so the pattern is compiled once; it matches runs of ASCII spaces or U+3000, and
  // SkipEmptyParts drops the empty piece before leading blanks.
  static const QRegularExpression blanks(QStringLiteral("[ \\x{3000}]+"));
  return caption.split(blanks, Qt::SkipEmptyParts);
}

ColumnTitles::ColumnTitles(const QString& text, QWidget* parent) : QLabel(text, parent) {}

void ColumnTitles::setColumnMiddles(std::vector<double> middles) {
  middles_ = std::move(middles);
  update();
}

void ColumnTitles::paintEvent(QPaintEvent* event) {
  const QStringList titles = TitlesOf(text());
  // Any count mismatch, including no middles set yet, falls back to QLabel's drawing of the
  // caption as written.
  if (middles_.size() != static_cast<std::size_t>(titles.size())) {
    QLabel::paintEvent(event);
    return;
  }
  QPainter painter(this);
  painter.setPen(palette().color(foregroundRole()));
  const QFontMetricsF metrics(font());
  const QRect room = contentsRect();
  for (qsizetype i = 0; i < titles.size(); ++i) {
    const double width = metrics.horizontalAdvance(titles[i]);
    // The left edge is the middle less half the width: a title 24 px wide over middle 32.5 starts
    // at 20.5.
    const QRectF at(middles_[static_cast<std::size_t>(i)] - width / 2, room.top(), width,
                    room.height());
    painter.drawText(at, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, titles[i]);
  }
}

}  // namespace lw
