// lw_edit_shots DIR   screenshots with /usr/bin/import of the maintenance
//                     window with a row marked 削除 and one marked 修正, and of
//                     the correction dialog over it for a connection row and
//                     for an aggregate row. Runs in a temporary data folder.

#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

#include "common/Clock.h"
#include "common/Sjis.h"
#include "config/ConfigStore.h"
#include "config/ProgramFiles.h"
#include "history/ui/LW10_Edit_Unit.h"
#include "history/ui/LW10_Update_Unit.h"
#include "monitor/alarm/SdlAlarmPlayer.h"
#include "monitor/ui/LW_Main_Unit.h"
#include "support/ShotKit.h"
#include "widgets/Fonts.h"
#include "widgets/QtMessageService.h"

namespace {

// A small log: connection rows, a long one, an aggregate row with 超.
void WriteSampleLog(const std::string& path) {
  // Eight rows of six fields in log order: row 2 runs past midnight into the next day, and row 3
  // is the aggregate row, kind 9 with day 00.
  const char* rows[][6] = {
      {"1", "20240301 21:03:15", "20240301 21:10:47", "00:07:32", "3", "　"},
      {"1", "20240302 08:12:01", "20240302 08:40:55", "00:28:54", "10", "　"},
      {"1", "20240302 22:05:00", "20240303 23:15:30", "01:10:30", "486", "①"},
      {"9", "20240200 00:00:00", "20240200 00:00:00", "07:45:12", "1210", "超"},
      {"1", "20240304 12:00:00", "20240304 12:02:10", "00:02:10", "1", "　"},
      {"1", "20240305 19:30:00", "20240305 20:45:00", "01:15:00", "25", "　"},
      {"1", "20240306 07:01:02", "20240306 07:31:59", "00:30:57", "11", "　"},
      {"1", "20240307 23:10:00", "20240308 00:20:00", "01:10:00", "24", "　"},
  };
  std::ofstream out(path, std::ios::binary);
  for (const auto& row : rows) {
    // The first field opens with a quote and later ones with a comma and a quote; each field goes
    // through lw::FromUtf8 on its own, and every row ends with CRLF.
    for (int i = 0; i < 6; ++i) out << (i ? ",\"" : "\"") << lw::FromUtf8(row[i]) << '"';
    out << "\r\n";
  }
}

// Selects the row in column 0, clearing any earlier selection, and makes it the current index too.
void Select(lw::TLW10_Edit& edit, int row) {
  const QModelIndex at = edit.Lst_Data->model()->index(row, 0);
  edit.Lst_Data->selectionModel()->select(at, QItemSelectionModel::ClearAndSelect);
  edit.Lst_Data->setCurrentIndex(at);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: lw_edit_shots DIR\n");
    return 2;
  }
  QApplication app(argc, argv);
  lw::bench::SetUpLikeTheProgram();
  const QString dir = QString::fromLocal8Bit(argv[1]);
  QTemporaryDir data;
  WriteSampleLog(data.filePath(QStringLiteral("LW10.CSV")).toStdString());

  lw::SystemClock clock;
  lw::QtMessageService messages;
  // Unlike the history shots, this uses the SDL alarm player with the sound ProgramAlarmSound
  // gives for the running executable.
  lw::SdlAlarmPlayer player;
  lw::RegOpe reg(data.filePath(QStringLiteral("registry.sqlite3")).toStdString());
  lw::TLW_Main main({clock, messages, player, reg, data.path().toStdString(),
                     lw::ProgramAlarmSound(lw::RunningExecutable())});
  lw::TLW10_Edit edit(main);
  lw::TLW10_Update update(edit);
  edit.setUpdateWindow(&update);
  main.setEditWindow(&edit);
  main.move(20, 20);
  main.show();
  // Set before M_EditClick so the maintenance window opens to the right of the main window at
  // 20,20.
  main.config().windows().Edit_Form_X = 230;
  main.config().windows().Edit_Form_Y = 20;
  main.M_EditClick();

  // Steps a second apart, so each window is drawn before it is taken.
  std::vector<std::function<void()>> steps = {
      [&] {
        // Row 1 is marked for deletion, then row 4 is opened for correction; the next step fills
        // in that correction.
        Select(edit, 1);
        edit.Cmd_SakujyoClick();
        Select(edit, 4);
        edit.Cmd_SyuuseiClick();
      },
      [&] {
        update.Dosuu->setText(QStringLiteral("2"));
        update.Tuusin->setText(QStringLiteral("00:03:10"));
        update.BitBtn1Click();
        // The selection moves to row 6 so neither marked row is shown selected in the shot.
        Select(edit, 6);
      },
      [&] { lw::bench::TakeShot(dir + "/edit-marked.png"); },
      [&] {
        Select(edit, 2);
        edit.Cmd_SyuuseiClick();
      },
      [&] { lw::bench::TakeShot(dir + "/update-connection.png"); },
      [&] {
        // The connection row's dialog is dismissed before the aggregate row, row 3, is opened in
        // it.
        update.BitBtn2Click();
        Select(edit, 3);
        edit.Cmd_SyuuseiClick();
      },
      [&] { lw::bench::TakeShot(dir + "/update-aggregate.png"); },
      [&] { QApplication::quit(); },
  };
  // Step i fires i + 1 seconds after exec starts: shots at 3, 5 and 7 seconds, and quit at 8.
  for (std::size_t i = 0; i < steps.size(); ++i) {
    QTimer::singleShot(1000 * static_cast<int>(i + 1), steps[i]);
  }
  return QApplication::exec();
}
