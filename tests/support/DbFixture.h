#pragma once
// Firebird databases for tests: each test binary prepares embedded Firebird
// once, creates a database from an SQL script once, and every test works on
// its own copy of that file in a temporary folder.
//
// Tests that must also run through a Firebird server read CALVANE_FB_SERVER
// (a host, e.g. "localhost") and CALVANE_FB_PASSWORD (SYSDBA's password);
// scripts/firebird-test-server starts such a server.
#include <QString>
#include <QTemporaryDir>
#include <memory>

#include "uFbBaseDatabase.h"

namespace testsupport {

// The data folder of this test binary's embedded Firebird (configuration and
// lock files); prepared on first call, removed when the binary ends.
QString FirebirdDataFolder();

// The full schema of the program (db/schema.sql).
QString SchemaScript();

// The schema followed by the program's own first rows (db/initial-data.sql),
// as one script: the template a first start copies, without the starting
// process models and reference lists, so a test sets up those it needs.
QString NewDatabaseScript();

// A new database with the starting data and the sample installation
// (db/starting-data.sql and db/sample/*.sql after the first rows), its model
// settings naming SampleModelFolder(): as the first start makes it.
QString SampleDatabaseScript();

// The same without the sample: as the first start makes it with
// CALVANE_NO_SAMPLE set.
QString StartingDatabaseScript();

// The build's folder of the compiled step models (app/models; the program
// target compiles them).
QString SampleModelFolder();

// A database file created from the script file once per binary.
QString TemplateDatabase(const QString& scriptFile);

// The test server from the environment; Host is empty when none is set.
struct TFbTestServer {
  QString Host;
  QString Password;
  bool Enabled() const { return !Host.isEmpty(); }
};
TFbTestServer FbTestServer();

// One test's database: a copy of the template in a fresh temporary folder,
// with a connected database object on it.
class TDbFixture {
 public:
  // ThroughServer: the copy is reached as "<host>:<path>" through the test
  // server (its folder and file are opened up to the server's user).
  explicit TDbFixture(const QString& scriptFile, bool ThroughServer = false);
  ~TDbFixture();

  const QString& FilePath() const { return FFilePath; }
  // The connection string: the path, or "<host>:<path>".
  QString DatabaseString() const;
  // The database object made by the constructor (named "testDatabase").
  TFbBaseDatabase& Db() { return *FDb; }
  // Another database object on the same file, connected: a second user.
  std::unique_ptr<TFbBaseDatabase> Connect(const QString& name) const;

 private:
  QTemporaryDir FDir;
  QString FFilePath;
  bool FThroughServer;
  TFbTestServer FServer;
  std::unique_ptr<TFbBaseDatabase> FDb;
};

}  // namespace testsupport
