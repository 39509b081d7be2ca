/*
 * Sets the application up as the program does and takes screenshots by running ImageMagick's
 * import on one X window or on the root window, reporting each result on stdout.
 */
#include "support/ShotKit.h"

#include <QApplication>
#include <QProcess>
#include <cstdio>

#include "common/MessageService.h"
#include "widgets/Fonts.h"

namespace lw::bench {

void SetUpLikeTheProgram() {
  QApplication::setApplicationName(QString::fromUtf8(kAppTitle));
  InstallFontSubstitutions();
}

bool TakeShot(const QString& file, WId window, const QString& note) {
  // Pending paints are handled first so that import captures the drawn window.
  QApplication::processEvents();
  const QString target = window == 0 ? QStringLiteral("root") : QString::number(window);
  const int rc = QProcess::execute(QStringLiteral("/usr/bin/import"),
                                   {QStringLiteral("-window"), target, file});
  std::printf("%s %s%s\n", rc == 0 ? "wrote" : "FAILED", qPrintable(file),
              note.isEmpty() ? "" : qPrintable(" (" + note + ")"));
  std::fflush(stdout);
  return rc == 0;
}

}  // namespace lw::bench
