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

}  // namespace lw
