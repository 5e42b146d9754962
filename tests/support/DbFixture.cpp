#include "DbFixture.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QScopeGuard>
#include <cstdlib>
#include <mutex>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "TestSupport.h"
#include "uFbEmbedded.h"

namespace testsupport {

namespace {

std::mutex gMutex;

QTemporaryDir& DataDir() {
  static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/calvane-fb-XXXXXX"));
  return dir;
}

QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw Exception(QStringLiteral("Cannot read %1").arg(path));
  return file.readAll();
}

}  // namespace

QString FirebirdDataFolder() {
  static const QString folder = [] {
    QTemporaryDir& dir = DataDir();
    if (!dir.isValid()) throw Exception(QStringLiteral("No temporary folder for Firebird"));
    PrepareEmbeddedFirebird(dir.path());
    // Registered after the folder exists, so it runs before the folder is
    // removed.
    std::atexit(ShutdownFirebird);
    return dir.path();
  }();
  return folder;
}

QString SchemaScript() { return QDir(SourceDir()).filePath(QStringLiteral("db/schema.sql")); }

namespace {

// One script file of the given parts of the source tree's db folder (each
// ended by a commit), then the extra text.
QString CombinedScript(const QString& name, const QStringList& parts, const QByteArray& extra = QByteArray()) {
  static QTemporaryDir dir;
  const QString p = dir.filePath(name);
  QFile out(p);
  if (!out.open(QIODevice::WriteOnly)) ADD_FAILURE() << "cannot write " << p.toStdString();
  for (const QString& part : parts) {
    QFile in(QDir(SourceDir()).filePath(part));
    if (!in.open(QIODevice::ReadOnly)) ADD_FAILURE() << "cannot read " << part.toStdString();
    out.write(in.readAll());
    out.write("\nCOMMIT;\n");
  }
  out.write(extra);
  return p;
}

}  // namespace

QString NewDatabaseScript() {
  static const QString path = CombinedScript(QStringLiteral("new-database.sql"),
                                             {QStringLiteral("db/schema.sql"), QStringLiteral("db/initial-data.sql")});
  return path;
}

QString SampleModelFolder() { return QDir(BuildDir()).filePath(QStringLiteral("app/models")); }

namespace {

// The first rows, the starting data and, when wanted, the sample, with the
// model folders the program fills in when it creates a database.
QString FirstStartScript(const QString& name, bool WithSample) {
  QStringList parts{QStringLiteral("db/schema.sql"), QStringLiteral("db/initial-data.sql"),
                    QStringLiteral("db/starting-data.sql")};
  const QDir sample(QDir(SourceDir()).filePath(QStringLiteral("db/sample")));
  if (WithSample)
    for (const QString& script : sample.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
      parts << QStringLiteral("db/sample/") + script;
  QByteArray folders;
  for (const char* naam : {"kennisbestanden", "apvbestanden"}) {
    const QByteArray id = QByteArray("(SELECT INSTELLINGID FROM INSTELLING WHERE NAAM = '") + naam + "')";
    const QByteArray folder = SampleModelFolder().replace(QLatin1Char('\''), QStringLiteral("''")).toUtf8();
    folders += "UPDATE INSTELLING SET WAARDE = '" + folder + "' WHERE INSTELLINGID = " + id + ";\n";
    folders += "UPDATE GEBIEDINST SET WAARDE = '" + folder + "' WHERE GEBIEDNR = 1 AND INSTELLINGNR = " + id + ";\n";
  }
  return CombinedScript(name, parts, folders + "COMMIT;\n");
}

}  // namespace

QString SampleDatabaseScript() {
  static const QString path = FirstStartScript(QStringLiteral("sample-database.sql"), true);
  return path;
}

QString StartingDatabaseScript() {
  static const QString path = FirstStartScript(QStringLiteral("starting-database.sql"), false);
  return path;
}

namespace {

void CreateTemplate(const QString& path, const QByteArray& script) {
  QFile::remove(path);
  // Test databases are thrown away: no waiting for every page on disk.
  CreateFirebirdDatabase(path, QString(), QString(), false);
  TFbBaseDatabase db;
  db.SetDatabaseName(QStringLiteral("templateDatabase"));
  db.SetDatabaseString(path);
  db.Connect();
  ExecuteSqlScript(db, QString::fromUtf8(script));
  db.DisConnect();
}

// The folder where the test executables of one build keep the databases made
// from a script, so that the schema runs once per build and script instead
// of once per executable. Empty outside ctest.
QString SharedTemplateFolder() {
  const QByteArray build = qgetenv("CALVANE_BUILD_DIR");
  if (build.isEmpty()) return QString();
  const QString folder = QDir(QString::fromLocal8Bit(build)).filePath(QStringLiteral("tests/db-templates"));
  return QDir().mkpath(folder) ? folder : QString();
}

// A closed database file is only ever copied, never opened, once shared; the
// first executable makes it under an exclusive lock while the others wait.
QString SharedTemplate(const QString& folder, const QString& key, const QByteArray& script, const QString& scratch) {
  const QString path = folder + QStringLiteral("/template-") + key + QStringLiteral(".fdb");
  if (QFileInfo::exists(path)) return path;
  const QByteArray lockName = QFile::encodeName(path + QStringLiteral(".lock"));
  const int fd = ::open(lockName.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return QString();
  ::flock(fd, LOCK_EX);
  // Also when the script fails: the next fixture then reports the failure
  // again instead of waiting for a lock this process still holds.
  const auto unlock = qScopeGuard([fd] {
    ::flock(fd, LOCK_UN);
    ::close(fd);
  });
  if (!QFileInfo::exists(path)) {
    CreateTemplate(scratch, script);
    const QString partial = path + QStringLiteral(".%1").arg(::getpid());
    QFile::remove(partial);
    if (QFile::copy(scratch, partial)) ::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData());
    QFile::remove(partial);
  }
  return QFileInfo::exists(path) ? path : QString();
}

}  // namespace

QString TemplateDatabase(const QString& scriptFile) {
  std::lock_guard<std::mutex> guard(gMutex);
  static QHash<QString, QString> templates;
  const QString folder = FirebirdDataFolder();
  const QByteArray script = ReadFile(scriptFile);
  const QString key = QString::fromLatin1(QCryptographicHash::hash(script, QCryptographicHash::Md5).toHex());
  if (templates.contains(key)) return templates.value(key);

  const QString own = folder + QStringLiteral("/template-") + key + QStringLiteral(".fdb");
  QString path;
  if (const QString shared = SharedTemplateFolder(); !shared.isEmpty()) path = SharedTemplate(shared, key, script, own);
  if (path.isEmpty()) {
    CreateTemplate(own, script);
    path = own;
  }
  templates.insert(key, path);
  return path;
}

TFbTestServer FbTestServer() {
  return TFbTestServer{qEnvironmentVariable("CALVANE_FB_SERVER"), qEnvironmentVariable("CALVANE_FB_PASSWORD")};
}

TDbFixture::TDbFixture(const QString& scriptFile, bool ThroughServer)
    : FDir(QDir::tempPath() + QStringLiteral("/calvane-db-XXXXXX")),
      FThroughServer(ThroughServer),
      FServer(FbTestServer()) {
  if (FThroughServer && !FServer.Enabled())
    throw Exception(QStringLiteral("CALVANE_FB_SERVER is not set: no Firebird server for this test"));
  const QString source = TemplateDatabase(scriptFile);
  FFilePath = FDir.filePath(QStringLiteral("test.fdb"));
  if (!QFile::copy(source, FFilePath)) throw Exception(QStringLiteral("Cannot copy %1").arg(source));
  QFile::setPermissions(FFilePath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
  if (FThroughServer) {
    // The server runs as its own user: let it into the folder and the file.
    QFile::setPermissions(FDir.path(), QFileDevice::Permissions(0x7777));
    QFile::setPermissions(FFilePath, QFileDevice::Permissions(0x6666));
  }
  FDb = Connect(QStringLiteral("testDatabase"));
}

TDbFixture::~TDbFixture() {
  if (FDb) FDb->DisConnect();
}

QString TDbFixture::DatabaseString() const {
  return FThroughServer ? FServer.Host + QLatin1Char(':') + FFilePath : FFilePath;
}

std::unique_ptr<TFbBaseDatabase> TDbFixture::Connect(const QString& name) const {
  auto db = std::make_unique<TFbBaseDatabase>();
  db->SetDatabaseName(name);
  db->SetDatabaseString(DatabaseString());
  if (FThroughServer) {
    db->SetUserName(QStringLiteral("SYSDBA"));
    db->SetPassword(FServer.Password);
  }
  db->Connect();
  return db;
}

}  // namespace testsupport
