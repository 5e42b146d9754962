/*
 * Joins the schema and first rows from the source tree into one temporary script, written on the
 * first call and reused by later ones.
 */
#include "ConfigTestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "uExceptions.h"

namespace configtest {

namespace {

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot read %1").arg(path));
  return file.readAll();
}

}  // namespace

QString FullDatabaseScript() {
  static QTemporaryDir dir;
  // A throw in here leaves path unset, so the next call builds the script again.
  static const QString path = [] {
    const QDir db(QDir(testsupport::SourceDir()).filePath(QStringLiteral("db")));
    const QString file = dir.filePath(QStringLiteral("full.sql"));
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) throw Exception(QStringLiteral("Cannot write %1").arg(file));
    out.write(ReadFile(db.filePath(QStringLiteral("schema.sql"))));
    // Keeps the two scripts apart if schema.sql lacks a final line break.
    out.write("\n");
    out.write(ReadFile(db.filePath(QStringLiteral("initial-data.sql"))));
    return file;
  }();
  return path;
}

}  // namespace configtest
