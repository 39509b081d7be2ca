// The installed programs as a terminal runs them: a wrong command line is
// answered with exit code 2 and never opens a window, with a display or
// without one, and a report leaves nothing behind.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// code stays -1 when the program had to be killed.
struct Run {
  int code = -1;
  QString out, err;
};

// Waits for the program's exit; one that opened a window instead is killed.
Run RunProgram(const QString& program, const QStringList& args, const QProcessEnvironment& env,
               const QString& folder = {}) {
  QProcess p;
  p.setProcessEnvironment(env);
  if (!folder.isEmpty()) p.setWorkingDirectory(folder);
  p.start(program, args);
  Run run;
  if (!p.waitForFinished(20000)) {
    p.kill();
    p.waitForFinished();
    run.err = QStringLiteral("still running: a window was opened");
    return run;
  }
  // A crash is offset by 128, in the manner of shell exit statuses, so it is not read as one of
  // the small codes the tests expect.
  run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : 128 + p.exitCode();
  run.out = QString::fromUtf8(p.readAllStandardOutput());
  run.err += QString::fromUtf8(p.readAllStandardError());
  return run;
}

// Removes the variables that would let a program reach a display, the session bus or a data folder
// named in LINEWARD_DATA, and points HOME and the XDG folders at a fresh empty folder, so a test
// can check afterwards that nothing was written there.
QProcessEnvironment WithoutDisplay(const QTemporaryDir& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "LINEWARD_DATA",
                           "DBUS_SESSION_BUS_ADDRESS"}) {
    env.remove(QString::fromLatin1(name));
  }
  env.insert(QStringLiteral("HOME"), home.path());
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
  return env;
}

}  // namespace

class TestCommandLine : public QObject {
  Q_OBJECT

 private slots:
  void aWrongCommandLineExits2WithoutAWindow_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("display");
    QTest::addColumn<QStringList>("args");
    // Two programs, with and without a display, and three wrong arguments give 12 rows.
    for (const char* program : {LW_LINEWARD, LW_LINEWARD_GUI}) {
      for (const bool display : {false, true}) {
        for (const char* arg : {"help", "-V", "--bogus"}) {
          QTest::addRow("%s %s %s",
                        QFileInfo(QString::fromUtf8(program)).fileName().toUtf8().data(), arg,
                        display ? "display" : "no display")
              << QString::fromUtf8(program) << display << QStringList{QString::fromUtf8(arg)};
        }
      }
    }
  }
  void aWrongCommandLineExits2WithoutAWindow() {
    QFETCH(QString, program);
    QFETCH(bool, display);
    QFETCH(QStringList, args);
    QTemporaryDir home;
    QProcessEnvironment env = WithoutDisplay(home);
    // The offscreen platform stands in for a display, so the GUI program could open a window; one
    // that did would hit RunProgram's timeout.
    if (display) env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const Run run = RunProgram(program, args, env);
    QCOMPARE(run.code, 2);
    QVERIFY2(run.err.startsWith(QStringLiteral("lineward: 「")), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("\n使い方: lineward ")), qPrintable(run.err));
    QCOMPARE(run.out, QString());
    // The home folder stays empty: not even the settings store is created.
    QCOMPARE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
  }

  // Nothing is made: neither ~/Lineward nor the settings store.
  void aReportWritesNothing() {
    QTemporaryDir home;
    QTemporaryDir cwd;
    const Run run = RunProgram(QStringLiteral(LW_LINEWARD), {QStringLiteral("report")},
                               WithoutDisplay(home), cwd.path());
    // With no data folder given, the log path is taken under HOME, as the error message shows.
    QCOMPARE(run.code, 1);  // there is no log yet
    QVERIFY2(run.err.contains(home.path() + QStringLiteral("/Lineward/LW10.CSV")),
             qPrintable(run.err));
    QCOMPARE(QDir(home.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QCOMPARE(QDir(cwd.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
  }

  void helpAndVersionWithoutADisplay() {
    QTemporaryDir home;
    const Run help =
        RunProgram(QStringLiteral(LW_LINEWARD), {QStringLiteral("--help")}, WithoutDisplay(home));
    QCOMPARE(help.code, 0);
    // Help goes to standard output with exit code 0, unlike the usage text for a wrong command
    // line, which goes to standard error with 2.
    QVERIFY(help.out.startsWith(QStringLiteral("使い方: lineward [--data フォルダー] ")));
    const Run version = RunProgram(QStringLiteral(LW_LINEWARD_GUI), {QStringLiteral("--version")},
                                   WithoutDisplay(home));
    QCOMPARE(version.code, 0);
    QCOMPARE(version.out, QStringLiteral("lineward 1.4\n"));
  }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
