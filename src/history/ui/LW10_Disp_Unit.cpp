/*
 * Builds and runs the history and billing window. A radio group chooses this month, all rows or a
 * range; six date edits show and take that range; 実行 fills the DispModel grid through the core's
 * Fill_Grid. The billing period pushes each new period into the edits through a subscription, and
 * the edits' exit checks write accepted texts back into it. A fill with a totals row keeps its
 * Disp_Fill so that 集約 can hand its choice and snapshot to Log_Syuuyaku, and shown_ records what
 * the grid holds so that CSV export is enabled only when rows were added.
 */
#include "history/ui/LW10_Disp_Unit.h"

#include <QCloseEvent>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <utility>

#include "history/DispExport.h"
#include "history/ui/DispModel.h"
#include "log/DataAccess.h"
#include "widgets/ActionGuard.h"
#include "widgets/Fonts.h"
#include "widgets/FormLook.h"
#include "widgets/RadioGroup.h"

namespace lw {
namespace {

// The designed window is 611 x 436 with its frame; this is its client area.
constexpr int kClientWidth = ClientWidthOf(611);
constexpr int kClientHeight = ClientHeightOf(436);
// Used for every data row and for the header, so the header reads as one more grid row.
constexpr int kRowHeight = 16;
// Pixel widths of the six columns, left to right; together 560, inside the 570-pixel-wide view.
constexpr int kColumnWidths[DispGrid::kColumns] = {55, 129, 125, 99, 75, 77};

constexpr const char* kConfirmSyuuyaku =
    "Ｙｅｓで集約するとログデータは\r\n集約レコードのみになり復元することが出来なくなります。\r\n"
    "よろしいですか？";
constexpr const char* kSyuuyakuDone = "表示していた、対象データを集約しました。";

// Cells drawn 2 pixels in from their left edge, as the designed grid drew
// them, instead of the item view's wider margin: the padded texts were laid
// out for that.
class GridCellDelegate final : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // The style draws the background, selection and focus with the text removed, and then the text
  // is drawn here with a fixed 2-pixel inset.
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // Without clearing it, the style would draw the text a second time at its own margin.
    opt.text.clear();
    const QWidget* widget = opt.widget;
    widget->style()->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    painter->save();
    // A text wider than its column is cut at the cell's edge rather than drawn into the next cell.
    painter->setClipRect(opt.rect);
    painter->setFont(opt.font);
    // Selected cells take the highlighted text colour so the text stays readable on the selection.
    painter->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                         : QPalette::Text));
    painter->drawText(opt.rect.adjusted(2, 0, 0, 0),
                      Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
  }
};

}  // namespace

TLW10_Disp::TLW10_Disp(const AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      config_(context.config),
      period_(context.period),
      clock_(context.clock),
      messages_(context.messages) {
  BuildWidgets();
  // Set_Kakin_Kikan reaches this window wherever it runs, shown or hidden.
  period_.Subscribe([self = QPointer<TLW10_Disp>(this)](const Kakin_Kikan& kikan) {
    if (self) self->ShowKikan(kikan);
  });
}

TLW10_Disp::~TLW10_Disp() = default;

void TLW10_Disp::BuildWidgets() {
  SetFormLook(*this, QStringLiteral("履歴表示"), kClientWidth, kClientHeight, false);

  // itemIndex -1 means no choice; FormShow, FormClose and クリアー rely on that value.
  RG_Sentaku_Kubun =
      new RadioGroup(QStringLiteral("選択区分"),
                     {QStringLiteral("今月分"), QStringLiteral("全て"), QStringLiteral("範囲指定")},
                     3, QRect(8, 8, 209, 41), this);
  connect(RG_Sentaku_Kubun, &RadioGroup::itemIndexChanged, this,
          &TLW10_Disp::RG_Sentaku_KubunClick);
  BuildDateGroup();
  BuildGrid();

  LW10_Disp_Clear = MakeButton(this, "クリアー", QRect(55, 376, 80, 25), QStyle::SP_BrowserReload);
  LW10_Disp_Jikkou = MakeButton(this, "実行", QRect(180, 376, 80, 25), QStyle::SP_DialogOkButton);
  LW10_Disp_Syuuyaku = MakeButton(this, "集約", QRect(310, 376, 80, 25), QStyle::SP_DialogOkButton);
  // 集約 is shown only after a fill that produced a totals row.
  LW10_Disp_Syuuyaku->hide();
  LW10_Disp_Export =
      MakeButton(this, "CSV出力", QRect(400, 376, 80, 25), QStyle::SP_DialogSaveButton);
  // Stays disabled until SetShown records a fill that added rows.
  LW10_Disp_Export->setEnabled(false);
  BitBtn1 = MakeButton(this, "閉じる(&C)", QRect(485, 376, 80, 25), QStyle::SP_DialogCloseButton);
  connect(LW10_Disp_Clear, &QPushButton::clicked, this, &TLW10_Disp::LW10_Disp_ClearClick);
  connect(LW10_Disp_Jikkou, &QPushButton::clicked, this, &TLW10_Disp::LW10_Disp_JikkouClick);
  connect(LW10_Disp_Syuuyaku, &QPushButton::clicked, this, &TLW10_Disp::LW10_Disp_SyuuyakuClick);
  connect(LW10_Disp_Export, &QPushButton::clicked, this, &TLW10_Disp::LW10_Disp_ExportClick);
  // Kept as a std::function so it can be replaced; an empty path cancels the export.
  chooseExportPath = [this] {
    return QFileDialog::getSaveFileName(this, QStringLiteral("CSV出力"), QString(),
                                        QStringLiteral("CSV ファイル (*.csv)"));
  };
  connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);

  NameControls({
      {RG_Sentaku_Kubun, "RG_Sentaku_Kubun"},
      {StrGrid_Disp, "StrGrid_Disp"},
      {GB_Disp, "GB_Disp"},
      {S_Nen, "S_Nen"},
      {S_Tuki, "S_Tuki"},
      {S_Hi, "S_Hi"},
      {E_Nen, "E_Nen"},
      {E_Tuki, "E_Tuki"},
      {E_Hi, "E_Hi"},
      {LW10_Disp_Clear, "LW10_Disp_Clear"},
      {LW10_Disp_Jikkou, "LW10_Disp_Jikkou"},
      {LW10_Disp_Syuuyaku, "LW10_Disp_Syuuyaku"},
      {LW10_Disp_Export, "LW10_Disp_Export"},
      {BitBtn1, "BitBtn1"},
  });
}

void TLW10_Disp::BuildDateGroup() {
  GB_Disp = new QGroupBox(this);
  GB_Disp->setGeometry(224, 8, 361, 49);
  // Left to right: each edit, then its unit.
  const struct {
    QLineEdit** edit;
    int width;
    const char* unit;
    int unitWidth;
    const char* name;  // for a screen reader, as the check messages call it
  } parts[] = {
      {&S_Nen, 33, "年", 12, "開始年"},  {&S_Tuki, 28, "月", 12, "開始月"},
      {&S_Hi, 27, "日～", 24, "開始日"}, {&E_Nen, 33, "年", 12, "終了年"},
      {&E_Tuki, 28, "月", 12, "終了月"}, {&E_Hi, 27, "日", 12, "終了日"},
  };
  int x = 12;
  // Each edit is filtered by this window (see eventFilter), so leaving it or pressing Enter runs
  // its check.
  for (const auto& part : parts) {
    *part.edit = new QLineEdit(GB_Disp);
    (*part.edit)->setGeometry(x, 16, part.width, 20);
    (*part.edit)->installEventFilter(this);
    (*part.edit)->setAccessibleName(QString::fromUtf8(part.name));
    (*part.edit)->setFont(DigitFont(font()));
    // Edit width plus 4, then unit width plus 8: S_Nen at x 12, 年 at 49, S_Tuki at 69.
    x += part.width + 4;
    auto* unit = new QLabel(QString::fromUtf8(part.unit), GB_Disp);
    unit->setGeometry(x, 16, part.unitWidth, 20);
    x += part.unitWidth + 8;
  }
}

void TLW10_Disp::BuildGrid() {
  model_ = new DispModel(this);
  StrGrid_Disp = new QTableView(this);
  StrGrid_Disp->setGeometry(16, 72, 570, 297);
  StrGrid_Disp->setModel(model_);
  StrGrid_Disp->setAccessibleName(QStringLiteral("ログデータ"));
  // A date cell ("    20240320 21:03:15") is 129 px in IPAPGothic, wider than
  // its column; half a pixel less between letters draws it whole.
  QFont cells = font();
  cells.setLetterSpacing(QFont::AbsoluteSpacing, -0.5);
  StrGrid_Disp->setFont(cells);
  StrGrid_Disp->setItemDelegate(new GridCellDelegate(StrGrid_Disp));
  // The grid is read-only; DispModel has no setData.
  StrGrid_Disp->setEditTriggers(QAbstractItemView::NoEditTriggers);
  StrGrid_Disp->setSelectionMode(QAbstractItemView::SingleSelection);
  StrGrid_Disp->setSelectionBehavior(QAbstractItemView::SelectItems);
  StrGrid_Disp->setWordWrap(false);
  StrGrid_Disp->setTextElideMode(Qt::ElideNone);  // cut at the cell's edge, like the grid
  StrGrid_Disp->setCornerButtonEnabled(false);

  QHeaderView* rows = StrGrid_Disp->verticalHeader();
  rows->hide();  // no fixed column
  rows->setMinimumSectionSize(kRowHeight);
  // Rows stay at kRowHeight and cannot be dragged to another height.
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(kRowHeight);

  QHeaderView* header = StrGrid_Disp->horizontalHeader();  // the one fixed row
  // A minimum of 1 keeps resizeSection from clamping narrow widths to the style's minimum.
  header->setMinimumSectionSize(1);
  header->setSectionResizeMode(QHeaderView::Fixed);
  header->setStretchLastSection(false);
  header->setHighlightSections(false);
  // Clicking the header neither sorts nor selects.
  header->setSectionsClickable(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setFixedHeight(kRowHeight);
  for (int column = 0; column < DispGrid::kColumns; ++column) {
    header->resizeSection(column, kColumnWidths[column]);
  }
}

// Disp_Mode is set before show(), so the FormShow run by the show event titles the window for it;
// on a window already visible, show() brings no new show event.
void TLW10_Disp::Open(int dispMode) {
  move(config_.windows().Disp_Form_X, config_.windows().Disp_Form_Y);
  Disp_Mode = dispMode;
  show();
  raise();
  activateWindow();
}

void TLW10_Disp::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Restoring from the task bar is no new opening.
  if (!event->spontaneous()) FormShow();
}

void TLW10_Disp::FormShow() {
  Clear_Grid();
  LW10_Disp_Jikkou->setEnabled(true);
  LW10_Disp_Syuuyaku->hide();
  setWindowTitle(Disp_Mode == kDispHistory ? QStringLiteral("履歴表示")
                                           : QStringLiteral("課金情報集計"));
  Set_Kakin_Kikan();
  // Runs after Set_Kakin_Kikan, so with no choice made the group ends hidden even if ShowKikan
  // showed it.
  if (RG_Sentaku_Kubun->itemIndex() < 0) GB_Disp->hide();
}

void TLW10_Disp::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();  // hidden, not destroyed
}

// The position is saved first; then the grid, the choice and the rows are reset, so the next
// opening starts blank.
void TLW10_Disp::FormClose() {
  config_.windows().Disp_Form_X = x();
  config_.windows().Disp_Form_Y = y();
  config_.Window_Config_Save();
  Clear_Grid();
  RG_Sentaku_Kubun->setItemIndex(-1);
  model_->Reset(1);
}

void TLW10_Disp::Set_Kakin_Kikan() {
  // RunAction shows an error in a message box and returns whether the action ran through.
  RunAction(messages_, [&] { period_.Set_Kakin_Kikan(clock_, config_.settei().Simebi); });
}

// Runs for each new billing period: the six edits take its texts, and the group is shown but
// disabled, so the dates become editable only through 範囲指定.
void TLW10_Disp::ShowKikan(const Kakin_Kikan& kikan) {
  S_Nen->setText(QString::fromStdString(kikan.Start_Nen));
  S_Tuki->setText(QString::fromStdString(kikan.Start_Tuki));
  S_Hi->setText(QString::fromStdString(kikan.Start_Hi));
  E_Nen->setText(QString::fromStdString(kikan.End_Nen));
  E_Tuki->setText(QString::fromStdString(kikan.End_Tuki));
  E_Hi->setText(QString::fromStdString(kikan.End_Hi));
  GB_Disp->show();
  GB_Disp->setEnabled(false);
}

void TLW10_Disp::RG_Sentaku_KubunClick(int index) {
  switch (index) {
    case kKongetu:
      Set_Kakin_Kikan();
      break;
    case kZenbu:
      // 全て needs no dates.
      GB_Disp->hide();
      break;
    case kHanisitei:
      Set_Kakin_Kikan();
      // The enabling comes after Set_Kakin_Kikan because ShowKikan disables the group.
      GB_Disp->setEnabled(true);
      for (QLineEdit* edit : {S_Nen, S_Tuki, S_Hi, E_Nen, E_Tuki, E_Hi}) edit->setEnabled(true);
      break;
    default:  // the choice cleared by the program
      break;
  }
}

bool TLW10_Disp::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit == nullptr || !edit->isEnabled()) {
    // An edit disabled with its group (集約, a new billing period) is not
    // left by the user: nothing to check.
    return QWidget::eventFilter(watched, event);
  }
  if (event->type() == QEvent::FocusOut) {
    // Leaving the edit for another control of this window; a message box or
    // another window taking the focus is no leaving.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
        reason != Qt::MenuBarFocusReason) {
      DateExit(edit);
    }
  } else if (event->type() == QEvent::KeyPress) {
    // Enter goes on to 実行 or 集約: the text is checked first, as leaving
    // the edit would check it, and a rejected one stops there.
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Returning true eats the key, so a rejected text does not reach keyPressEvent, which would
    // press 実行 or 集約.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !DateExit(edit)) return true;
  }
  return QWidget::eventFilter(watched, event);
}

// An edit that is none of the six passes as accepted.
bool TLW10_Disp::DateExit(QLineEdit* edit) {
  const std::pair<QLineEdit*, DateEdit> edits[] = {
      {S_Nen, DateEdit::S_Nen}, {S_Tuki, DateEdit::S_Tuki}, {S_Hi, DateEdit::S_Hi},
      {E_Nen, DateEdit::E_Nen}, {E_Tuki, DateEdit::E_Tuki}, {E_Hi, DateEdit::E_Hi},
  };
  for (const auto& [candidate, which] : edits) {
    if (candidate == edit) return DateExit(which, edit);
  }
  return true;
}

// A rejected text is reported and emptied, and the focus goes back so it must be retyped; an
// accepted one is replaced, in the period and in the edit, by the text the check returns.
bool TLW10_Disp::DateExit(DateEdit which, QLineEdit* edit) {
  const DateEditCheck check = Check_Date_Edit(which, edit->text().toStdString());
  if (!check.accepted) {
    messages_.ShowMessage(check.message);
    edit->clear();
    edit->setFocus();
    return false;
  }
  KikanText(period_.kikan(), which) = check.text;
  edit->setText(QString::fromStdString(check.text));
  return true;
}

// Each runs the same check the event filter runs on leaving.
void TLW10_Disp::S_NenExit() { DateExit(DateEdit::S_Nen, S_Nen); }
void TLW10_Disp::S_TukiExit() { DateExit(DateEdit::S_Tuki, S_Tuki); }
void TLW10_Disp::S_HiExit() { DateExit(DateEdit::S_Hi, S_Hi); }
void TLW10_Disp::E_NenExit() { DateExit(DateEdit::E_Nen, E_Nen); }
void TLW10_Disp::E_TukiExit() { DateExit(DateEdit::E_Tuki, E_Tuki); }
void TLW10_Disp::E_HiExit() { DateExit(DateEdit::E_Hi, E_Hi); }

// Like a close without saving the position; it also hides the date group and 集約 and enables 実行
// again.
void TLW10_Disp::LW10_Disp_ClearClick() {
  Clear_Grid();
  RG_Sentaku_Kubun->setItemIndex(-1);
  model_->Reset(1);
  GB_Disp->hide();
  LW10_Disp_Syuuyaku->hide();
  LW10_Disp_Jikkou->setEnabled(true);
}

void TLW10_Disp::LW10_Disp_JikkouClick() {
  RunAction(messages_, [&] { Jikkou(); });
}

void TLW10_Disp::Jikkou() {
  const int selection = RG_Sentaku_Kubun->itemIndex();
  const JikkouCheck check = DispJikkouCheck(selection, period_.kikan());
  // An empty message means the choice and range pass; focusStart sends the user back to the first
  // date edit.
  if (!check.message.empty()) {
    messages_.ShowMessage(check.message);
    if (check.focusStart) S_Nen->setFocus();
    return;
  }
  Fill_Grid(selection);
  // 実行 stays disabled until クリアー or the window's next opening.
  LW10_Disp_Jikkou->setEnabled(false);
}

void TLW10_Disp::Fill_Grid(int selection) {
  // Dropped first, so if the fill throws, export and 集約 refer to nothing from an earlier fill.
  fill_.reset();
  SetShown(std::nullopt);
  const Kakin_Kikan& kikan = period_.kikan();
  // The range comes from the period's accepted dates, not from the edits' current texts.
  const Disp_Choice choice{selection, kikan.Start_YMD, kikan.End_YMD, config_.settei().Simebi};
  Disp_Fill fill;
  // lw:: names the core's Fill_Grid, which this member of the same name would otherwise hide.
  model_->Fill([&](DispGrid& grid) {
    // The totals row takes the year and month last accepted, as the range
    // does, not a text still being typed.
    fill = lw::Fill_Grid(LogPath(config_.Data_Folder()), choice, Disp_Mode, kikan.Start_Nen,
                         kikan.Start_Tuki, grid);
  });
  StrGrid_Disp->scrollToTop();
  // Reached only when the fill did not throw; the added rows decide whether export is enabled.
  SetShown(Shown{fill.added, fill.totalsRow});
  // Only a fill with a totals row keeps its Disp_Fill and offers 集約.
  if (fill.totalsRow) {
    fill_ = std::move(fill);
    LW10_Disp_Syuuyaku->show();
  }
}

// The cells are emptied but the rows kept, and export is withdrawn.
void TLW10_Disp::Clear_Grid() {
  model_->Clear_Grid();
  SetShown(std::nullopt);
}

void TLW10_Disp::SetShown(std::optional<Shown> shown) {
  shown_ = shown;
  // Enabled only while a fill is recorded and it added at least one row.
  LW10_Disp_Export->setEnabled(shown_.has_value() && shown_->added > 0);
}

void TLW10_Disp::LW10_Disp_ExportClick() {
  if (!shown_) return;
  const QString chosen = chooseExportPath();
  if (chosen.isEmpty()) return;
  // The path written and the path named in the message are both the result of WithCsvSuffix.
  const QString path = QString::fromStdString(WithCsvSuffix(chosen.toStdString()));
  RunAction(messages_, [&] {
    // The rows are read back from the grid, limited to the added count and the totals row that the
    // fill recorded.
    Export_Csv(path.toStdString(), Disp_Export_Header(),
               Disp_Export_Rows(model_->grid(), shown_->added, shown_->totalsRow));
    messages_.ShowMessage(path.toStdString() + " に書き出しました。");
  });
}

void TLW10_Disp::LW10_Disp_SyuuyakuClick() {
  // With the group disabled, the event filter skips the edits, so the confirmation box taking the
  // focus runs no date check.
  GB_Disp->setEnabled(false);
  // Aggregates only in billing mode, with a kept fill and a Yes; otherwise it goes straight on to
  // hiding 集約 and clearing the grid.
  if (Disp_Mode == kDispBilling && fill_ &&
      messages_.MessageDlg(kConfirmSyuuyaku, MsgKind::Confirmation, MsgButtons::YesNo) ==
          MsgResult::Yes) {
    bool done = false;
    const bool ran = RunAction(messages_, [&] {
      // done tells whether Log_Syuuyaku aggregated; only then is the done message shown.
      done =
          Log_Syuuyaku(config_.Data_Folder(), SyuuyakuInputOf(*fill_), fill_->snapshot, messages_);
    });
    if (!ran) return;  // the error box ends the action; the view stays as it was
    if (done) messages_.ShowMessage(kSyuuyakuDone);
  }
  // After a No or a completed run, the group is enabled again, and the grid, the shown state and
  // the kept fill are dropped.
  GB_Disp->setEnabled(true);
  LW10_Disp_Syuuyaku->hide();
  Clear_Grid();
  fill_.reset();
}

void TLW10_Disp::keyPressEvent(QKeyEvent* event) {
  // Only a bare Escape closes; with modifiers the key goes on to QWidget.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    close();  // as 閉じる
    return;
  }
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // 実行 and 集約 are never both usable: Enter presses the one that is.
    for (QPushButton* button : {LW10_Disp_Jikkou, LW10_Disp_Syuuyaku}) {
      if (button->isVisibleTo(this) && button->isEnabled()) {
        button->click();
        return;
      }
    }
  }
  QWidget::keyPressEvent(event);
}

}  // namespace lw
