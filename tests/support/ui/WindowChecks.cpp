/*
 * Walks every descendant widget of a window with findChildren and reports each fault as one line
 * of text. UnnamedInputs asks the accessibility layer for the name of each visible, focusable
 * input. It reports names that are empty, borrowed from a group or a value, or repeated. CutTexts
 * routes each visible widget, by its Qt type, to a Check helper. The helper works out the room the
 * widget's style gives its text and passes it to one shared Cuts, which measures the text in its
 * font and appends a line for each overrun. InkRuns and TitlesOffColumns work on spans instead:
 * InkRuns finds dark column runs in a picture, and TitlesOffColumns pairs title spans with column
 * spans by index.
 */
#include "support/ui/WindowChecks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <cmath>
#include <set>

namespace lw::test {
namespace {

// A widget without an objectName is reported by its class name, such as "QLineEdit".
QString Where(const QWidget& w) {
  return w.objectName().isEmpty() ? QString::fromLatin1(w.metaObject()->className())
                                  : w.objectName();
}

// isVisibleTo judges visibility against the window, not the screen. A window not yet shown can
// still be checked, while a widget inside a hidden group counts as not shown.
bool Shown(const QWidget& window, const QWidget& w) { return w.isVisibleTo(&window); }

// What a screen reader says a widget is. A combo box's own name is its value
// on this platform: its label comes through the relation to a label.
QString AccessibleName(QWidget* w) {
  // Without an accessibility interface a widget has no name, which UnnamedInputs reports.
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
  if (iface == nullptr) return {};
  if (qobject_cast<QComboBox*>(w) == nullptr) return iface->text(QAccessible::Name);
  // The first related object that is a QLabel names the combo; other related objects are passed
  // over.
  for (const auto& [other, relation] : iface->relations(QAccessible::Label)) {
    if (qobject_cast<QLabel*>(other->object()) != nullptr) return other->text(QAccessible::Name);
  }
  return {};
}

// What a user types into or chooses from; a push button names itself.
bool IsInput(const QWidget* w) {
  // QAbstractItemView covers both tables and lists, so a whole grid counts as one input.
  return qobject_cast<const QLineEdit*>(w) != nullptr ||
         qobject_cast<const QComboBox*>(w) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(w) != nullptr ||
         qobject_cast<const QAbstractItemView*>(w) != nullptr ||
         qobject_cast<const QCheckBox*>(w) != nullptr ||
         qobject_cast<const QRadioButton*>(w) != nullptr;
}

// Inputs named alike cannot be told apart; radio buttons are told apart by
// their group.
bool MustBeUnique(const QWidget* w) {
  // Check boxes are left out along with radio buttons, so a repeated caption on either kind is
  // never reported.
  return qobject_cast<const QRadioButton*>(w) == nullptr &&
         qobject_cast<const QCheckBox*>(w) == nullptr;
}

QString Visible(QString text) {
  // A mnemonic's ampersand is not drawn; a doubled one is drawn once.
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  // E.g. "&Save && Exit": the pair becomes a placeholder, the lone ampersand goes, and the
  // placeholder returns as one ampersand, giving "Save & Exit".
  text.remove(QLatin1Char('&'));
  text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
  return text;
}

int Advance(const QFont& font, const QString& text) {
  // Rounded up so that a fractional advance such as 99.2 px needs 100 px and never passes by a
  // fraction.
  return static_cast<int>(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
}

// Collects every overrun into the caller's list. Each Check compares one text with the room given,
// in width always and in height when roomHeight is not negative.
class Cuts {
 public:
  explicit Cuts(QStringList& out) : out_(out) {}
  void Check(const QWidget& w, const QString& what, const QString& text, const QFont& font,
             int room, int roomHeight = -1) {
    // Empty text cannot be cut, and an empty placeholder or item is common.
    if (text.isEmpty()) return;
    const QStringList lines = text.split(QLatin1Char('\n'));
    int need = 0;
    // The width needed is that of the widest newline-separated line, since each is drawn on its
    // own row; lines of 40 and 75 px need 75.
    for (const QString& line : lines) need = std::max(need, Advance(font, line));
    if (need > room) {
      out_ << QStringLiteral("%1 %2 \"%3\" needs %4 px, has %5")
                  .arg(Where(w), what, text)
                  .arg(need)
                  .arg(room);
    }
    // The default roomHeight of -1 checks width only, as for titles, edits, combo items, cells and
    // list lines.
    if (roomHeight < 0) return;
    // The ink, not the line box: a large font's leading may hang out unseen.
    const QFontMetricsF m(font);
    // Every line but the last takes a full line spacing, and the rest is the text's tight bounding
    // height. Two lines at spacing 15 with a tight height of 11 need 26 px.
    const double ink = (lines.size() - 1) * m.lineSpacing() + m.tightBoundingRect(text).height();
    if (std::ceil(ink) > roomHeight) {
      out_ << QStringLiteral("%1 %2 \"%3\" needs %4 px high, has %5")
                  .arg(Where(w), what, text)
                  .arg(std::ceil(ink))
                  .arg(roomHeight);
    }
  }

 private:
  QStringList& out_;
};

void CheckLabel(Cuts& cuts, const QLabel& label) {
  // Word-wrapped and rich-text labels are laid out differently from this one-row-per-newline
  // measure, so they are passed over.
  if (label.text().isEmpty() || label.wordWrap() || label.textFormat() == Qt::RichText) return;
  // contentsRect already excludes the frame, and margin() is taken off each side as well: 100 px
  // wide with margin 3 leaves 94.
  const QRect room = label.contentsRect().marginsRemoved(
      QMargins(label.margin(), label.margin(), label.margin(), label.margin()));
  cuts.Check(label, QStringLiteral("caption"), label.text(), label.font(), room.width(),
             room.height());
}

void CheckButton(Cuts& cuts, const QAbstractButton& button) {
  // The measured text drops mnemonic ampersands, since they are not drawn. The style option gets
  // the raw text, as the button itself gives it.
  const QString text = Visible(button.text());
  QStyleOptionButton opt;
  opt.initFrom(&button);
  opt.text = button.text();
  opt.icon = button.icon();
  opt.iconSize = button.iconSize();
  QStyle* style = button.style();
  if (qobject_cast<const QPushButton*>(&button) != nullptr) {
    const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &opt, &button);
    // An icon takes its width plus 4 px of spacing from the contents: an 80 px contents rectangle
    // with a 16 px icon leaves 60 px for text.
    const int icon = button.icon().isNull() ? 0 : button.iconSize().width() + 4;
    cuts.Check(button, QStringLiteral("caption"), text, button.font(), contents.width() - icon,
               contents.height());
    return;
  }
  const bool radio = qobject_cast<const QRadioButton*>(&button) != nullptr;
  // The style's contents rectangle for a check or radio button lies beside its indicator, so the
  // indicator's width is already out of the room.
  const QRect contents = style->subElementRect(
      radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &opt, &button);
  cuts.Check(button, QStringLiteral("caption"), text, button.font(), contents.width(),
             contents.height());
}

void CheckGroup(Cuts& cuts, const QGroupBox& box) {
  if (box.title().isEmpty()) return;
  QStyleOptionGroupBox opt;
  opt.initFrom(&box);
  opt.text = box.title();
  // Frame and label are both requested with a 1 px frame, so the style places the label as it
  // would when drawing the box.
  opt.lineWidth = 1;
  opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
  opt.textAlignment = box.alignment();
  const QRect label =
      box.style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, &box);
  // The label's rectangle is as wide as the title; it must end inside the box.
  const int room = box.width() - label.left();
  // Width only, from the label's left edge to the box's right edge: a box 200 px wide whose label
  // starts at 8 leaves 192.
  cuts.Check(box, QStringLiteral("title"), Visible(box.title()), box.font(), room);
}

int EditRoom(const QLineEdit& edit) {
  QStyleOptionFrame opt;
  opt.initFrom(&edit);
  opt.rect = edit.rect();
  // The style's frame width counts only when the edit draws a frame; a frameless edit gets the
  // full rectangle.
  opt.lineWidth =
      edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &edit) : 0;
  opt.midLineWidth = 0;
  opt.state |= QStyle::State_Sunken;
  const QRect contents = edit.style()
                             ->subElementRect(QStyle::SE_LineEditContents, &opt, &edit)
                             .marginsRemoved(edit.textMargins());
  // Contents 120 px wide leave 116 for text.
  return contents.width() - 2 * 2;  // the edit's own margin each side
}

void CheckEdit(Cuts& cuts, const QLineEdit& edit) {
  const int room = EditRoom(edit);
  cuts.Check(edit, QStringLiteral("text"), edit.text(), edit.font(), room);
  // The placeholder is drawn where the text goes, so it is measured against the same room.
  cuts.Check(edit, QStringLiteral("placeholder"), edit.placeholderText(), edit.font(), room);
}

void CheckCombo(Cuts& cuts, const QComboBox& combo) {
  QStyleOptionComboBox opt;
  opt.initFrom(&combo);
  opt.editable = combo.isEditable();
  opt.frame = combo.hasFrame();
  opt.subControls = QStyle::SC_All;
  const QRect field = combo.style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                    QStyle::SC_ComboBoxEditField, &combo);
  // Every item is measured against the one edit-field rectangle, as whichever item is chosen is
  // shown there.
  for (int i = 0; i < combo.count(); ++i) {
    cuts.Check(combo, QStringLiteral("item %1").arg(i), combo.itemText(i), combo.font(),
               field.width());
  }
}

QFont CellFont(const QAbstractItemView& view, const QModelIndex& index) {
  // A model can give a cell its own font through FontRole; otherwise the view's font is used.
  const QVariant role = index.data(Qt::FontRole);
  return role.isValid() ? role.value<QFont>() : view.font();
}

void CheckTable(Cuts& cuts, const QTableView& table) {
  const QAbstractItemModel* model = table.model();
  if (model == nullptr) return;
  const QHeaderView* header = table.horizontalHeader();
  // The header margin comes off both sides of each section: a 100 px section with margin 4 leaves
  // 92 for the title.
  const int margin = table.style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
  // A grid line, when shown, takes 1 px from each column.
  const int grid = table.showGrid() ? 1 : 0;
  // Cells are drawn from 2 pixels in, as the designed grid drew them.
  constexpr int kCellInset = 2;
  for (int c = 0; c < model->columnCount(); ++c) {
    // A hidden header draws no titles, so only its cells are checked.
    if (!header->isHidden()) {
      cuts.Check(table, QStringLiteral("title %1").arg(c),
                 model->headerData(c, Qt::Horizontal).toString(), header->font(),
                 header->sectionSize(c) - 2 * margin);
    }
    for (int r = 0; r < model->rowCount(); ++r) {
      const QModelIndex index = model->index(r, c);
      // A column 130 px wide with the grid shown leaves 130 - 1 - 2 = 127 px for each cell.
      cuts.Check(table, QStringLiteral("cell %1,%2").arg(r).arg(c), index.data().toString(),
                 CellFont(table, index), table.columnWidth(c) - grid - kCellInset);
    }
  }
}

void CheckList(Cuts& cuts, const QListView& list) {
  const QAbstractItemModel* model = list.model();
  if (model == nullptr) return;
  // One more than the focus-frame margin comes off each side of the viewport: a 200 px viewport
  // with margin 2 leaves 194.
  const int margin = list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
  for (int r = 0; r < model->rowCount(); ++r) {
    const QModelIndex index = model->index(r, 0);
    // Only column 0 is read, as a list view shows one column.
    cuts.Check(list, QStringLiteral("line %1").arg(r), index.data().toString(),
               CellFont(list, index), list.viewport()->width() - 2 * margin);
  }
}

// A menu that does not fit the bar goes behind an overflow button.
void CheckMenuBar(QStringList& faults, const QMenuBar& bar) {
  for (QAction* menu : bar.actions()) {
    const QRect at = bar.actionGeometry(menu);
    // An empty rectangle, or one whose right edge reaches the bar's width, is reported.
    if (at.isEmpty() || at.right() >= bar.width())
      faults << QStringLiteral("menu bar: \"%1\" does not fit %2 px")
                    .arg(menu->text())
                    .arg(bar.width());
  }
}

}  // namespace

QStringList UnnamedInputs(const QWidget& window) {
  QStringList faults;
  std::set<QString> seen;
  // findChildren reaches every descendant, not only direct children.
  for (QWidget* w : window.findChildren<QWidget*>()) {
    // Hidden inputs and ones that never take focus are skipped, since neither keyboard nor
    // screen-reader users land on them.
    if (!IsInput(w) || !Shown(window, *w) || w->focusPolicy() == Qt::NoFocus) continue;
    // The parts of a combo box, a spin box or a view are reached through it.
    if (qobject_cast<QLineEdit*>(w) != nullptr &&
        (qobject_cast<QComboBox*>(w->parentWidget()) != nullptr ||
         qobject_cast<QAbstractSpinBox*>(w->parentWidget()) != nullptr))
      continue;
    // Trimmed, so a name of spaces alone counts as none.
    const QString name = AccessibleName(w).trimmed();
    if (name.isEmpty()) {
      faults << Where(*w) + QStringLiteral(": no name");
      continue;
    }
    // A name borrowed from the frame around it or from what it holds says
    // nothing of what the input is for.
    for (const QWidget* up = w->parentWidget(); up != nullptr && up != &window;
         up = up->parentWidget()) {
      // Every group box between the input and the window is checked, not only the nearest one. A
      // radio button may share its group's title.
      const auto* group = qobject_cast<const QGroupBox*>(up);
      if (group != nullptr && !group->title().isEmpty() && name == Visible(group->title()) &&
          qobject_cast<const QRadioButton*>(w) == nullptr) {
        faults << Where(*w) + QStringLiteral(": named after its group \"%1\"").arg(name);
      }
    }
    const auto* combo = qobject_cast<const QComboBox*>(w);
    // An empty current text is skipped, so an empty combo is never said to be named by its value.
    if (combo != nullptr && !combo->currentText().isEmpty() && name == combo->currentText())
      faults << Where(*w) + QStringLiteral(": named by its value \"%1\"").arg(name);
    // insert's second is false for a name already seen, so the second and every later input of
    // that name are each reported.
    if (MustBeUnique(w) && !seen.insert(name).second)
      faults << Where(*w) + QStringLiteral(": name \"%1\" used twice").arg(name);
  }
  return faults;
}

QStringList CutTexts(const QWidget& window) {
  QStringList faults;
  Cuts cuts(faults);
  // One widget can match several of the casts below, and each match runs its own check.
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (!Shown(window, *w)) continue;
    if (const auto* label = qobject_cast<QLabel*>(w)) CheckLabel(cuts, *label);
    if (const auto* button = qobject_cast<QAbstractButton*>(w)) {
      // A header's corner button and the like have no caption of their own.
      if (!button->text().isEmpty()) CheckButton(cuts, *button);
    }
    if (const auto* box = qobject_cast<QGroupBox*>(w)) CheckGroup(cuts, *box);
    if (const auto* bar = qobject_cast<QMenuBar*>(w)) CheckMenuBar(faults, *bar);
    if (const auto* edit = qobject_cast<QLineEdit*>(w)) {
      // The line edit inside a combo box is left out; the combo's items are measured by
      // CheckCombo.
      if (qobject_cast<QComboBox*>(edit->parentWidget()) == nullptr) CheckEdit(cuts, *edit);
    }
    if (const auto* combo = qobject_cast<QComboBox*>(w)) CheckCombo(cuts, *combo);
    if (const auto* table = qobject_cast<QTableView*>(w)) CheckTable(cuts, *table);
    if (const auto* list = qobject_cast<QListView*>(w)) {
      // A list whose parent is a combo box is left out; its items are measured by CheckCombo.
      if (qobject_cast<QComboBox*>(list->parentWidget()) == nullptr) CheckList(cuts, *list);
    }
  }
  return faults;
}

QStringList TitlesOffColumns(const std::vector<Span>& titles, const std::vector<Span>& columns) {
  QStringList faults;
  // Spans cannot be paired by index when the counts differ, so only that one fault is reported.
  if (titles.size() != columns.size()) {
    faults << QStringLiteral("%1 titles over %2 columns").arg(titles.size()).arg(columns.size());
    return faults;
  }
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const double mid = titles[i].middle();
    // The nearest column is found by middles. Only a strictly smaller distance moves it, so a tie
    // goes to the lower index.
    std::size_t nearest = 0;
    for (std::size_t k = 1; k < columns.size(); ++k) {
      if (std::abs(columns[k].middle() - mid) < std::abs(columns[nearest].middle() - mid))
        nearest = k;
    }
    // Half-open spans overlap only when each starts before the other ends, so [0,10) and [10,20)
    // do not.
    const bool overlaps = titles[i].left < columns[i].right && columns[i].left < titles[i].right;
    // Title 1 at [60,80) has middle 70. Over columns [0,50) and [50,100), with middles 25 and 75,
    // the nearest is column 1, and the spans overlap, so nothing is reported.
    if (nearest != i || !overlaps) {
      faults << QStringLiteral("title %1 (%2-%3) stands over column %4 (%5-%6), not %7 (%8-%9)")
                    .arg(i)
                    .arg(titles[i].left)
                    .arg(titles[i].right)
                    .arg(nearest)
                    .arg(columns[nearest].left)
                    .arg(columns[nearest].right)
                    .arg(i)
                    .arg(columns[i].left)
                    .arg(columns[i].right);
    }
  }
  return faults;
}

std::vector<Span> InkRuns(const QImage& picture, int gap) {
  // The top-left pixel is taken as the background.
  const QColor background = picture.pixelColor(0, 0);
  std::vector<Span> runs;
  // lastInk starts gap + 1 left of column 0, so ink at x = 0 is already far enough away to open a
  // run.
  int lastInk = -gap - 1;
  for (int x = 0; x < picture.width(); ++x) {
    bool ink = false;
    for (int y = 0; y < picture.height() && !ink; ++y)
      ink = qGray(picture.pixel(x, y)) + 64 < qGray(background.rgb());
    if (!ink) continue;
    // A new run opens when the distance from the last ink column exceeds gap. With gap 3, ink at
    // 10 and 14 gives two runs, ink at 10 and 13 one run.
    if (runs.empty() || x - lastInk > gap) runs.push_back({double(x), double(x + 1)});
    // The right edge sits one past the last ink column, keeping each span half-open.
    runs.back().right = x + 1;
    lastInk = x;
  }
  return runs;
}

}  // namespace lw::test
