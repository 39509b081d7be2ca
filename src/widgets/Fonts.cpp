/*
 * Registers the IPA faces as substitutes for the two designed face names and builds the
 * fixed-pitch digit font through them.
 */
#include "widgets/Fonts.h"

#include <QFont>
#include <QStringList>

namespace lw {

void InstallFontSubstitutions() {
  QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"),
                             QStringList{QStringLiteral("IPAGothic")});
  QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                             QStringList{QStringLiteral("IPAPGothic")});
}

QFont DigitFont(const QFont& base) {
  QFont font(QStringLiteral("ＭＳ ゴシック"));
  // Only base's pixel size is taken; its weight and style are not.
  font.setPixelSize(base.pixelSize());
  return font;
}

}  // namespace lw
