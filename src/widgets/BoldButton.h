#pragma once
// A push button with a bold caption drawn as the designed toolkit drew bold
// where a face has no bold of its own: the regular glyphs struck twice, one
// pixel apart. FreeType's emboldening thickens glyphs upwards too, and at
// 12 px it fills IPAGothic's gap under the bar of "！", which then reads "Ｉ".
//
//   auto* start = new BoldButton(QStringLiteral("通信監視　スタート！！"), client);
//   start->setFont(boldGothic12);   // font() stays bold: that is what is measured

#include <QPushButton>

namespace lw {

class BoldButton : public QPushButton {
  Q_OBJECT

 public:
  explicit BoldButton(const QString& text, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace lw
