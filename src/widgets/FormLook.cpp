/*
 * Gives forms their shared caption, fixed size, 12 px font and optional button-coloured
 * background, and makes and names their push buttons.
 */
#include "widgets/FormLook.h"

#include <QFont>
#include <QPalette>
#include <QPushButton>
#include <QWidget>

namespace lw {

void SetFormLook(QWidget& form, const QString& caption, int width, int height, bool buttonFace) {
  form.setWindowTitle(caption);
  // A fixed size keeps children placed at designed coordinates where they were designed.
  form.setFixedSize(width, height);
  QFont font(QStringLiteral("ＭＳ Ｐゴシック"));
  font.setPixelSize(12);
  form.setFont(font);
  if (!buttonFace) return;
  QPalette face = form.palette();
  // The Window role takes the Button colour; autoFillBackground is needed for a plain widget to
  // paint that background at all.
  face.setColor(QPalette::Window, face.color(QPalette::Button));
  form.setPalette(face);
  form.setAutoFillBackground(true);
}

QPushButton* MakeButton(QWidget* parent, const char* text, QRect geometry,
                        QStyle::StandardPixmap icon) {
  auto* button = new QPushButton(QString::fromUtf8(text), parent);
  // SP_CustomBase serves as the marker for no icon.
  if (icon != QStyle::SP_CustomBase) button->setIcon(parent->style()->standardIcon(icon));
  button->setGeometry(geometry);
  button->setAutoDefault(true);
  return button;
}

void NameControls(std::initializer_list<std::pair<QObject*, const char*>> named) {
  // Names are read as Latin-1 text.
  for (const auto& [object, name] : named) object->setObjectName(QString::fromLatin1(name));
}

}  // namespace lw
