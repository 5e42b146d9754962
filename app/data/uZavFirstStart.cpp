#include "uZavFirstStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "dmZAVIniFile.h"
#include "qvlib.h"
#include "uFbEmbedded.h"
#include "uLog.h"

namespace {

QString ReadScript(const QString& FileName) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(Fmt("Databasescript %s niet gevonden: %s", FileName, file.errorString()));
  return QString::fromUtf8(file.readAll());
}

}  // namespace

QString DefaultDatabaseFile(const QString& IniFileName) {
  return QFileInfo(IniFileName).absoluteDir().absoluteFilePath(QStringLiteral("data/calvane.fdb"));
}

bool CreateDefaultIniFile(const QString& IniFileName) {
  const QString fileName = IniFileName.isEmpty() ? TmodZavIniFile::DefaultIniFileName() : IniFileName;
  if (QFileInfo::exists(fileName)) return false;
  const QString text = QStringLiteral("ipaddress=\nfilename=%1\nusername=SYSDBA\npassword=\n")
                           .arg(DefaultDatabaseFile(fileName));
  QSaveFile file(fileName);
  const QByteArray bytes = text.toUtf8();
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
    throw Exception(Fmt("Kan het bestand %s niet maken: %s", fileName, file.errorString()));
  GlobalLog->AddLogFmt(ltStandard, QStringLiteral("Nieuw ini-bestand gemaakt: %s"), {fileName});
  return true;
}

QString DatabaseScriptFolder() {
  const QString installed = QDir(TmodZavIniFile::ProgramFolder()).filePath(QStringLiteral("db"));
  if (QFileInfo::exists(installed + QStringLiteral("/schema.sql"))) return installed;
#ifdef CALVANE_SOURCE_DB_DIR
  return QStringLiteral(CALVANE_SOURCE_DB_DIR);
#else
  return installed;
#endif
}

bool CreateDatabaseWhenMissing(const TmodZavIniFile& Ini, const QString& ScriptFolder) {
  if (!Ini.IniByName(QStringLiteral("ipaddress")).isEmpty()) return false;
  const QString fileName = Ini.IniByName(QStringLiteral("filename"));
  // A "host:path" text or a relative path is left to the connection (and its
  // error); only a plain absolute path is ours to create.
  if (fileName.isEmpty() || fileName.contains(QLatin1Char(':')) || QDir::isRelativePath(fileName)) return false;
  if (QFileInfo::exists(fileName)) return false;

  const QString folder = ScriptFolder.isEmpty() ? DatabaseScriptFolder() : ScriptFolder;
  try {
    const QString schema = ReadScript(QDir(folder).filePath(QStringLiteral("schema.sql")));
    const QString initialData = ReadScript(QDir(folder).filePath(QStringLiteral("initial-data.sql")));
    if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
      throw Exception(Fmt("Kan map %s niet maken", QFileInfo(fileName).absolutePath()));
    CreateFirebirdDatabase(fileName, Ini.IniByName(QStringLiteral("username")),
                           Ini.IniByName(QStringLiteral("password")));
    TZavDatabase database;
    Ini.SetDatabaseProperties(&database);
    database.SetDatabaseName(QStringLiteral("newDatabase"));
    database.Connect();
    ExecuteSqlScript(database, schema);
    ExecuteSqlScript(database, initialData);
    database.DisConnect();
  } catch (const std::exception& e) {
    // Leave no half-made database: the next start tries again.
    QFile::remove(fileName);
    throw Exception(Fmt("Kan de nieuwe database %s niet maken: %s", fileName, ExceptionMessage(e)),
                    std::current_exception());
  }
  GlobalLog->AddLogFmt(ltStandard, QStringLiteral("Nieuwe database gemaakt: %s"), {fileName});
  return true;
}
