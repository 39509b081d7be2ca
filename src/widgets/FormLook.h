#pragma once
// The look every form of the program shares: its caption, a fixed client
// size, the designed proportional font ("ＭＳ Ｐゴシック" 12 px, through the
// font substitutions) and the button face as background.
//
//   SetFormLook(*this, QStringLiteral("Lineward設定"), 443, 365);

#include <QRect>
#include <QString>
#include <QStyle>
#include <initializer_list>
#include <utility>

class QObject;
class QPushButton;
class QWidget;

namespace lw {

void SetFormLook(QWidget& form, const QString& caption, int width, int height,
                 bool buttonFace = true);

// The client area of a form designed by its outer size: the designed frame
// takes 4 px each side and a caption bar of 23 px (611 x 436 -> 603 x 409).
inline constexpr int kDesignedFrameWidth = 8;
inline constexpr int kDesignedFrameHeight = 27;
constexpr int ClientWidthOf(int outerWidth) { return outerWidth - kDesignedFrameWidth; }
constexpr int ClientHeightOf(int outerHeight) { return outerHeight - kDesignedFrameHeight; }

// A push button at its designed place, with a stock glyph unless icon is
// SP_CustomBase; a focused button takes Enter itself.
QPushButton* MakeButton(QWidget* parent, const char* text, QRect geometry,
                        QStyle::StandardPixmap icon = QStyle::SP_CustomBase);

// Gives controls their designed names, for tests and the accessibility tree.
void NameControls(std::initializer_list<std::pair<QObject*, const char*>> named);

}  // namespace lw
