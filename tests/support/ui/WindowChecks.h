#pragma once
// Checks that walk every widget of a window as it stands and report, one line
// per fault, what a user or a screen reader would miss:
//
//   UnnamedInputs(dlg)   -> {"Txt_Sound_FileName: no name"} for an edit without
//                           a label, a name taken from a group box or a value
//   CutTexts(disp)       -> {"StrGrid_Disp cell 1,1 \"    20240320 21:10:47\"
//                           needs 130 px, has 127"}: each caption, title,
//                           placeholder, item and cell measured with the font
//                           it is drawn in against the room the style gives it
//   TitlesOffColumns(titles, columns) -> a title whose middle is nearer
//                           another column than its own
//
//   QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join('\n')));
//
// Only widgets visible in the window are looked at: a test shows what it means
// to measure (hidden groups, filled grids) first.

#include <QImage>
#include <QStringList>
#include <vector>

class QWidget;

namespace lw::test {

QStringList UnnamedInputs(const QWidget& window);
QStringList CutTexts(const QWidget& window);

// A horizontal stretch in one coordinate system, [left, right).
struct Span {
  double left = 0, right = 0;
  double middle() const { return (left + right) / 2; }
};
QStringList TitlesOffColumns(const std::vector<Span>& titles, const std::vector<Span>& columns);

// The runs of ink in a picture of text, left to right: columns darker than the
// background, joined where less than gap pixels apart.
std::vector<Span> InkRuns(const QImage& picture, int gap);

}  // namespace lw::test
