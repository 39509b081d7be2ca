#include "history/ui/LW10_Edit_Unit.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <vector>

#include "history/ui/Edit_Model.h"
#include "widgets/ActionGuard.h"
#include "widgets/ColumnTitles.h"
#include "widgets/FormLook.h"

namespace lw {
namespace {

// The designed window is 611 x 436 with its frame, as the history view.
constexpr int kWidth = ClientWidthOf(611);
constexpr int kHeight = ClientHeightOf(436);
constexpr int kItemHeight = 13;
constexpr int kMargin = 8;
constexpr int kButtonHeight = 28;
constexpr int kButtonTop = kHeight - kMargin - kButtonHeight;

// The fields of a list line in their usual widths, each with what precedes
// it: the mark's word, then the five entries.
const char* const kSampleLine[][2] = {
    {"   ", "ログ"},
    {"    ", "20240320 21:03:15"},
    {"     ", "20240320 21:10:47"},
    {"     ", "00:07:32"},
    {"     ", "10"},
    {"     ", "①"},
};

// Ideographic and plain spaces place each title above its column.
const char* const kHeader =
    "　　　　区分　　　　 開始-日付-時間　　 　　        終了-日付-時間　　           "
    "通信時間　　　  度数　　日数";

}  // namespace

TLW10_Edit::TLW10_Edit(const AppContext& context, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      config_(context.config),
      messages_(context.messages),
      list_(context.config.Data_Folder()) {
  BuildWidgets();
  Render_Buttons();
}

TLW10_Edit::~TLW10_Edit() = default;

void TLW10_Edit::Open() {
  move(config_.windows().Edit_Form_X, config_.windows().Edit_Form_Y);
  show();
  raise();
  activateWindow();
}

void TLW10_Edit::BuildWidgets() {
  SetFormLook(*this, QStringLiteral("ログ実績データ修正・削除"), kWidth, kHeight);

  Label1 = new ColumnTitles(QString::fromUtf8(kHeader), this);
  Label1->setGeometry(kMargin, 8, kWidth - 2 * kMargin, 14);

  Lst_Data = new QListView(this);
  Lst_Data->setGeometry(kMargin, 24, kWidth - 2 * kMargin, kButtonTop - 10 - 24);
  QFont fixed(QStringLiteral("ＭＳ ゴシック"));
  fixed.setPixelSize(13);
  Lst_Data->setFont(fixed);
  Lst_Data->setSelectionMode(QAbstractItemView::SingleSelection);
  Lst_Data->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Every line has the same height: the view never measures a million rows.
  Lst_Data->setUniformItemSizes(true);
  Lst_Data->setItemDelegate(new Fixed_Height_Delegate(kItemHeight, Lst_Data));
  model_ = new Edit_Model(list_.data(), this);
  Lst_Data->setModel(model_);
  Lst_Data->setAccessibleName(QStringLiteral("ログ実績データ"));

  const int top = kButtonTop;
  Cmd_Syuusei = MakeButton(this, "修正", QRect(8, top, 90, kButtonHeight));
  Cmd_Sakujyo = MakeButton(this, "削除", QRect(108, top, 90, kButtonHeight));
  Cmd_Touroku = MakeButton(this, "登録(更新)", QRect(236, top, 110, kButtonHeight),
                           QStyle::SP_DialogOkButton);
  Cmd_Cancel = MakeButton(this, "キャンセル", QRect(384, top, 100, kButtonHeight),
                          QStyle::SP_DialogCancelButton);
  BitBtn1 = MakeButton(this, "閉じる(&C)", QRect(kWidth - kMargin - 100, top, 100, kButtonHeight),
                       QStyle::SP_DialogCloseButton);
  PlaceTitles();

  NameControls({
      {Label1, "Label1"},
      {Lst_Data, "Lst_Data"},
      {Cmd_Syuusei, "Cmd_Syuusei"},
      {Cmd_Sakujyo, "Cmd_Sakujyo"},
      {Cmd_Touroku, "Cmd_Touroku"},
      {Cmd_Cancel, "Cmd_Cancel"},
      {BitBtn1, "BitBtn1"},
  });

  connect(Lst_Data->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TLW10_Edit::Lst_DataClick);
  connect(Cmd_Syuusei, &QPushButton::clicked, this, &TLW10_Edit::Cmd_SyuuseiClick);
  connect(Cmd_Sakujyo, &QPushButton::clicked, this, &TLW10_Edit::Cmd_SakujyoClick);
  connect(Cmd_Touroku, &QPushButton::clicked, this, &TLW10_Edit::Cmd_TourokuClick);
  connect(Cmd_Cancel, &QPushButton::clicked, this, &TLW10_Edit::Cmd_CancelClick);
  connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
}

void TLW10_Edit::PlaceTitles() {
  // Where the list draws a line's text, in the title label's pixels.
  const int margin =
      Lst_Data->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, Lst_Data);
  const double origin = Lst_Data->x() + Lst_Data->frameWidth() + margin + 1 - Label1->x() -
                        Label1->contentsRect().x();
  const QFontMetricsF metrics(Lst_Data->font());
  QString line;
  std::vector<double> middles;
  for (const auto& [lead, field] : kSampleLine) {
    line += QString::fromUtf8(lead);
    const double left = metrics.horizontalAdvance(line);
    line += QString::fromUtf8(field);
    middles.push_back(origin + (left + metrics.horizontalAdvance(line)) / 2);
  }
  Label1->setColumnMiddles(std::move(middles));
}

void TLW10_Edit::Render_Buttons() {
  const Edit_Buttons& b = list_.buttons();
  Cmd_Syuusei->setEnabled(b.Cmd_Syuusei);
  Cmd_Sakujyo->setEnabled(b.Cmd_Sakujyo);
  Cmd_Touroku->setEnabled(b.Cmd_Touroku);
  Cmd_Cancel->setEnabled(b.Cmd_Cancel);
}

int TLW10_Edit::Selected() const {
  const QModelIndexList rows = Lst_Data->selectionModel()->selectedRows();
  return rows.isEmpty() ? -1 : rows.first().row();
}

void TLW10_Edit::Load_List() {
  RunAction(messages_, [&] { model_->Reload([&] { list_.Load_List(); }); });
  Render_Buttons();
}

void TLW10_Edit::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TLW10_Edit::FormShow() {
  Load_List();
  if (const std::string notice = list_.Hidden_Rows_Notice(); !notice.empty())
    messages_.ShowMessage(notice);
}

void TLW10_Edit::closeEvent(QCloseEvent* event) {
  // Closed while the correction dialog is open (the program ends, or a window
  // manager closes it all the same): the dialog goes as if cancelled.
  if (updateWindow_ != nullptr && updateWindow_->isVisible()) updateWindow_->close();
  FormClose();
  event->accept();
}

void TLW10_Edit::FormClose() {
  config_.windows().Edit_Form_X = x();
  config_.windows().Edit_Form_Y = y();
  config_.Window_Config_Save();
  // Marks not written are dropped; the next showing reads the log again.
  model_->Reload([&] { list_.Clear(); });
  Render_Buttons();
}

void TLW10_Edit::keyPressEvent(QKeyEvent* event) {
  // Escape presses the cancel button, as a dialog's cancel button does;
  // with nothing to cancel it closes, as 閉じる.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    if (Cmd_Cancel->isEnabled()) {
      Cmd_Cancel->click();
    } else {
      close();
    }
    return;
  }
  QWidget::keyPressEvent(event);
}

void TLW10_Edit::Lst_DataClick() {
  if (Selected() < 0) return;
  list_.Lst_DataClick();
  Render_Buttons();
}

void TLW10_Edit::Cmd_SakujyoClick() {
  const int row = Selected();
  if (!list_.Cmd_SakujyoClick(row)) return;
  model_->Row_Changed(row);
  Render_Buttons();
}

void TLW10_Edit::Cmd_SyuuseiClick() {
  if (updateWindow_ == nullptr || !list_.Cmd_SyuuseiClick(Selected())) return;
  setEnabled(false);
  updateWindow_->show();
  updateWindow_->raise();
  updateWindow_->activateWindow();
}

void TLW10_Edit::Update_Committed(std::size_t row) {
  model_->Row_Changed(static_cast<int>(row));
  Render_Buttons();
}

void TLW10_Edit::Update_Closed() {
  setEnabled(true);
  Render_Buttons();
}

void TLW10_Edit::Cmd_TourokuClick() {
  // Any box is shown while the list still stands; an error keeps the marks.
  if (RunAction(messages_, [&] { list_.Write_Back(messages_); })) Load_List();
}

void TLW10_Edit::Cmd_CancelClick() { Load_List(); }

}  // namespace lw
