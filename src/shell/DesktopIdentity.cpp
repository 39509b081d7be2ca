#include "shell/DesktopIdentity.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>

namespace lw {
namespace {

// The theme's icon where the package installed it; the copy built into the
// program elsewhere (a build folder, a desktop without the hicolor theme).
QIcon ProgramIcon() {
  QIcon own;
  for (const int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
    own.addFile(QStringLiteral(":/icons/%1/lineward.png").arg(size), QSize(size, size));
  }
  return QIcon::fromTheme(QString::fromLatin1(kIconName), own);
}

}  // namespace

void SetDesktopIdentity() {
  // The X11 class is the application's name; the title "Lineward1.4" is the
  // caption of the message boxes, which name it themselves.
  QApplication::setApplicationName(QString::fromLatin1(kWindowClass));
  QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopEntry));
  QApplication::setWindowIcon(ProgramIcon());
}

bool InstallQtTranslations() {
  auto* translator = new QTranslator(qApp);
  if (!translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace lw
