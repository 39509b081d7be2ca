/*
 * Drives the idle hang-up from the main window's render ticks. Observe sees monitoring begin and
 * resets the traffic sampler and the per-unit rule. While monitoring with the rule enabled, it
 * samples the interface counters and lets the rule choose to warn or hang up. A hang-up goes
 * through a command or NetworkManager, as the settings choose, and its outcome becomes a notice,
 * the tooltip note and the HangupFinished signal.
 */
#include "shell/IdleWatch.h"

#include "monitor/ui/LW_Main_Unit.h"
#include "shell/DesktopNotifier.h"
#include "shell/LineHangup.h"

namespace lw {

IdleWatch::IdleWatch(TLW_Main& main, DesktopNotifier& notifier, QDBusConnection systemBus)
    : main_(main), notifier_(notifier), systemBus_(std::move(systemBus)) {}

void IdleWatch::Apply(const Extra_Settei& extra) {
  settings_ = extra;
  idle_ = IdleSettingsOf(extra);
}

void IdleWatch::Observe() {
  const Monitor& monitor = main_.monitor();
  const bool watching = monitor.state().Monitoring;
  if (watching && !watching_) Begin();
  watching_ = watching;
  // watching_ is stored before this return, so a start after a stop is still seen as a new
  // connection.
  if (!watching || !idle_.enabled) return;
  traffic_.Sample(monitor.clock().Now(),
                  ReadInterfaceCounters(kInterfaceCountersFile, settings_.Link_Interface));
  const IdleFacts facts = IdleFactsOf(monitor, traffic_.present(), traffic_.lastTraffic());
  switch (unit_.Observe(facts, idle_.rule, monitor.state().Unit_Start)) {
    case IdleStep::Warn:
      Warn();
      break;
    case IdleStep::HangUp:
      HangUp();
      break;
    case IdleStep::None:
      break;
  }
}

// A new connection: its start counts as traffic, the last note goes.
void IdleWatch::Begin() {
  traffic_.Reset(main_.monitor().state().Start_Time);
  unit_ = IdleHangup();
  note_.clear();
}

void IdleWatch::Warn() {
  const Desktop_Notice notice{"まもなく自動切断します",
                              "通信がないため、この度数の終わる前に切断します。"};
  notifier_.ShowWithAction(notice, QStringLiteral("この度数は切断しない"),
                           [this] { unit_.Keep(); });
}

void IdleWatch::HangUp() {
  ++tried_;
  const std::int32_t units = main_.monitor().view().Dosuu;
  // The unit count is taken when the hang-up begins, because the result arrives later,
  // asynchronously.
  auto done = [this, units](const QString& failure) { Finished(failure, units); };
  const QString name = QString::fromStdString(settings_.Link_Interface);
  if (settings_.Hangup_Way == kHangupCommand)
    HangupByCommand(this, QString::fromStdString(settings_.Hangup_Command), kHangupLimitMs, done);
  else
    HangupByNetworkManager(this, systemBus_, name, done);
}

void IdleWatch::Finished(const QString& failure, std::int32_t units) {
  Desktop_Notice notice;
  if (failure.isEmpty()) {
    notice.summary = "アイドルのため切断しました（" + std::to_string(units) + " 度数）";
  } else {
    notice.summary = "自動切断できませんでした";
    notice.body = failure.toStdString();
  }
  // The note joins summary and reason, so the tooltip shows why a hang-up failed.
  note_ = failure.isEmpty() ? notice.summary : notice.summary + "：" + notice.body;
  notifier_.Show(notice);
  emit HangupFinished(failure);
}

}  // namespace lw
