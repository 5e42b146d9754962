// A fresh workstation: the default ini file and the new embedded database.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "DbFixture.h"
#include "TestSupport.h"
#include "dmZAVIniFile.h"
#include "uZavFirstStart.h"

namespace {

class FirstStartTest : public ::testing::Test {
 protected:
  FirstStartTest() { testsupport::FirebirdDataFolder(); }
  QString Path(const QString& name) const { return FDir.filePath(name); }
  QTemporaryDir FDir;
  TmodZavIniFile FIni;
};

TEST_F(FirstStartTest, AMissingIniFileNamesAnEmbeddedDatabaseBesideIt) {
  const QString ini = Path(QStringLiteral("ktrw.ini"));
  EXPECT_TRUE(CreateDefaultIniFile(ini));
  FIni.LoadIni(ini);
  EXPECT_EQ(FIni.IniByName(QStringLiteral("ipaddress")), QString());
  EXPECT_EQ(FIni.IniByName(QStringLiteral("filename")), Path(QStringLiteral("data/calvane.fdb")));
  EXPECT_EQ(FIni.IniByName(QStringLiteral("username")), QStringLiteral("SYSDBA"));

  // An existing file is never touched.
  QFile file(ini);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("filename=/elsewhere.fdb\n");
  file.close();
  EXPECT_FALSE(CreateDefaultIniFile(ini));
  FIni.LoadIni(ini);
  EXPECT_EQ(FIni.IniByName(QStringLiteral("filename")), QStringLiteral("/elsewhere.fdb"));

  // The program folder's file when no name is given.
  TmodZavIniFile::SetProgramFolder(Path(QStringLiteral("program")));
  QDir().mkpath(Path(QStringLiteral("program")));
  EXPECT_TRUE(CreateDefaultIniFile());
  TmodZavIniFile::SetProgramFolder(QString());
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("program/ktrw.ini"))));
  EXPECT_THROW(CreateDefaultIniFile(Path(QStringLiteral("no/such/folder/ktrw.ini"))), Exception);
}

TEST_F(FirstStartTest, AMissingEmbeddedDatabaseIsCreatedFromTheSchemaOnce) {
  const QString ini = Path(QStringLiteral("ktrw.ini"));
  CreateDefaultIniFile(ini);
  FIni.LoadIni(ini);
  ASSERT_TRUE(CreateDatabaseWhenMissing(FIni));
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("data/calvane.fdb"))));
  EXPECT_FALSE(CreateDatabaseWhenMissing(FIni));

  TZavDatabase database;
  FIni.SetDatabaseProperties(&database);
  database.Connect();
  EXPECT_FALSE(database.GetText(QStringLiteral("select versienummer from dhversie")).isEmpty());
  EXPECT_EQ(database.CountRecord(QStringLiteral("select count(*) from gebied where gebiedid = 1"), ltDebug), 1);
  EXPECT_EQ(TmodZavIniFile::InstellingByName(&database, QStringLiteral("wachtwoord"), -1), QStringLiteral("nee"));
  // With the sample installation, whose steps are found in the models folder.
  EXPECT_EQ(database.CountRecord(QStringLiteral("select count(*) from step"), ltDebug), 9);
  EXPECT_EQ(TmodZavIniFile::InstellingByName(&database, QStringLiteral("kennisbestanden"), 1), ModelFolder());
  database.DisConnect();
}

TEST_F(FirstStartTest, OnlyALocalAbsolutePathIsCreated) {
  const QString absent = Path(QStringLiteral("absent.fdb"));
  const QByteArray texts[] = {
      "ipaddress=localhost\nfilename=" + absent.toUtf8() + "\n",
      "filename=localhost:" + absent.toUtf8() + "\n",
      "filename=data/relative.fdb\n",
      "filename=\n",
  };
  for (const QByteArray& text : texts) {
    QFile file(Path(QStringLiteral("ktrw.ini")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    FIni.LoadIni(file.fileName());
    EXPECT_FALSE(CreateDatabaseWhenMissing(FIni)) << text.constData();
  }
  EXPECT_FALSE(QFile::exists(absent));
}

TEST_F(FirstStartTest, AFailedCreationLeavesNoDatabaseBehind) {
  // A schema that fails half-way.
  QDir().mkpath(Path(QStringLiteral("scripts")));
  QFile schema(Path(QStringLiteral("scripts/schema.sql")));
  ASSERT_TRUE(schema.open(QIODevice::WriteOnly));
  schema.write("CREATE TABLE A (ID INTEGER);\nCREATE TABLE A (ID INTEGER);\n");
  schema.close();
  QFile data(Path(QStringLiteral("scripts/initial-data.sql")));
  ASSERT_TRUE(data.open(QIODevice::WriteOnly));
  data.close();

  const QString ini = Path(QStringLiteral("ktrw.ini"));
  CreateDefaultIniFile(ini);
  FIni.LoadIni(ini);
  const QString database = Path(QStringLiteral("data/calvane.fdb"));
  try {
    CreateDatabaseWhenMissing(FIni, Path(QStringLiteral("scripts")));
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Kan de nieuwe database %1 niet maken: ").arg(database)))
        << e.Message().toStdString();
  }
  EXPECT_FALSE(QFile::exists(database));

  // A sample script that fails fails the creation too.
  for (const char* part : {"schema.sql", "initial-data.sql"}) {
    QFile::remove(Path(QStringLiteral("scripts/") + QString::fromLatin1(part)));
    ASSERT_TRUE(QFile::copy(QDir(DatabaseScriptFolder()).filePath(QString::fromLatin1(part)),
                            Path(QStringLiteral("scripts/") + QString::fromLatin1(part))));
  }
  QDir().mkpath(Path(QStringLiteral("scripts/sample")));
  QFile sample(Path(QStringLiteral("scripts/sample/10-fout.sql")));
  ASSERT_TRUE(sample.open(QIODevice::WriteOnly));
  sample.write("INSERT INTO STEP (STEPID, CODE) VALUES (1, 'a');\nINSERT INTO STEP (STEPID, CODE) VALUES (1, 'b');\n");
  sample.close();
  try {
    CreateDatabaseWhenMissing(FIni, Path(QStringLiteral("scripts")));
    ADD_FAILURE() << "no error";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Kan de nieuwe database %1 niet maken: ").arg(database)))
        << e.Message().toStdString();
  }
  EXPECT_FALSE(QFile::exists(database));

  // Missing scripts: nothing is created at all.
  EXPECT_THROW(CreateDatabaseWhenMissing(FIni, Path(QStringLiteral("nothing"))), Exception);
  EXPECT_FALSE(QFile::exists(database));
}

TEST_F(FirstStartTest, TheSwitchMakesANewDatabaseWithoutTheSample) {
  qputenv("CALVANE_NO_SAMPLE", "1");
  const QString ini = Path(QStringLiteral("ktrw.ini"));
  CreateDefaultIniFile(ini);
  FIni.LoadIni(ini);
  const bool created = CreateDatabaseWhenMissing(FIni);
  qunsetenv("CALVANE_NO_SAMPLE");
  ASSERT_TRUE(created);
  TZavDatabase database;
  FIni.SetDatabaseProperties(&database);
  database.Connect();
  EXPECT_EQ(database.CountRecord(QStringLiteral("select count(*) from step"), ltDebug), 0);
  EXPECT_EQ(database.CountRecord(QStringLiteral("select count(*) from gebruiker"), ltDebug), 1);
  database.DisConnect();
}

TEST(FirstStartScriptsTest, TheBuildFindsTheSchema) {
  EXPECT_TRUE(QFile::exists(QDir(DatabaseScriptFolder()).filePath(QStringLiteral("schema.sql"))));
  EXPECT_TRUE(QFile::exists(QDir(DatabaseScriptFolder()).filePath(QStringLiteral("initial-data.sql"))));
}

}  // namespace
