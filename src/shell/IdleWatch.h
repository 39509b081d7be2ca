#pragma once
// The idle hang-up wired to the desktop: at every rendered tick the watched
// interface's counters are sampled and the rule asked; a warning notice
// (with an action to keep the line for this unit) comes a few seconds
// ahead, then the line is hung up the chosen way. The automatic stop then
// logs the row when the link goes down, as a stop by hand would.
//
//   IdleWatch idle(main, notifier);
//   idle.Apply(config.extra());      // after each load or save
//   main.afterRender = [&] { idle.Observe(); };

#include <QDBusConnection>
#include <QObject>
#include <string>

#include "config/ExtraSettei.h"
#include "monitor/IdleHangup.h"
#include "monitor/TrafficWatch.h"

namespace lw {

class DesktopNotifier;
class TLW_Main;

class IdleWatch : public QObject {
  Q_OBJECT

 public:
  IdleWatch(TLW_Main& main, DesktopNotifier& notifier,
            QDBusConnection systemBus = QDBusConnection::systemBus());

  void Apply(const Extra_Settei& extra);
  void Observe();

  // What the tray's tooltip adds: the last hang-up or why it failed.
  const std::string& note() const { return note_; }
  int hangupsTried() const { return tried_; }
  bool keptThisUnit() const { return unit_.kept(); }

 signals:
  void HangupFinished(const QString& failure);

 private:
  void Begin();
  void Warn();
  void HangUp();
  void Finished(const QString& failure, std::int32_t units);

  TLW_Main& main_;
  DesktopNotifier& notifier_;
  QDBusConnection systemBus_;
  Extra_Settei settings_;
  IdleSettings idle_;
  TrafficWatch traffic_;
  IdleHangup unit_;
  std::string note_;
  bool watching_ = false;
  int tried_ = 0;
};

}  // namespace lw
