/*
 * Fills a correction dialog from the list row Edit_List holds and sends the edited texts back to
 * that shared list. FormShow gets what to show from Update_FormShow, keeps those texts twice (as
 * CP932 bytes and as the QStrings the edits display) and centres the window. The event filter
 * checks each edit as the focus leaves it and puts back the opening text when a check fails.
 * BitBtn1Click checks the field that still has focus, turns each edit back into stored text,
 * commits through list_.Update_Commit and emits Committed. Every close emits Closed and sets
 * closing_, which stops the field checks until the next showing.
 */
#include "history/ui/LW10_Update_Unit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStyle>

#include "history/ui/Edit_Model.h"
#include "log/PeriodTotal.h"
#include "widgets/ActionGuard.h"
#include "widgets/Fonts.h"
#include "widgets/FormLook.h"

namespace lw {
namespace {

constexpr int kWidth = 625;
constexpr int kHeight = 149;
// Items at this index and beyond are the one extra mark FormShow adds for a row whose mark is none
// of the fixed items; FormShow removes that extra item again before each showing.
constexpr int kNisuuItems = 11;

const char* const kHeader =
    "　　　　区分　　　　 開始-日付-時間　　 　　        終了-日付-時間　　           "
    "通信時間　　　  度数　　　　　　日数";
const char* const kNote = "開始日付・時間　　終了日付・時間はログの時のみ修正可能";

// title: what a screen reader calls the field, its column's title.
QLineEdit* MakeEdit(QWidget* parent, QRect geometry, const char* name, const char* title) {
  auto* edit = new QLineEdit(parent);
  edit->setGeometry(geometry);
  edit->setObjectName(QString::fromLatin1(name));
  edit->setAccessibleName(QString::fromUtf8(title));
  edit->setFont(DigitFont(parent->font()));
  return edit;
}

}  // namespace

TLW10_Update::TLW10_Update(Edit_List& list, MessageService& messages, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      list_(list),
      messages_(messages) {
  BuildWidgets();
}

void TLW10_Update::BuildWidgets() {
  SetFormLook(*this, QStringLiteral("ログ実績データの内容修正"), kWidth, kHeight);

  Label1 = new QLabel(QString::fromUtf8(kHeader), this);
  // The titles run nearly the window's width: drawn a little closer, they
  // end inside it, each above its field.
  QFont header = font();
  header.setLetterSpacing(QFont::PercentageSpacing, 98);
  Label1->setFont(header);
  Label1->setGeometry(2, 10, 621, 14);
  Label1->setObjectName(QStringLiteral("Label1"));
  Lbl_Kubun = new QLabel(this);
  Lbl_Kubun->setGeometry(49, 34, 44, 16);
  Lbl_Kubun->setObjectName(QStringLiteral("Lbl_Kubun"));
  S_Date = MakeEdit(this, QRect(96, 30, 68, 21), "S_Date", "開始日付");
  S_Time = MakeEdit(this, QRect(166, 30, 58, 21), "S_Time", "開始時間");
  E_Date = MakeEdit(this, QRect(252, 30, 68, 21), "E_Date", "終了日付");
  E_Time = MakeEdit(this, QRect(322, 30, 58, 21), "E_Time", "終了時間");
  Tuusin = MakeEdit(this, QRect(409, 30, 58, 21), "Tuusin", "通信時間");
  Dosuu = MakeEdit(this, QRect(490, 30, 50, 21), "Dosuu", "度数");
  Cmb_Nisuu = new QComboBox(this);
  Cmb_Nisuu->setEditable(false);
  Cmb_Nisuu->setGeometry(573, 30, 48, 21);
  Cmb_Nisuu->setObjectName(QStringLiteral("Cmb_Nisuu"));
  for (std::string_view mark : Nisuu_Marks) Cmb_Nisuu->addItem(Cp932ToQString(mark));
  // With index -1 no item is chosen until FormShow selects the row's mark.
  Cmb_Nisuu->setCurrentIndex(-1);
  // A combo box is named through a label, here the unseen twin of its title.
  auto* nisuuName = new QLabel(QStringLiteral("日数"), this);
  nisuuName->setBuddy(Cmb_Nisuu);
  nisuuName->hide();
  Label2 = new QLabel(QString::fromUtf8(kNote), this);
  Label2->setGeometry(98, 62, 400, 14);
  Label2->setObjectName(QStringLiteral("Label2"));

  BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton),
                            QStringLiteral("修正"), this);
  BitBtn1->setGeometry(190, 104, 100, 30);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                            QStringLiteral("キャンセル"), this);
  BitBtn2->setGeometry(335, 104, 100, 30);
  BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
  // An auto-default button clicks on Enter while it has the focus, so either button can be pressed
  // from the keyboard.
  for (QPushButton* button : {BitBtn1, BitBtn2}) button->setAutoDefault(true);

  // The window filters the six edits' events, so leaving any field reaches FieldExit through
  // eventFilter and not through the Exit slots.
  for (QLineEdit* e : {S_Date, S_Time, E_Date, E_Time, Tuusin, Dosuu}) e->installEventFilter(this);
  connect(BitBtn1, &QPushButton::clicked, this, &TLW10_Update::BitBtn1Click);
  connect(BitBtn2, &QPushButton::clicked, this, &TLW10_Update::BitBtn2Click);
}

// The array is indexed by the enum's value, so Update_Field must list its fields in this order:
// S_Date, S_Time, E_Date, E_Time, Tuusin, Dosuu.
QLineEdit* TLW10_Update::Edit(Update_Field field) const {
  const std::array<QLineEdit*, kUpdateFields> edits = {S_Date, S_Time, E_Date,
                                                       E_Time, Tuusin, Dosuu};
  return edits[static_cast<std::size_t>(field)];
}

void TLW10_Update::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TLW10_Update::FormShow() {
  // Cleared so that the checks run again after an earlier close set the flag.
  closing_ = false;
  const Update_Data& u = list_.update();
  const Update_Show show = Update_FormShow(u);
  Lbl_Kubun->setText(Cp932ToQString(show.Lbl_Kubun));
  for (QLineEdit* e : {S_Date, S_Time, E_Date, E_Time}) e->setEnabled(show.Dates_Enabled);
  for (int i = 0; i < kUpdateFields; ++i) {
    const auto at = static_cast<std::size_t>(i);
    // The original bytes are kept so that Stored_Text can return them exactly when the field was
    // not changed.
    shownBytes_[at] = show.Shown_Text[at];
    shown_[at] = Cp932ToQString(show.Shown_Text[at]);
    Edit(static_cast<Update_Field>(i))->setText(shown_[at]);
  }
  // A day mark none of the eleven (超) is shown as an item of its own, this
  // time only, so that it is written back unless another is chosen.
  while (Cmb_Nisuu->count() > kNisuuItems) Cmb_Nisuu->removeItem(kNisuuItems);
  otherNisuu_.clear();
  if (show.Nisuu_Index >= 0) {
    Cmb_Nisuu->setCurrentIndex(show.Nisuu_Index);
  } else {
    // For a mark outside the eleven, Nisuu_Index is negative. The mark is appended at index 11 and
    // selected, and Nisuu_Text later passes it on through otherNisuu_.
    otherNisuu_ = u.Nisuu;
    Cmb_Nisuu->addItem(Cp932ToQString(u.Nisuu));
    Cmb_Nisuu->setCurrentIndex(kNisuuItems);
  }
  QRect frame = frameGeometry();  // centred with its title bar, as far as known
  frame.moveCenter(screen()->geometry().center());
  move(frame.topLeft());
  (show.Dates_Enabled ? S_Date : Tuusin)->setFocus();
}

bool TLW10_Update::eventFilter(QObject* watched, QEvent* event) {
  // Only focus-out is checked, and only while the window is not closing.
  if (event->type() == QEvent::FocusOut && !closing_) {
    // Leaving the window (another window, a menu) is not leaving the field.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
      // The loop finds which edit lost the focus; any other watched object matches none.
      for (int i = 0; i < kUpdateFields; ++i) {
        if (watched == Edit(static_cast<Update_Field>(i))) FieldExit(static_cast<Update_Field>(i));
      }
    }
  }
  // The base result is always returned, so each edit still gets its own focus-out handling.
  return QWidget::eventFilter(watched, event);
}

void TLW10_Update::FieldExit(Update_Field field) {
  QLineEdit* edit = Edit(field);
  // An empty message means the typed text passed; anything else is the text to show.
  const std::string message = UpdateCheckTyped(field, edit->text().toStdString());
  if (!message.empty()) {
    messages_.ShowMessage(message);
    // A failed value is replaced by the text shown at opening, not by the last text that passed.
    edit->setText(shown_[static_cast<std::size_t>(field)]);
  }
  update();
}

std::string TLW10_Update::Stored_Text(Update_Field field) const {
  const auto at = static_cast<std::size_t>(field);
  return UpdateStoredText(shownBytes_[at], Edit(field)->text().toStdString());
}

std::string TLW10_Update::Nisuu_Text() const {
  return UpdateNisuuOf(Cmb_Nisuu->currentIndex(), otherNisuu_);
}

void TLW10_Update::BitBtn1Click() {
  // A click takes the focus before it acts, so the field left is checked
  // first; where the focus stayed (a key, a test), check it here the same way.
  for (int i = 0; i < kUpdateFields; ++i) {
    const auto field = static_cast<Update_Field>(i);
    // A field that kept the focus never got a focus-out, so it is checked here the same way before
    // the texts are read.
    if (Edit(field)->hasFocus()) FieldExit(field);
  }
  // done is false when the action did not finish; the dialog then stays open with its texts.
  const bool done = RunAction(messages_, [&] {
    Update_Texts texts;
    for (int i = 0; i < kUpdateFields; ++i) {
      texts[static_cast<std::size_t>(i)] = Stored_Text(static_cast<Update_Field>(i));
    }
    // Update_Commit returns the list row it changed, which Committed carries to the maintenance
    // window.
    const std::size_t row = list_.Update_Commit(texts, Nisuu_Text());
    emit Committed(row);
  });
  if (done) close();
}

void TLW10_Update::BitBtn2Click() { close(); }

void TLW10_Update::closeEvent(QCloseEvent* event) {
  // Set before Closed is emitted, so focus leaving an edit from here on raises no field check.
  closing_ = true;
  // Every way out emits this signal: 修正 after a commit, キャンセル, Escape and the title bar's close.
  emit Closed();
  event->accept();
}

void TLW10_Update::keyPressEvent(QKeyEvent* event) {
  // Escape without modifiers acts as キャンセル.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    BitBtn2Click();
    return;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace lw
