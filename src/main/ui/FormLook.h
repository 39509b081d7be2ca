#pragma once
// The look every form of the program shares: its caption, a fixed client
// size, the designed proportional font ("ＭＳ Ｐゴシック" 12 px, through the
// font substitutions) and the button face as background.
//
//   SetFormLook(*this, QStringLiteral("Lineward設定"), 443, 365);

#include <QString>

class QWidget;

namespace lw {

void SetFormLook(QWidget& form, const QString& caption, int width, int height,
                 bool buttonFace = true);

}  // namespace lw
