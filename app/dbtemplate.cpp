// Build step: the database a first start copies, made from the schema and
// the first rows by the same code a first start without it runs.
//   calvane_dbtemplate <script folder> <template file>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

#include "dmZAVIniFile.h"
#include "uExceptions.h"
#include "uFbEmbedded.h"
#include "uZavFirstStart.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  if (arguments.size() != 3) {
    std::fprintf(stderr, "usage: calvane_dbtemplate <script folder> <template file>\n");
    return 2;
  }
  const QString folder = arguments.at(1);
  const QString target = QFileInfo(arguments.at(2)).absoluteFilePath();
  int result = 0;
  try {
    QTemporaryDir work;
    if (!work.isValid()) throw Exception(QStringLiteral("Geen tijdelijke map: ") + work.errorString());
    PrepareEmbeddedFirebird(work.filePath(QStringLiteral("data")));
    // Connected as through the ini file a first start writes.
    const QString ini = work.filePath(QStringLiteral("ktrw.ini"));
    CreateDefaultIniFile(ini);
    TmodZavIniFile settings;
    settings.LoadIni(ini);
    const QString made = work.filePath(QStringLiteral("template.fdb"));
    CreateDatabaseFromScripts(settings, made, folder, false);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile::remove(target);
    if (!QFile::copy(made, target)) throw Exception(QStringLiteral("Kan %1 niet schrijven").arg(target));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "calvane_dbtemplate: %s\n", qPrintable(ExceptionMessage(e)));
    QFile::remove(target);
    result = 1;
  }
  ShutdownFirebird();
  return result;
}
