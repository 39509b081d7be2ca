#pragma once
// A caption of column titles set apart by blanks, as the designed forms place
// titles over a list in another font: the blanks were counted for the
// designed faces, and with others each title drifts off its column. Given
// the columns' middles, each title is drawn centred over its own; the text
// stays the caption as written (a screen reader reads that).
//
//   auto* titles = new ColumnTitles(QStringLiteral("　　区分　　 開始　 終了"), form);
//   titles->setColumnMiddles({32.5, 126.75, 269.75});   // in the label's pixels

#include <QLabel>
#include <vector>

namespace lw {

class ColumnTitles : public QLabel {
  Q_OBJECT

 public:
  explicit ColumnTitles(const QString& text, QWidget* parent = nullptr);

  // One middle per title, left to right; any other count draws the caption as
  // it is written.
  void setColumnMiddles(std::vector<double> middles);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<double> middles_;
};

// The titles of a caption: its runs between plain and ideographic blanks.
QStringList TitlesOf(const QString& caption);

}  // namespace lw
