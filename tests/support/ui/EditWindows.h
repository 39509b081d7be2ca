#pragma once
// The maintenance list and the correction dialog wired as start-up wires
// them, over a log written in advance; helpers to read the list and select a
// line as the user would.

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QStringList>
#include <QTest>
#include <memory>
#include <string>

#include "history/ui/LW10_Edit_Unit.h"
#include "history/ui/LW10_Update_Unit.h"
#include "shell/ProgramWindows.h"
#include "support/ui/UiFixture.h"

namespace lw::test {

struct EditWindows {
  UiFixture f;
  std::unique_ptr<TLW10_Edit> edit;
  std::unique_ptr<TLW10_Update> update;

  // Makes the two windows over a log of these bytes.
  explicit EditWindows(const std::string& log) {
    f.load();
    f.writeLog(log);
    edit = std::make_unique<TLW10_Edit>(f.context());
    update = std::make_unique<TLW10_Update>(edit->list(), f.messages);
    ConnectCorrection(*edit, *update);
  }
  ~EditWindows() {
    update.reset();
    edit.reset();
  }

  // What the menu command does, and the window made active so that focus moves.
  void open() {
    edit->Open();
    edit->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(edit.get()));
  }
  QStringList lines() const {
    QStringList out;
    const QAbstractItemModel* model = edit->Lst_Data->model();
    for (int row = 0; row < model->rowCount(); ++row) out << model->index(row, 0).data().toString();
    return out;
  }
  QString line(int row) const { return edit->Lst_Data->model()->index(row, 0).data().toString(); }
  // A click on the line, as the user selects it.
  void select(int row) {
    QListView* view = edit->Lst_Data;
    const QModelIndex at = view->model()->index(row, 0);
    view->scrollTo(at);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(at).center());
  }
  // 修正 on a line: the dialog opens, made active so that focus moves in it.
  void openUpdate(int row) {
    select(row);
    QTest::mouseClick(edit->Cmd_Syuusei, Qt::LeftButton);
    QVERIFY(update->isVisible());
    update->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(update.get()));
  }
  QStringList plainBoxes() const {
    QStringList texts;
    for (const RecordedMessage& m : f.messages.messages())
      if (m.type == RecordedMessage::Type::Plain) texts << QString::fromStdString(m.text);
    return texts;
  }
};

}  // namespace lw::test
