#pragma once
// One window per desktop session. The first start holds the instance lock
// (config/InstanceLock.h) and the session bus name of the program, where it
// answers org.freedesktop.Application.Activate by raising its window; a
// second start (menu, autostart, terminal) asks it to and ends. Without a
// bus the lock alone tells that a window runs.
//
//   SingleInstance instance(InstanceLockPath());
//   if (instance.Claim() != SingleInstance::Outcome::First) return ...;
//   TLW_Main main(services);
//   instance.SetWindow(&main);

#include <QDBusConnection>
#include <QObject>
#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include "config/InstanceLock.h"
#include "shell/DesktopIdentity.h"

namespace lw {

// The desktop entry's name, as the freedesktop Application interface has it.
inline constexpr const char* kBusName = kDesktopEntry;
inline constexpr const char* kBusPath = "/io/github/lineward/Lineward";

class SingleInstance : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

 public:
  enum class Outcome {
    First,           // this start goes on and opens the window
    Raised,          // the running window was asked to come forward
    AlreadyRunning,  // a window runs that cannot be reached (no bus)
  };

  explicit SingleInstance(std::string lockPath,
                          QDBusConnection bus = QDBusConnection::sessionBus());
  ~SingleInstance() override;

  // Once, before any window is made.
  Outcome Claim();
  // The window that Activate brings forward.
  void SetWindow(QWidget* window) { window_ = window; }

 public slots:
  // org.freedesktop.Application, as a second start or the desktop calls it.
  void Activate(const QVariantMap& platformData);
  void Open(const QStringList& uris, const QVariantMap& platformData);

 signals:
  void activated();

 private:
  bool ActivateRunning();

  InstanceLock lock_;
  QDBusConnection bus_;
  QPointer<QWidget> window_;
  bool registered_ = false;
};

}  // namespace lw
