#include "uZavFirstStart.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QSaveFile>
#include <QScopeGuard>

#include <cerrno>
#include <cstring>
#include <memory>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uFbEmbedded.h"
#include "uTestPoint.h"
#include "uFbLockWait.h"
#include "QvIntlist.h"
#include "uLog.h"
#include "uOpslagNotitie.h"
#include "uSavepointGuard.h"

namespace {

// What a new database takes on the disk at least (made by the scripts,
// without the build's template to tell).
constexpr qint64 kNewDatabaseBytes = 16 * 1024 * 1024;

// An account's name, or its number where it has none.
QString AccountName(uid_t Uid) {
  const struct passwd* entry = ::getpwuid(Uid);
  return entry && entry->pw_name ? QString::fromLocal8Bit(entry->pw_name) : QString::number(Uid);
}

// Flushes the file's pages from the system's cache to the disk, so the
// rename that follows never puts a file in place whose content is not there.
void SyncFileToDisk(const QString& FileName) {
  const int fd = ::open(QFile::encodeName(FileName).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::fsync(fd) != 0) {
    const QString reason = ErrorReason(errno);
    if (fd >= 0) ::close(fd);
    throw Exception(Fmt("%s niet naar de schijf geschreven: %s", FileName, reason));
  }
  ::close(fd);
}

// Why a file cannot be opened to read, in Dutch words (QFile says it in
// English): the system is asked again.
QString ReadFailure(const QString& FileName) {
  const int fd = ::open(QFile::encodeName(FileName).constData(), O_RDONLY | O_CLOEXEC);
  const int error = fd < 0 ? errno : EIO;
  if (fd >= 0) ::close(fd);
  return ErrorReason(error);
}

QString ReadScript(const QString& FileName) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(Fmt("Databasescript %s kan niet gelezen worden: %s. Vraag de beheerder het programma opnieuw te "
                        "installeren.",
                        FileName, ReadFailure(FileName)));
  return QString::fromUtf8(file.readAll());
}

// Gives area 1 the value and makes it the setting's default, as the settings
// screen keeps them; a setting the database lacks is made with the type
// whose editor fits it, and one an earlier first start made as 'tekst'
// (a type without an editor) gets that type.
void SetAreaOneSetting(TZavDatabase& database, const QString& naam, const QString& waarde, const QString& type) {
  int id = database.GetInteger(Fmt("select instellingid from instelling where lower(naam) = '%s'", SqlEscape(naam)), -1);
  if (id == -1) {
    id = database.GetAnyID(QStringLiteral("GEN_INSTELLINGID"));
    database.ExecuteSQLStatement(
        Fmt("insert into instelling (instellingid, papaid, naam, typewaarde) values (%d, -1, '%s', '%s')", id,
            SqlEscape(naam), SqlEscape(type)));
  }
  database.ExecuteSQLStatement(Fmt("update instelling set waarde = '%s' where instellingid = %d", SqlEscape(waarde), id));
  database.ExecuteSQLStatement(Fmt("update instelling set typewaarde = '%s' where instellingid = %d and "
                                   "(typewaarde is null or typewaarde = 'tekst')",
                                   SqlEscape(type), id));
  database.ExecuteSQLStatement(Fmt("delete from gebiedinst where gebiednr = 1 and instellingnr = %d", id));
  database.ExecuteSQLStatement(Fmt("insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) values "
                                   "(GEN_ID(GEN_GEBIEDINSTID, 1), 1, %d, '%s')",
                                   id, SqlEscape(waarde)));
}

// Letters are made in-process, from a template folder and into a folder of
// documents beside the database; the template folder starts with the status
// letter and, with the sample, the forms it hands applicants.
void PrepareLetterFolders(TZavDatabase& database, const QString& folder, const QString& formsFolder) {
  const QString bron = QDir(folder).filePath(QStringLiteral("bronbestanden"));
  const QString doel = QDir(folder).filePath(QStringLiteral("doelbestanden"));
  QDir().mkpath(bron);
  QDir().mkpath(doel);
  const QString status = QDir(TmodZavIniFile::ProgramFolder()).filePath(QStringLiteral("templates/Status.docx"));
  if (QFileInfo::exists(status)) QFile::copy(status, QDir(bron).filePath(QStringLiteral("Status.docx")));
  if (!formsFolder.isEmpty())
    for (const QFileInfo& form : QDir(formsFolder).entryInfoList(QDir::Files, QDir::Name))
      QFile::copy(form.absoluteFilePath(), QDir(bron).filePath(form.fileName()));
  SetAreaOneSetting(database, QStringLiteral("gebruik_nieuwe_produktiemethode"), QStringLiteral("nee"),
                    QStringLiteral("janee"));
  SetAreaOneSetting(database, QStringLiteral("bronbestanden"), TmodZavIniFile::PathForProgramFolder(bron),
                    QStringLiteral("folder"));
  SetAreaOneSetting(database, QStringLiteral("doelbestanden"), TmodZavIniFile::PathForProgramFolder(doel),
                    QStringLiteral("folder"));
  database.CommitRetaining();
}

// The sample installation's scripts, in name order; none when the folder is
// missing (an installation without the sample).
QStringList SampleScripts(const QString& folder) {
  const QDir sample(QDir(folder).filePath(QStringLiteral("sample")));
  QStringList scripts;
  for (const QString& name : sample.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
    scripts << sample.filePath(name);
  return scripts;
}

// What every new database gets after the template: the starting data (its
// process models, roles and reference lists), then the sample when wanted.
// The sample's cases are dated from the day it is installed, so neither
// comes with the template.
QStringList FirstStartScripts(const QString& folder, bool WithSample) {
  QStringList scripts{ReadScript(QDir(folder).filePath(QStringLiteral("starting-data.sql")))};
  if (WithSample)
    for (const QString& script : SampleScripts(folder)) scripts << ReadScript(script);
  return scripts;
}

// The step models of the process models are read from the program's models folder.
void SetModelFolders(TZavDatabase& database, const QString& modelFolder) {
  const QString folder = TmodZavIniFile::PathForProgramFolder(modelFolder);
  for (const char* naam : {"kennisbestanden", "apvbestanden"}) {
    const QString condition =
        Fmt("(select instellingid from instelling where naam = '%s')", SqlEscape(QString::fromLatin1(naam)));
    database.ExecuteSQLStatement(
        Fmt("update instelling set waarde = '%s' where instellingid = %s", SqlEscape(folder), condition));
    database.ExecuteSQLStatement(Fmt("update gebiedinst set waarde = '%s' where gebiednr = 1 and instellingnr = %s",
                                     SqlEscape(folder), condition));
  }
}

// The template when a copy of it equals what the scripts of the folder
// would make for this ini; else an empty text.
QString UsableTemplate(const TmodZavIniFile& Ini, const QString& folder, const QString& templateFile) {
  const QFileInfo made(templateFile);
  if (templateFile.isEmpty() || !made.isFile()) return {};
  // The build makes it as SYSDBA through a connection without character set.
  if (QString::compare(Ini.IniByName(QStringLiteral("username")), QStringLiteral("SYSDBA"), Qt::CaseInsensitive) != 0 ||
      !Ini.IniByName(QStringLiteral("charset")).isEmpty() ||
      Ini.IniByName(QStringLiteral("useunicode")) == QLatin1String("ja"))
    return {};
  for (const QString& script : {QDir(folder).filePath(QStringLiteral("schema.sql")),
                                QDir(folder).filePath(QStringLiteral("initial-data.sql"))}) {
    const QFileInfo info(script);
    if (!info.isFile() || info.lastModified() > made.lastModified()) return {};
  }
  return templateFile;
}

// Copies the template to the new name, writable for its owner like a
// database the engine made; false (nothing left) when that fails.
bool CopyTemplate(const QString& templateFile, const QString& building) {
  if (QFile::copy(templateFile, building) &&
      QFile::setPermissions(building, QFile::permissions(building) | QFile::ReadOwner | QFile::WriteOwner))
    return true;
  QFile::remove(building);
  return false;
}

}  // namespace

QString DatabaseTemplateFile() { return QDir(DatabaseScriptFolder()).filePath(QStringLiteral("calvane-template.fdb")); }

void CreateDatabaseFromScripts(const TmodZavIniFile& Ini, const QString& FileName, const QString& ScriptFolder,
                               bool WithSample) {
  const QString schema = ReadScript(QDir(ScriptFolder).filePath(QStringLiteral("schema.sql")));
  const QString initialData = ReadScript(QDir(ScriptFolder).filePath(QStringLiteral("initial-data.sql")));
  const QStringList sample = WithSample ? FirstStartScripts(ScriptFolder, true) : QStringList();
  QFile::remove(FileName);  // left by an earlier copy with this name
  // Filled without forced writes (a commit per table would wait for the
  // disk each time); they are switched on and the file flushed before it
  // is put in place.
  CreateFirebirdDatabase(FileName, Ini.IniByName(QStringLiteral("username")), Ini.IniByName(QStringLiteral("password")),
                         false);
  TZavDatabase database;
  Ini.SetDatabaseProperties(&database);
  database.SetDatabaseString(FileName);
  database.SetDatabaseName(QStringLiteral("newDatabase"));
  database.Connect();
  ExecuteSqlScript(database, schema);
  ExecuteSqlScript(database, initialData);
  for (const QString& script : sample) ExecuteSqlScript(database, script);
  database.DisConnect();
}

bool SampleWanted() { return qEnvironmentVariableIsEmpty("CALVANE_NO_SAMPLE"); }

QString ModelFolder() { return QDir(TmodZavIniFile::ProgramFolder()).filePath(QStringLiteral("models")); }

QString DefaultDatabaseFile(const QString& IniFileName) {
  return QFileInfo(IniFileName).absoluteDir().absoluteFilePath(QStringLiteral("data/calvane.fdb"));
}

namespace {

// The lines of a new ini file.
QList<QPair<QString, QString>> DefaultIniLines(const QString& IniFileName) {
  return {{QStringLiteral("ipaddress"), QString()},
          {QStringLiteral("filename"), TmodZavIniFile::PathForProgramFolder(DefaultDatabaseFile(IniFileName))},
          {QStringLiteral("username"), QStringLiteral("SYSDBA")},
          {QStringLiteral("password"), QString()}};
}

}  // namespace

bool CreateDefaultIniFile(const QString& IniFileName) {
  const QString fileName = IniFileName.isEmpty() ? TmodZavIniFile::DefaultIniFileName() : IniFileName;
  if (QFileInfo::exists(fileName)) return false;
  QString text;
  for (const auto& [name, value] : DefaultIniLines(fileName))
    text += name + QLatin1Char('=') + value + QLatin1Char('\n');
  QSaveFile file(fileName);
  const QByteArray bytes = text.toUtf8();
  // The flush is checked here: commit() would leave a file whose buffered
  // bytes failed to reach the disk, and the next start would take it.
  errno = 0;
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
    // QSaveFile says why in English; the system's code of the call that
    // failed is still there.
    const int error = errno;
    throw Exception(Fmt("Kan het bestand %s niet maken: %s. Verhelp dat en start het programma opnieuw.", fileName,
                        error != 0 ? ErrorReason(error) : QStringLiteral("het schrijven is mislukt")));
  }
  GlobalLog->AddLogFmt(ltStandard, QStringLiteral("Nieuw ini-bestand gemaakt: %s"), {fileName});
  return true;
}

bool MakeFirstStartFiles(const QString& IniFileName) {
  const QString fileName = IniFileName.isEmpty() ? TmodZavIniFile::DefaultIniFileName() : IniFileName;
  if (QFileInfo::exists(fileName)) return false;
  TmodZavIniFile ini;
  for (const auto& [name, value] : DefaultIniLines(fileName)) ini.AddIni(name, value);
  CreateDatabaseWhenMissing(ini);
  CreateDefaultIniFile(fileName);
  return true;
}

void CheckConfiguredDatabase(const TmodZavIniFile& Ini) {
  const QString fileName = Ini.LocalDatabaseFile();
  if (fileName.isEmpty() || QFileInfo::exists(fileName)) return;
  throw Exception(Fmt(QStringLiteral("De database %s uit %s bestaat niet. Een nieuwe database wordt alleen bij de "
                                     "eerste start gemaakt. Controleer of de map van de database bereikbaar is en of "
                                     "de regel \"filename=\" klopt."),
                      fileName, Ini.IniFileName()));
}

QString DatabaseScriptFolder() { return QDir(TmodZavIniFile::ProgramFolder()).filePath(QStringLiteral("db")); }

void MaakOntbrekendeGebiedInstellingen(TFbBaseDatabase& Db) {
  const QString missing =
      QStringLiteral("from instelling where instellingid not in (select instellingnr from gebiedinst)");
  if (Db.CountRecord(QStringLiteral("select count(instellingid) ") + missing, ltDebug) == 0) return;
  // Another start on the same new database may be making the same rows: one
  // start at a time makes them, the next waits for its commit (and, when it
  // was killed first, for the engine to find it gone) and makes only what is
  // still missing then. The version's row is the lock: only a start writes
  // it, and only for a moment.
  const QString lock = QStringLiteral("update dhversie set patchnummer = patchnummer");
  // Half made, the rows and the lock would stay until the next commit: a
  // failure takes them back, and only them.
  RunOwnWork(Db, [&] {
    if (!TryWhileRowsHeld(Db, lock, kGebiedInstellingenWachtMs, [&] { Db.ExecuteSQLStatement(lock); }))
      throw Exception(Fmt(QStringLiteral("Een andere start van het programma, op deze of een andere werkplek, maakt de "
                                         "ontbrekende instellingen van de gebieden aan en is daar na %d seconden nog "
                                         "niet mee klaar. Start het programma over enkele minuten opnieuw."),
                          kGebiedInstellingenWachtMs / 1000));
    TIntegerList instellingen;
    Db.GetIntegerList(QStringLiteral("select instellingid ") + missing + QStringLiteral(" order by 1"), instellingen,
                      false, true, -1);
    TIntegerList gebieden;
    Db.GetIntegerList(QStringLiteral("select gebiedid from gebied order by 1"), gebieden, false, true, -1);
    for (int instelling : instellingen)
      for (int gebied : gebieden)
        Db.ExecuteSQLStatementFmt(
            QStringLiteral("insert into gebiedinst (gebiedinstid, gebiednr, instellingnr, waarde) "
                           "select %d, %d, instellingid, waarde from instelling where instellingid = %d"),
            {gebied * 10000 + instelling, gebied, instelling});
    TestPoint("GebiedInstellingen.VoorVastleggen");
    Db.CommitRetaining();
  });
}

bool CreateDatabaseWhenMissing(const TmodZavIniFile& Ini, const QString& ScriptFolder, const QString& TemplateFile) {
  // A server's database is left to the connection (and its error).
  const QString fileName = Ini.LocalDatabaseFile();
  if (fileName.isEmpty() || QFileInfo::exists(fileName)) return false;

  const QString folder = ScriptFolder.isEmpty() ? DatabaseScriptFolder() : ScriptFolder;
  const QString templateFile = TemplateFile.isEmpty() && ScriptFolder.isEmpty() ? DatabaseTemplateFile() : TemplateFile;
  const QString dataFolder = QFileInfo(fileName).absolutePath();
  QString failed;
  int error = 0;
  if (!MakeFolders(dataFolder, failed, error)) {
    if (error == EACCES || error == EPERM)
      throw Exception(Fmt("Kan de nieuwe database %s niet maken: %s", fileName, FolderNotMadeText(failed)));
    throw Exception(Fmt("Kan de nieuwe database %s niet maken: de map %s kan niet gemaakt worden: %s.", fileName,
                        failed, ErrorReason(error)));
  }

  // Two copies started together on a new folder: one creates, the other
  // waits on the lock and then opens what the first made. The lock file
  // stays: removing it would let a third copy lock another file. It is the
  // account's own (0600): another account could hold it and keep every
  // first start waiting.
  const QString lockName = fileName + QStringLiteral(".lock");
  const QByteArray lockPath = QFile::encodeName(lockName);
  int lock;
  do lock = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
  while (lock < 0 && errno == EINTR);
  if (lock < 0) {
    const int error = errno;
    struct stat info {};
    if ((error == EACCES || error == EPERM) && ::lstat(lockPath.constData(), &info) == 0 && info.st_uid != ::geteuid())
      throw Exception(Fmt("Kan de nieuwe database %s niet maken: het bestand %s is van de gebruiker %s. Een "
                          "programma van die gebruiker maakt daar misschien een database; vraag de gebruiker %s het "
                          "programma op deze map af te sluiten en het bestand te verwijderen, en start het programma "
                          "daarna opnieuw.",
                          fileName, lockName, AccountName(info.st_uid), AccountName(info.st_uid)));
    throw Exception(Fmt("Kan de nieuwe database %s niet maken: %s kan niet geopend worden (%s).", fileName, lockName,
                        ErrorReason(error)));
  }
  const auto unlock = qScopeGuard([lock] { ::close(lock); });
  struct stat lockInfo {};
  if (::fstat(lock, &lockInfo) == 0 && lockInfo.st_uid == ::geteuid() && (lockInfo.st_mode & 077)) ::fchmod(lock, 0600);
  // Another copy making the database is waited for while it gets on with
  // it (its half-made file grows or it uses the processor); anything else
  // holding the lock is named once the wait is over.
  qint64 lastWork = -1;
  LockWithinBound(lock, lockName, QStringLiteral("de nieuwe database niet maken"),
                  QStringLiteral("de nieuwe database maakt"), [&](qint64 Holder) {
    if (Holder <= 0) return false;
    const QFileInfo making(Fmt("%s.new-%d", fileName, int(Holder)));
    if (!making.exists()) return false;
    qint64 work = making.size() + making.lastModified().toMSecsSinceEpoch();
    QFile stat(QStringLiteral("/proc/%1/stat").arg(Holder));
    if (stat.open(QIODevice::ReadOnly)) {
      const QByteArray text = stat.readAll();
      const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
      work += fields.value(11).toLongLong() + fields.value(12).toLongLong();  // its processor time
    }
    const bool worked = work != lastWork;
    lastWork = work;
    return worked;
  });
  if (QFileInfo::exists(fileName)) return false;
  // Whoever made these half-made files ended while making: a copy making
  // the database holds the lock.
  const QFileInfo base(fileName);
  for (const QFileInfo& left :
       QDir(dataFolder).entryInfoList({base.fileName() + QStringLiteral(".new-*")}, QDir::Files | QDir::Hidden))
    QFile::remove(left.absoluteFilePath());

  // Made under a name of its own and put in place whole: nobody ever opens
  // a half-made database, and a failure removes only what this copy made.
  const QString building = Fmt("%s.new-%d", fileName, int(::getpid()));
  // Room for the new database as the build's template has it, and more.
  const qint64 needed = qMax(QFileInfo(templateFile).size(), kNewDatabaseBytes) + kMinFreeDiskSpace;
  try {
    CheckFileSizeLimit(needed, building);
    CheckRoomFor(dataFolder, needed);
    const bool withSample = SampleWanted();
    const QStringList scripts = FirstStartScripts(folder, withSample);
    const QString copyFrom = UsableTemplate(Ini, folder, templateFile);
    QFile::remove(building);  // left by an earlier copy with this process id
    auto open = [&] {
      auto database = std::make_unique<TZavDatabase>();
      Ini.SetDatabaseProperties(database.get());
      database->SetDatabaseString(building);
      database->SetDatabaseName(QStringLiteral("newDatabase"));
      database->Connect();
      return database;
    };
    // The template saves running the scripts through the client; one that
    // cannot be copied or opened (another engine's file) leaves it to them.
    std::unique_ptr<TZavDatabase> opened;
    if (!copyFrom.isEmpty() && CopyTemplate(copyFrom, building)) {
      try {
        opened = open();
      } catch (const std::exception& e) {
        GlobalLog->AddLogFmt(ltStandard, QStringLiteral("Sjabloon %s niet te openen: %s"),
                             {copyFrom, ExceptionMessage(e)});
        opened.reset();
        QFile::remove(building);
      }
    }
    if (!opened) {
      CreateDatabaseFromScripts(Ini, building, folder, false);
      opened = open();
    }
    TZavDatabase& database = *opened;
    // Its own identity, never the template's: the notes of its stores are
    // decided only through it.
    MaakDatabaseKenmerk(database);
    for (const QString& script : scripts) ExecuteSqlScript(database, script);
    SetModelFolders(database, ModelFolder());
    PrepareLetterFolders(database, dataFolder,
                         withSample ? QDir(folder).filePath(QStringLiteral("sample/forms")) : QString());
    MaakOntbrekendeGebiedInstellingen(database);
    database.DisConnect();
    SwitchOnForcedWrites(building, Ini.IniByName(QStringLiteral("username")), Ini.IniByName(QStringLiteral("password")));
    SyncFileToDisk(building);
    if (::rename(QFile::encodeName(building).constData(), QFile::encodeName(fileName).constData()) != 0)
      throw Exception(Fmt("%s niet hernoemd: %s", building, ErrorReason(errno)));
  } catch (const std::exception& e) {
    QFile::remove(building);
    // The engine says a full disk in many ways (even as a refused write):
    // a disk that filled up meanwhile is said as such.
    const qint64 free = FreeDiskSpace(dataFolder);
    const QString reason = !dynamic_cast<const EDiskFull*>(&e) && free >= 0 && free < needed
                               ? Fmt("de schijf is vol (%s MB vrij in de map %s, ten minste %s MB nodig). Maak ruimte "
                                     "vrij en start het programma opnieuw.",
                                     QString::number(free / (1024 * 1024)), dataFolder,
                                     QString::number(needed / (1024 * 1024)))
                               : ExceptionMessage(e);
    throw Exception(Fmt("Kan de nieuwe database %s niet maken: %s", fileName, reason), std::current_exception());
  }
  GlobalLog->AddLogFmt(ltStandard, QStringLiteral("Nieuwe database gemaakt: %s"), {fileName});
  return true;
}
