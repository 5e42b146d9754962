// The ini file beside the program: reading, enciphered passwords, writing
// back, and the connection properties it gives a database object.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "DbFixture.h"
#include "TestSupport.h"
#include "dmZAVIniFile.h"
#include "qvlib.h"
#include "uExceptions.h"

namespace {

// Every test gets a new fixture, so it starts with its own empty temporary folder and an FIni that
// has loaded nothing. A test usually writes an ini file as raw bytes, loads it by the returned
// path and asks for values by name; the save tests then read the file back as bytes, so line
// breaks and encoding are compared as well as text.
class IniFileTest : public ::testing::Test {
 protected:
  // Opening with WriteOnly truncates, so a second call with the same name replaces the earlier
  // file. No Text flag is set, which keeps CR LF as given. The QFile closes on return, so the
  // bytes are on disk before LoadIni opens the path.
  QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("ktrw.ini")) {
    const QString path = FDir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  QByteArray Read(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  // Uses the reader's own key, so the tests stay valid if the key changes. The Latin-1 conversion
  // limits the values to characters of that set.
  QByteArray Enciphered(const QString& value) {
    return TCaesarCipher::EncodeString(TmodZavIniFile::CipherKey, value).toLatin1();
  }

  QTemporaryDir FDir;
  TmodZavIniFile FIni;
};

// With a = 0, X is 23 and 23 + 19 = 42, which wraps past 26 to 16, the letter Q. For digits 0
// becomes 9 and 1 wraps to 0. Signs, spaces and accented letters pass unchanged.
TEST(CaesarCipherTest, TurnsLettersAndDigitsAndKeepsTheRest) {
  // JXK: 10 + 24 + 11 = 45, so letters turn by 19 and digits by 9.
  EXPECT_EQ(TCaesarCipher::EncodeString(QStringLiteral("JXK"), QStringLiteral("abc XYZ 01-=é")),
            QStringLiteral("tuv QRS 90-=é"));
  // Mixes capitals, small letters, digits and signs, so the way back is checked for each kind of
  // character.
  const QString password = QStringLiteral("Geheim!2024=ok");
  EXPECT_EQ(TCaesarCipher::DecodeString(QStringLiteral("JXK"), TCaesarCipher::EncodeString(QStringLiteral("JXK"), password)),
            password);
}

TEST_F(IniFileTest, NamesAreFoundWithoutRegardToCaseAndTheFirstLineCounts) {
  // The last line has no line break and must still be read.
  FIni.LoadIni(Write("FileName=/data/one.fdb\nfilename=/data/two.fdb\nnoequals\nempty=\ncharset=WIN1252"));
  struct {
    const char* Key;
    const char* Expected;
  } cases[] = {
      {"filename", "/data/one.fdb"}, {"FILENAME", "/data/one.fdb"}, {"charset", "WIN1252"},
      {"empty", ""},                 {"missing", ""},               {"noequals", ""},
  };
  // An absent name, a name with no value and a line without an equals sign all give an empty
  // string, so a caller cannot tell them apart by the value.
  for (const auto& c : cases) EXPECT_EQ(FIni.IniByName(QString::fromLatin1(c.Key)), QString::fromLatin1(c.Expected)) << c.Key;

  // Adding a name that the file already holds does not override it: the lookup still answers with
  // the first value. Only a new name, such as editor, becomes visible.
  FIni.AddIni(QStringLiteral("filename"), QStringLiteral("/data/three.fdb"));
  FIni.AddIni(QStringLiteral("editor"), QStringLiteral("gedit"));
  EXPECT_EQ(FIni.IniByName(QStringLiteral("filename")), QStringLiteral("/data/one.fdb"));
  EXPECT_EQ(FIni.IniByName(QStringLiteral("editor")), QStringLiteral("gedit"));
}

TEST_F(IniFileTest, AMissingFileGivesAnEmptyList) {
  // Fills the list first, so that the empty list below proves that a load discards the values of
  // the previous one.
  FIni.LoadIni(Write("filename=/data/one.fdb\n"));
  FIni.LoadIni(FDir.filePath(QStringLiteral("absent.ini")));
  EXPECT_TRUE(FIni.IniList().isEmpty());
  EXPECT_EQ(FIni.IniByName(QStringLiteral("filename")), QString());
  // The name of the absent file is kept even though nothing was read from it.
  EXPECT_EQ(FIni.IniFileName(), FDir.filePath(QStringLiteral("absent.ini")));
}

TEST_F(IniFileTest, AnEmptyNameReadsKtrwIniInTheProgramFolder) {
  Write("gemeentenaam=Ons Dorp\n");
  TmodZavIniFile::SetProgramFolder(FDir.path());
  FIni.LoadIni();
  // The program folder is static and would outlast this test, so it is reset before the checks.
  // The full file name must therefore have been settled during LoadIni.
  TmodZavIniFile::SetProgramFolder(QString());
  EXPECT_EQ(FIni.IniFileName(), FDir.filePath(QStringLiteral("ktrw.ini")));
  EXPECT_EQ(FIni.IniByName(QStringLiteral("gemeentenaam")), QStringLiteral("Ons Dorp"));
}

// The value of encryptedpw is trimmed but compared with regard to case: " ja  " switches
// deciphering on, "Ja" does not. Both password entries follow the same switch.
TEST_F(IniFileTest, PasswordsAreDecipheredOnlyWhenEncryptedpwIsJa) {
  struct {
    const char* Encryptedpw;
    bool Deciphered;
  } cases[] = {{"ja", true}, {" ja  ", true}, {"Ja", false}, {"nee", false}, {"", false}};
  for (const auto& c : cases) {
    const QByteArray text = "encryptedpw=" + QByteArray(c.Encryptedpw) + "\npassword=" + Enciphered(QStringLiteral("masterkey")) +
                            "\nbeh_password=" + Enciphered(QStringLiteral("beheer12")) + "\n";
    FIni.LoadIni(Write(text));
    // For the cases that are not deciphered this only requires that the value differs from the
    // plain password.
    EXPECT_EQ(FIni.IniByName(QStringLiteral("password")) == QStringLiteral("masterkey"), c.Deciphered) << c.Encryptedpw;
    EXPECT_EQ(FIni.IniByName(QStringLiteral("beh_password")) == QStringLiteral("beheer12"), c.Deciphered) << c.Encryptedpw;
  }
}

// The literal is split after \xFA because the d that follows is a hexadecimal digit and would
// otherwise be drawn into the escape.
TEST_F(IniFileTest, SavingKeepsTheEncipheredLinesByteForByte) {
  // CR LF line breaks and a Windows-1252 "ú", as a file prepared on the old
  // platform would have them.
  const QByteArray original = "ipaddress=\r\nfilename=/srv/zav.fdb\r\nencryptedpw=ja\r\npassword=" +
                              Enciphered(QStringLiteral("Sesam123")) + "\r\nbeh_password=" +
                              Enciphered(QStringLiteral("beheer")) + "\r\ngemeentenaam=S\xFA" "dwest\r\n";
  const QString path = Write(original);
  FIni.LoadIni(path);
  EXPECT_EQ(FIni.IniByName(QStringLiteral("password")), QStringLiteral("Sesam123"));
  EXPECT_EQ(FIni.IniByName(QStringLiteral("gemeentenaam")), QStringLiteral("Súdwest"));

  FIni.SaveIniFile();
  // Passwords are held deciphered in memory, so the save has to encipher them again to reach the
  // same bytes. The empty ipaddress line and the CR LF breaks must survive too.
  EXPECT_EQ(Read(path), original);
  // The list still holds the deciphered passwords after the save.
  EXPECT_EQ(FIni.IniByName(QStringLiteral("password")), QStringLiteral("Sesam123"));
  EXPECT_EQ(FIni.IniByName(QStringLiteral("beh_password")), QStringLiteral("beheer"));

  // An added line is written too; UTF-8 files stay UTF-8.
  const QByteArray utf8 = "gemeentenaam=S\xC3\xBA" "dwest\npassword=plain\n";
  const QString path2 = Write(utf8, QStringLiteral("second.ini"));
  FIni.LoadIni(path2);
  FIni.AddIni(QStringLiteral("editor"), QStringLiteral("kate"));
  FIni.SaveIniFile();
  // Without encryptedpw=ja the password is written as it stands, and the added line goes to the
  // end with the LF break of the other lines.
  EXPECT_EQ(Read(path2), utf8 + "editor=kate\n");
}

TEST_F(IniFileTest, ASaveThatFailsPartWayLeavesTheOldFileWhole) {
  // Larger than the limit below, so every write of it fails part way.
  QByteArray original = "filename=/srv/zav.fdb\r\n";
  // Each line takes 2 + 78 + 2 = 82 bytes, so with the 23 bytes of the first line the file holds
  // 8223 bytes, about twice the limit of 4096.
  for (int i = 0; i < 100; ++i) original += "; " + QByteArray(78, 'x') + "\r\n";
  const QString path = Write(original);
  FIni.LoadIni(path);
  FIni.AddIni(QStringLiteral("editor"), QStringLiteral("kate"));
  // Listed before the save, so a leftover file with a new name would show up as a difference.
  const QStringList files = QDir(FDir.path()).entryList(QDir::Files);
  {
    // The limit object lives only inside this block and is gone before the checks read the file.
    const testsupport::TFileSizeLimit limit(4096);
    EXPECT_THROW(FIni.SaveIniFile(), Exception);
  }
  EXPECT_EQ(Read(path), original);
  EXPECT_EQ(QDir(FDir.path()).entryList(QDir::Files), files) << "no temporary file is left behind";
}

// A filled ipaddress is put before the path with a colon, while an empty or absent one leaves the
// path alone. For useunicode only the exact "ja" counts, so "Ja" gives false.
TEST_F(IniFileTest, DatabasePropertiesComeFromTheIniValues) {
  struct {
    QByteArray Text;
    const char* DatabaseString;
    bool UseUnicode;
  } cases[] = {
      {"ipaddress=dbserver\nfilename=/srv/zav.fdb\nuseunicode=ja\n", "dbserver:/srv/zav.fdb", true},
      {"ipaddress=\nfilename=/srv/zav.fdb\nuseunicode=Ja\n", "/srv/zav.fdb", false},
      {"filename=/srv/zav.fdb\n", "/srv/zav.fdb", false},
  };
  for (const auto& c : cases) {
    FIni.LoadIni(Write(c.Text + "username=zav\nencryptedpw=ja\npassword=" + Enciphered(QStringLiteral("geheim")) +
                       "\ncharset=UTF8\n"));
    TZavDatabase database;
    FIni.SetDatabaseProperties(&database);
    EXPECT_EQ(database.DatabaseString(), QString::fromLatin1(c.DatabaseString));
    EXPECT_EQ(database.UseUnicode(), c.UseUnicode);
    EXPECT_EQ(database.UserName(), QStringLiteral("zav"));
    EXPECT_EQ(database.Password(), QStringLiteral("geheim"));
    EXPECT_EQ(database.CharSet(), QStringLiteral("UTF8"));
    EXPECT_EQ(database.DatabaseName(), QStringLiteral("zavDatabase"));
    // Setting the properties opens no connection; that remains a separate step.
    EXPECT_FALSE(database.Connected());
  }
}

TEST_F(IniFileTest, CreateDbConnectsASecondDatabaseObjectOrReturnsItUnconnected) {
  testsupport::TDbFixture fixture(testsupport::NewDatabaseScript());
  // No ipaddress is given, so the database string is the bare path of the fixture's file.
  FIni.LoadIni(Write("filename=" + fixture.FilePath().toUtf8() + "\n"));
  std::unique_ptr<TZavDatabase> second = FIni.CreateDb(QStringLiteral("secondDatabase"));
  // Fatal on failure, because the query below needs a connection.
  ASSERT_TRUE(second->Connected());
  EXPECT_EQ(second->DatabaseName(), QStringLiteral("secondDatabase"));
  EXPECT_EQ(second->GetInteger(QStringLiteral("select count(*) from gebied"), -1), 1);
  second->DisConnect();

  FIni.LoadIni(Write("filename=" + FDir.filePath(QStringLiteral("absent.fdb")).toUtf8() + "\n"));
  // A failed connection still returns an object and raises nothing, so callers must check
  // Connected() before using it. The empty name falls back to zavDatabase.
  std::unique_ptr<TZavDatabase> failed = FIni.CreateDb(QString());
  EXPECT_FALSE(failed->Connected());
  EXPECT_EQ(failed->DatabaseName(), QStringLiteral("zavDatabase"));
}

}  // namespace
