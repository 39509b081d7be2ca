/*
 * Builds the settings window by hand, fills it from the stored settings and keeps two things in
 * step as the user edits: the monitor's 接続時間監視 and 音楽設定 choices, and whether 設定保存 and キャンセル are
 * lit. Every handler ends in Henkou_Check, which compares the controls (Current) with kijun_, the
 * snapshot taken after filling or after a save that reached the store. Because handlers are
 * connected before FormCreate fills the controls, the filling itself runs them, so the order of
 * the setters matters. Saving packs the controls into SetteiControls and lets SetteiHozon decide;
 * closing stores the window's position and emits Closed.
 */
#include "config/ui/LW_Settei_Unit.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <memory>
#include <string>

#include "config/SetteiUpdate.h"
#include "widgets/ActionGuard.h"
#include "widgets/FormLook.h"
#include "widgets/RadioGroup.h"

namespace lw {
namespace {

// Client size handed to SetFormLook; the controls below are placed at fixed pixel positions inside
// it.
constexpr int kClientWidth = 425;
constexpr int kClientHeight = 392;

// Caption and pattern pairs separated by ";;", split apart again by MakeSoundFileDialog.
const QString kOpenFilter =
    QStringLiteral("サウンドファイル (*.wav);;ＭＩＤＩ　　ファイル (*.mid)");

// Settings keep UTF-8 std::string; these two convert to and from the QString the controls hold.
QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string Utf8(const QString& text) { return text.toStdString(); }

// adjustSize fits the label to its text, so only the top-left corner is given.
QLabel* MakeLabel(QWidget* parent, const char* text, int left, int top) {
  auto* label = new QLabel(QString::fromUtf8(text), parent);
  label->move(left, top);
  label->adjustSize();
  return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* text, QRect geometry, const char* hint) {
  auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
  edit->setGeometry(geometry);
  edit->setToolTip(QString::fromUtf8(hint));
  return edit;
}

// hint may be null, and then no tool tip is set.
QCheckBox* MakeCheck(QWidget* parent, const char* text, QRect geometry, const char* hint) {
  auto* box = new QCheckBox(QString::fromUtf8(text), parent);
  box->setGeometry(geometry);
  if (hint != nullptr) box->setToolTip(QString::fromUtf8(hint));
  return box;
}

QGroupBox* MakeGroup(QWidget* parent, const char* title, QRect geometry) {
  auto* group = new QGroupBox(QString::fromUtf8(title), parent);
  group->setGeometry(geometry);
  return group;
}

}  // namespace

std::unique_ptr<QFileDialog> MakeSoundFileDialog(QWidget* owner, const QString& filter) {
  auto dialog = std::make_unique<QFileDialog>(owner);
  dialog->setFileMode(QFileDialog::ExistingFile);
  dialog->setAcceptMode(QFileDialog::AcceptOpen);
  // The list shows the captions only, not the patterns behind them.
  dialog->setOption(QFileDialog::HideNameFilterDetails);
  // One name filter per ";;" piece, in order, so list item i matches filters[i].
  const QStringList filters = filter.split(QStringLiteral(";;"));
  dialog->setNameFilters(filters);
  // Qt's own dialog folds the two ideographic spaces of the MIDI caption
  // into one; put the captions back exactly. A native dialog has no such list.
  if (auto* list = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
    // Bounded by both counts, so a list with more or fewer items than filters is never indexed
    // past either.
    for (int i = 0; i < list->count() && i < filters.size(); ++i) {
      // The caption is everything before the last " (": "サウンドファイル (*.wav)" gives "サウンドファイル"; a
      // filter with no " (" is used whole.
      const qsizetype details = filters[i].lastIndexOf(QStringLiteral(" ("));
      list->setItemText(i, details < 0 ? filters[i] : filters[i].left(details));
    }
  }
  return dialog;
}

TLW_Settei::TLW_Settei(const AppContext& context, MonitorChoices& monitor, AlarmPlayer& player,
                       QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      config_(context.config),
      monitor_(monitor),
      period_(context.period),
      player_(player),
      clock_(context.clock),
      messages_(context.messages) {
  // Default chooser: modal, first selected path, or an empty text when cancelled; the dialog is
  // destroyed when the lambda returns.
  OpenDialog1 = [](QWidget* owner, const QString& filter) {
    const std::unique_ptr<QFileDialog> dialog = MakeSoundFileDialog(owner, filter);
    return dialog->exec() == QDialog::Accepted ? dialog->selectedFiles().value(0) : QString();
  };
  // Order matters: widgets must exist before they are connected, and FormCreate fills them only
  // once the handlers are connected, so the rules between controls apply to stored values too.
  BuildWidgets();
  ConnectHandlers();
  FormCreate();
}

void TLW_Settei::BuildWidgets() {
  SetFormLook(*this, QStringLiteral("Lineward設定"), kClientWidth, kClientHeight);

  RG_Setuzoku_Kansi =
      new RadioGroup(QStringLiteral("接続時間監視"),
                     {QStringLiteral("する"), QStringLiteral("しない（ＬＡＮ接続等）")}, 1,
                     QRect(10, 10, 141, 71), this);
  RG_Setuzoku_Kansi->setToolTip(QStringLiteral("ＮＴＴ回線による接続の時”する”にします。"));
  // Item 0 before filling; when the stored choice is also 0 the filling emits no change.
  RG_Setuzoku_Kansi->setItemIndex(0);

  GB_Kansi_Time = MakeGroup(this, "監視環境設定", QRect(170, 10, 226, 76));
  Label5 = MakeLabel(GB_Kansi_Time, "接続ディレイタイム", 20, 20);
  Txt_Connect_Time =
      MakeEdit(GB_Kansi_Time, "10", QRect(145, 15, 26, 20), "回線接続に必要な時間を入力します。");
  Label6 = MakeLabel(GB_Kansi_Time, "秒", 185, 20);
  Label1 = MakeLabel(GB_Kansi_Time, "切断用リードタイム", 20, 45);
  Txt_Disconnect_Time = MakeEdit(GB_Kansi_Time, "20", QRect(145, 45, 26, 20),
                                 "回線切断操作に必要な時間を入力します。");
  Label2 = MakeLabel(GB_Kansi_Time, "秒", 185, 50);

  GB_Charge = MakeGroup(this, "料金計算　オプション", QRect(170, 95, 226, 221));
  CB_Tel_Free = MakeCheck(GB_Charge, "テレホーダイ", QRect(20, 25, 101, 16),
                          "タイムプラスとの併用もできます。");
  CB_Tel_Time = MakeCheck(GB_Charge, "タイムプラス", QRect(20, 50, 86, 16),
                          "ＮＴＴ市外接続の時は設定しないで下さい。");
  Label3 = MakeLabel(GB_Charge, "１０円で接続できる時間", 15, 80);
  Txt_10Yen_Time =
      MakeEdit(GB_Charge, "3", QRect(145, 75, 26, 20), "ＮＴＴの市内通話をベースに考えます。");
  Label4 = MakeLabel(GB_Charge, "分", 185, 80);
  Label7 = MakeLabel(GB_Charge, "料金計算　締日", 20, 110);
  Cmb_Simebi = new QComboBox(GB_Charge);
  Cmb_Simebi->setEditable(false);
  for (std::string_view item : SimebiItems) Cmb_Simebi->addItem(Text(std::string(item)));
  // With index -1 currentText is empty, so Current reports an empty Simebi until a day is chosen
  // or filled.
  Cmb_Simebi->setCurrentIndex(-1);  // a list selects its first item unless told otherwise
  Cmb_Simebi->setGeometry(125, 110, 51, 20);
  Cmb_Simebi->setToolTip(QStringLiteral("分からないときはＮＴＴに問い合わせて下さい。"));
  Label8 = MakeLabel(GB_Charge, "日", 185, 115);
  CB_II_Plan = MakeCheck(GB_Charge, "", QRect(20, 145, 16, 16),
                         "テレホーダイ・タイムプラスとの併用は契約上できません。");
  GroupBox1 = MakeGroup(GB_Charge, "ｉ・アイプラン", QRect(40, 140, 151, 46));
  RB_1200 = new QRadioButton(QStringLiteral("1200"), GroupBox1);
  RB_1200->setGeometry(15, 17, 56, 16);
  RB_3000 = new QRadioButton(QStringLiteral("3000"), GroupBox1);
  RB_3000->setGeometry(85, 15, 51, 21);
  CB_Total_Disp =
      MakeCheck(GB_Charge, "当月の累積情報を切断時に表示", QRect(20, 195, 201, 21), nullptr);
  // Hidden until ShowForItem sees item 0 of 接続時間監視.
  GB_Charge->hide();

  RG_Sound =
      new RadioGroup(QStringLiteral("音楽設定"), {QStringLiteral("する"), QStringLiteral("しない")},
                     2, QRect(10, 315, 141, 36), this);
  RG_Sound->setToolTip(QStringLiteral("通信切断時間がくると音楽でお知らせします。"));
  RG_Sound->setItemIndex(0);
  Txt_Sound_FileName =
      MakeEdit(this, "", QRect(170, 325, 181, 20), "お好きなＭＩＤＩ等を設定しましょう。");
  Txt_Sound_FileName->hide();
  Cmd_Brows = new QPushButton(QStringLiteral("参照"), this);
  Cmd_Brows->setGeometry(360, 325, 41, 25);
  Cmd_Brows->setAutoDefault(true);  // with the focus, Enter presses it, not 設定保存
  Cmd_Brows->hide();

  // Both buttons start dark; Henkou_Check lights them once the controls differ from kijun_.
  Cmd_Hozon = MakeButton(this, "設定保存", QRect(30, 360, 86, 25), QStyle::SP_DialogOkButton);
  Cmd_Hozon->setDefault(true);
  Cmd_Hozon->setEnabled(false);
  Cmd_Cancel =
      MakeButton(this, "キャンセル", QRect(170, 360, 86, 25), QStyle::SP_DialogCancelButton);
  Cmd_Cancel->setEnabled(false);
  Cmd_Close = MakeButton(this, "閉じる(&C)", QRect(310, 360, 81, 25), QStyle::SP_DialogCloseButton);

  // What a screen reader says of each input: its label's text.
  Label5->setBuddy(Txt_Connect_Time);
  Label1->setBuddy(Txt_Disconnect_Time);
  Label3->setBuddy(Txt_10Yen_Time);
  Label7->setBuddy(Cmb_Simebi);
  // The check box has no text of its own, so it borrows the plan group's title.
  CB_II_Plan->setAccessibleName(GroupBox1->title());
  Txt_Sound_FileName->setAccessibleName(QStringLiteral("サウンドファイル"));

  // Named as designed, for lookups by name.
  NameControls({
      {RG_Setuzoku_Kansi, "RG_Setuzoku_Kansi"},
      {GB_Kansi_Time, "GB_Kansi_Time"},
      {Label5, "Label5"},
      {Txt_Connect_Time, "Txt_Connect_Time"},
      {Label6, "Label6"},
      {Label1, "Label1"},
      {Txt_Disconnect_Time, "Txt_Disconnect_Time"},
      {Label2, "Label2"},
      {GB_Charge, "GB_Charge"},
      {CB_Tel_Free, "CB_Tel_Free"},
      {CB_Tel_Time, "CB_Tel_Time"},
      {Label3, "Label3"},
      {Txt_10Yen_Time, "Txt_10Yen_Time"},
      {Label4, "Label4"},
      {Label7, "Label7"},
      {Cmb_Simebi, "Cmb_Simebi"},
      {Label8, "Label8"},
      {CB_II_Plan, "CB_II_Plan"},
      {GroupBox1, "GroupBox1"},
      {RB_1200, "RB_1200"},
      {RB_3000, "RB_3000"},
      {CB_Total_Disp, "CB_Total_Disp"},
      {RG_Sound, "RG_Sound"},
      {Txt_Sound_FileName, "Txt_Sound_FileName"},
      {Cmd_Brows, "Cmd_Brows"},
      {Cmd_Hozon, "Cmd_Hozon"},
      {Cmd_Cancel, "Cmd_Cancel"},
      {Cmd_Close, "Cmd_Close"},
  });
}

// Each signal here also fires on changes made by code (filling, キャンセル, another handler), not only
// on clicks.
void TLW_Settei::ConnectHandlers() {
  // Every handler reacts to a change of state, whoever makes it: the rules
  // below are written to compose through one another.
  connect(RG_Setuzoku_Kansi, &RadioGroup::itemIndexChanged, this,
          &TLW_Settei::RG_Setuzoku_KansiClick);
  connect(RG_Sound, &RadioGroup::itemIndexChanged, this, &TLW_Settei::RG_SoundClick);
  connect(Txt_Connect_Time, &QLineEdit::textChanged, this, &TLW_Settei::Txt_Connect_TimeChange);
  connect(Txt_Disconnect_Time, &QLineEdit::textChanged, this,
          &TLW_Settei::Txt_Disconnect_TimeChange);
  connect(Txt_10Yen_Time, &QLineEdit::textChanged, this, &TLW_Settei::Txt_10Yen_TimeChange);
  connect(Cmb_Simebi, &QComboBox::currentIndexChanged, this, &TLW_Settei::Cmb_SimebiChange);
  connect(Txt_Sound_FileName, &QLineEdit::textChanged, this, &TLW_Settei::Txt_Sound_FileNameChange);
  connect(CB_Tel_Free, &QCheckBox::toggled, this, &TLW_Settei::CB_Tel_FreeClick);
  connect(CB_Tel_Time, &QCheckBox::toggled, this, &TLW_Settei::CB_Tel_TimeClick);
  connect(CB_II_Plan, &QCheckBox::toggled, this, &TLW_Settei::CB_II_PlanClick);
  connect(RB_1200, &QRadioButton::toggled, this, &TLW_Settei::RB_1200Click);
  connect(RB_3000, &QRadioButton::toggled, this, &TLW_Settei::RB_3000Click);
  connect(CB_Total_Disp, &QCheckBox::toggled, this, &TLW_Settei::CB_Total_DispClick);
  connect(Cmd_Brows, &QPushButton::clicked, this, &TLW_Settei::Cmd_BrowsClick);
  connect(Cmd_Hozon, &QPushButton::clicked, this, &TLW_Settei::Cmd_HozonClick);
  connect(Cmd_Cancel, &QPushButton::clicked, this, &TLW_Settei::Cmd_CancelClick);
  // Goes through closeEvent, which saves the window's position.
  connect(Cmd_Close, &QPushButton::clicked, this, &QWidget::close);
}

// Runs once, from the constructor.
void TLW_Settei::FormCreate() {
  Cmd_Hozon->setEnabled(false);
  Cmd_Cancel->setEnabled(false);
  Settei_Form_Set();
  // The filling may leave the groups where they were; the monitor follows
  // what is shown all the same.
  monitor_.Kansi_Choice = RG_Setuzoku_Kansi->itemIndex();
  monitor_.Sound_Choice = RG_Sound->itemIndex();
  // Snapshot after filling, so the changes the filling made do not count as edits and the buttons
  // go dark.
  kijun_ = Current();
  Henkou_Check();
}

namespace {

// Item 0 (する) shows both widgets, item 1 hides them, none changes nothing.
void ShowForItem(int itemIndex, QWidget* first, QWidget* second) {
  // Any other index, such as -1 for nothing selected, leaves the widgets' visibility as it was.
  if (itemIndex != 0 && itemIndex != 1) return;
  first->setVisible(itemIndex == 0);
  second->setVisible(itemIndex == 0);
}

}  // namespace

// Always returns true. Each setter emits its change signal, so the matching handler runs during
// the filling.
bool TLW_Settei::Settei_Form_Set() {
  const SetteiShown shown = SetteiShow(config_.settei());
  RG_Setuzoku_Kansi->setItemIndex(shown.Setuzoku_Kansi);
  ShowForItem(shown.Setuzoku_Kansi, GB_Charge, GB_Kansi_Time);
  Txt_Connect_Time->setText(Text(shown.Connect_Time));
  Txt_Disconnect_Time->setText(Text(shown.Disconnect_Time));
  Txt_10Yen_Time->setText(Text(shown.Yen10_Time));
  Cmb_Simebi->setCurrentIndex(shown.Simebi);
  RG_Sound->setItemIndex(shown.Sound);
  ShowForItem(shown.Sound, Txt_Sound_FileName, Cmd_Brows);
  // A stored name that is not CP932 shows the error and leaves the field empty.
  if (shown.SoundFileNameError.empty()) {
    Txt_Sound_FileName->setText(Text(shown.Sound_FileName));
  } else {
    messages_.ShowError(shown.SoundFileNameError);
  }
  // The contract boxes are set before the plan because toggling either one unchecks the plan box;
  // set afterwards they would clear a stored plan.
  CB_Tel_Free->setChecked(shown.Tel_Free);
  CB_Tel_Time->setChecked(shown.Tel_Time);
  if (shown.II_Plan != 0) {
    // Checking the plan box first runs CB_II_PlanClick, which clears both contract boxes and
    // selects 1200; SetPlan then checks the stored button, so a stored plan wins over stored
    // contracts.
    SetPlan(shown.II_Plan);
  } else {
    CB_II_Plan->setChecked(false);
    ClearRadio(RB_1200);
    ClearRadio(RB_3000);
  }
  CB_Total_Disp->setChecked(shown.Total_Disp);
  return true;
}

void TLW_Settei::SetPlan(int iiPlan) {
  // Any value other than 1200, for example 3000, selects RB_3000.
  CB_II_Plan->setChecked(true);
  (iiPlan == 1200 ? RB_1200 : RB_3000)->setChecked(true);
}

void TLW_Settei::ClearRadio(QRadioButton* button) {
  // Auto-exclusive buttons refuse to be unchecked directly.
  button->setAutoExclusive(false);
  button->setChecked(false);
  button->setAutoExclusive(true);
}

// Simebi is taken as the shown text, while Hozon passes the index.
TLW_Settei::Kijun TLW_Settei::Current() const {
  Kijun k;
  k.Setuzoku_Kansi = RG_Setuzoku_Kansi->itemIndex();
  k.Connect_Time = Txt_Connect_Time->text();
  k.Disconnect_Time = Txt_Disconnect_Time->text();
  k.Yen10_Time = Txt_10Yen_Time->text();
  k.Simebi = Cmb_Simebi->currentText();
  k.Sound = RG_Sound->itemIndex();
  k.Sound_FileName = Txt_Sound_FileName->text();
  k.Tel_Free = CB_Tel_Free->isChecked();
  k.Tel_Time = CB_Tel_Time->isChecked();
  k.Total_Disp = CB_Total_Disp->isChecked();
  k.II_Plan = CB_II_Plan->isChecked();
  k.RB_1200 = RB_1200->isChecked();
  k.RB_3000 = RB_3000->isChecked();
  return k;
}

bool TLW_Settei::Henkou_Check() {
  // The defaulted operator== compares every field, so a difference in any one lights both buttons.
  Henkou_Flag = !(Current() == kijun_);
  Cmd_Hozon->setEnabled(Henkou_Flag);
  Cmd_Cancel->setEnabled(Henkou_Flag);
  return Henkou_Flag;
}

void TLW_Settei::RG_Setuzoku_KansiClick() {
  // The monitor gets the choice at once, before anything is saved.
  monitor_.Kansi_Choice = RG_Setuzoku_Kansi->itemIndex();
  // A handler only shows or hides for items 0 and 1; nothing selected leaves the groups alone.
  ShowForItem(RG_Setuzoku_Kansi->itemIndex(), GB_Charge, GB_Kansi_Time);
  Henkou_Check();
}

void TLW_Settei::RG_SoundClick() {
  monitor_.Sound_Choice = RG_Sound->itemIndex();
  // Both widgets get the same visibility, so their order does not matter here.
  ShowForItem(RG_Sound->itemIndex(), Cmd_Brows, Txt_Sound_FileName);
  Henkou_Check();
}

namespace {

// The check every number edit runs on each change of its text. A reset
// changes the text again, which is checked in its turn and passes.
template <typename Check>
void CheckEdit(QLineEdit* edit, SetteiField field, MessageService& messages, Check henkou) {
  // A failing text without a reset leaves the buttons as they were, since henkou is not called.
  const SetteiCheckResult check = SetteiCheck(field, Utf8(edit->text()));
  if (check.passes()) {
    henkou();
    return;
  }
  messages.ShowMessage(check.message);
  // setText emits textChanged, so the reset text goes through this check once more.
  if (check.reset) edit->setText(Text(*check.reset));
}

}  // namespace

void TLW_Settei::Txt_Connect_TimeChange() {
  CheckEdit(Txt_Connect_Time, SetteiField::Connect_Time, messages_, [this] { Henkou_Check(); });
}

void TLW_Settei::Txt_Disconnect_TimeChange() {
  CheckEdit(Txt_Disconnect_Time, SetteiField::Disconnect_Time, messages_,
            [this] { Henkou_Check(); });
}

void TLW_Settei::Txt_10Yen_TimeChange() {
  CheckEdit(Txt_10Yen_Time, SetteiField::Yen10_Time, messages_, [this] { Henkou_Check(); });
}

void TLW_Settei::Cmb_SimebiChange() { Henkou_Check(); }

void TLW_Settei::Txt_Sound_FileNameChange() { Henkou_Check(); }

void TLW_Settei::CB_Total_DispClick() { Henkou_Check(); }

// テレホーダイ and タイムプラス exclude the plan, in either direction.
void TLW_Settei::CB_Tel_FreeClick() {
  // Runs on checking and on unchecking alike, so any change to テレホーダイ unchecks the plan box.
  CB_II_Plan->setChecked(false);
  Henkou_Check();
}

void TLW_Settei::CB_Tel_TimeClick() {
  CB_II_Plan->setChecked(false);
  Henkou_Check();
}

void TLW_Settei::CB_II_PlanClick() {
  if (CB_II_Plan->isChecked()) {
    // Unchecking the contracts unchecks the plan box again on the way; the
    // selection of 1200 checks it once more.
    CB_Tel_Free->setChecked(false);
    CB_Tel_Time->setChecked(false);
    // Checking the plan box selects 1200 as its default.
    RB_1200->setChecked(true);
  } else {
    // Unchecking the plan leaves neither button selected.
    ClearRadio(RB_1200);
    ClearRadio(RB_3000);
  }
  Henkou_Check();
}

void TLW_Settei::RB_1200Click(bool checked) {
  // Selecting either button checks the plan box; the partner that loses its check arrives here
  // with false and only rechecks the buttons.
  if (checked) CB_II_Plan->setChecked(true);
  Henkou_Check();
}

void TLW_Settei::RB_3000Click(bool checked) {
  if (checked) CB_II_Plan->setChecked(true);
  Henkou_Check();
}

void TLW_Settei::Cmd_BrowsClick() {
  // Without a chooser the button does nothing.
  if (!OpenDialog1) return;
  const QString path = OpenDialog1(this, kOpenFilter);
  // A cancelled choice leaves the field as it was.
  if (path.isEmpty()) return;
  Txt_Sound_FileName->setText(path);
  Henkou_Check();
}

void TLW_Settei::Cmd_HozonClick() {
  // Hozon runs inside RunAction with the message service.
  RunAction(messages_, [this] { Hozon(); });
}

void TLW_Settei::Hozon() {
  SetteiControls c;
  c.Setuzoku_Kansi = RG_Setuzoku_Kansi->itemIndex();
  c.Connect_Time = Utf8(Txt_Connect_Time->text());
  c.Disconnect_Time = Utf8(Txt_Disconnect_Time->text());
  c.Yen10_Time = Utf8(Txt_10Yen_Time->text());
  // Simebi is passed as its index in the list, not as text.
  c.Simebi = Cmb_Simebi->currentIndex();
  c.Sound = RG_Sound->itemIndex();
  c.Sound_FileName = Utf8(Txt_Sound_FileName->text());
  c.Tel_Free = CB_Tel_Free->isChecked();
  c.Tel_Time = CB_Tel_Time->isChecked();
  c.Total_Disp = CB_Total_Disp->isChecked();
  c.II_Plan = CB_II_Plan->isChecked();
  c.RB_1200 = RB_1200->isChecked();

  // SetteiHozon decides what is stored and reports it; this method only reads the controls and
  // applies that report.
  const SetteiSaved saved = SetteiHozon(c, config_, period_, clock_);
  // A refused save shows the reason and changes nothing else; kijun_ and the lit buttons stay as
  // they were.
  if (!saved.taken) {
    messages_.ShowMessage(saved.refusal);
    return;
  }
  // The player is given a new file only when the save result names one.
  if (saved.playerFileName) player_.SetFileName(*saved.playerFileName);
  // A store that took nothing (locked, read-only, full) has said so; the
  // buttons stay lit so the user can save again.
  if (saved.stored) kijun_ = Current();
  Henkou_Check();
  // An error, then a notice, each only when the result carries one.
  if (!saved.error.empty()) messages_.ShowError(saved.error);
  if (!saved.notice.empty()) messages_.ShowMessage(saved.notice);
}

// The first six controls return to kijun_, the rest to the stored settings, read again through
// SetteiShow.
void TLW_Settei::Cmd_CancelClick() {
  RG_Setuzoku_Kansi->setItemIndex(kijun_.Setuzoku_Kansi);
  Txt_Connect_Time->setText(kijun_.Connect_Time);
  Txt_Disconnect_Time->setText(kijun_.Disconnect_Time);
  Txt_10Yen_Time->setText(kijun_.Yen10_Time);
  // setItemIndex runs RG_SoundClick when the item changes, so the monitor also gets the restored
  // choice.
  RG_Sound->setItemIndex(kijun_.Sound);
  Txt_Sound_FileName->setText(kijun_.Sound_FileName);
  const SetteiShown shown = SetteiShow(config_.settei());
  Cmb_Simebi->setCurrentIndex(shown.Simebi);
  // As in the filling, the contract boxes go before the plan, which they would otherwise uncheck.
  CB_Tel_Free->setChecked(shown.Tel_Free);
  CB_Tel_Time->setChecked(shown.Tel_Time);
  if (shown.II_Plan != 0) {
    SetPlan(shown.II_Plan);
  } else {
    CB_II_Plan->setChecked(false);
  }
  CB_Total_Disp->setChecked(shown.Total_Disp);
  Henkou_Check();
}

// The position goes to the window settings and is written out before Closed is emitted.
void TLW_Settei::FormClose() {
  config_.windows().Settei_Form_X = x();
  config_.windows().Settei_Form_Y = y();
  config_.Window_Config_Save();
  emit Closed();
}

void TLW_Settei::Open() {
  // Moved to the position FormClose stored, then shown and brought to the front.
  move(config_.windows().Settei_Form_X, config_.windows().Settei_Form_Y);
  show();
  raise();
}

void TLW_Settei::closeEvent(QCloseEvent* event) {
  FormClose();
  event->accept();  // hidden, not destroyed
}

void TLW_Settei::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // Enter saves only while there is something to save; otherwise the key goes on to QWidget.
      if (Cmd_Hozon->isEnabled()) {
        Cmd_Hozon->click();
        return;
      }
      break;
    case Qt::Key_Escape:
      // Esc presses キャンセル while it can; with nothing to undo it closes.
      if (Cmd_Cancel->isEnabled()) {
        Cmd_Cancel->click();
      } else {
        close();
      }
      // Esc never reaches QWidget.
      return;
    default:
      break;
  }
  QWidget::keyPressEvent(event);
}

}  // namespace lw
