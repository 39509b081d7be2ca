/*
 * Applies the shared form look: caption, fixed size and a 12-pixel font, then, unless buttonFace
 * is false, the button colour as the filled window background.
 */
#include "main/ui/FormLook.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

namespace lw {

void SetFormLook(QWidget& form, const QString& caption, int width, int height, bool buttonFace) {
  form.setWindowTitle(caption);
  form.setFixedSize(width, height);
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPixelSize(12);
  form.setFont(font);
  if (!buttonFace) return;
  QPalette face = form.palette();
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  form.setPalette(face);
  form.setAutoFillBackground(true);
}

}  // namespace lw
