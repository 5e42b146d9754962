#pragma once
// The configuration service: the ini file beside the program (the database
// connection and a few workstation values), the settings per area read from
// the database, and the per-user settings string.
//
// Nothing read from the database is cached: every setting read is one query,
// so a value changed by the settings screen is seen by the next read.
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>

#include "uZavDatabase.h"

class TIntegerList;
class TLog;

// The cipher of the stored ini passwords: a Caesar shift under a key of
// letters. The shift is the sum of the key's letters counted A=1 .. Z=26,
// taken modulo 26; letters turn within their own case, digits turn by the
// shift modulo 10, every other character stays as it is. So enciphered text
// is as printable as the password and keeps the ini file plain text.
class TCaesarCipher {
 public:
  static QString EncodeString(const QString& Key, const QString& Value);
  static QString DecodeString(const QString& Key, const QString& Value);
};

// The logged-in user's screen preferences; filled from the per-user string
// after the login and written back at shutdown by the shell.
class TUserSetting {
 public:
  int BedrijfDigDosHeight() const { return FBedrijfDigDosHeight; }
  void SetBedrijfDigDosHeight(int Value) { FBedrijfDigDosHeight = Value; }
  bool BedrijfMaximized() const { return FBedrijfMaximized; }
  void SetBedrijfMaximized(bool Value) { FBedrijfMaximized = Value; }
  bool DrankEnHoreca() const { return FDrankEnHoreca; }
  void SetDrankEnHoreca(bool Value) { FDrankEnHoreca = Value; }
  bool Evenementen() const { return FEvenementen; }
  void SetEvenementen(bool Value) { FEvenementen = Value; }
  int SubPersoonDigDosHeight() const { return FSubPersoonDigDosHeight; }
  void SetSubPersoonDigDosHeight(int Value) { FSubPersoonDigDosHeight = Value; }
  bool SubPersoonMaximized() const { return FSubPersoonMaximized; }
  void SetSubPersoonMaximized(bool Value) { FSubPersoonMaximized = Value; }

 private:
  int FBedrijfDigDosHeight = 0;
  bool FBedrijfMaximized = false;
  bool FDrankEnHoreca = false;
  bool FEvenementen = false;
  int FSubPersoonDigDosHeight = 0;
  bool FSubPersoonMaximized = false;
};

class TmodZavIniFile {
 public:
  // The per-user string of a user who has none (54 characters).
  static const QString DefaultUserInstelling;
  // The key under which ini passwords are enciphered.
  static const QString CipherKey;
  // The ini file's name in the program folder.
  static const QString IniName;

  TmodZavIniFile();
  ~TmodZavIniFile();
  TmodZavIniFile(const TmodZavIniFile&) = delete;
  TmodZavIniFile& operator=(const TmodZavIniFile&) = delete;

  // The folder of the program file, or the folder set by SetProgramFolder
  // (an empty text restores the default).
  static QString ProgramFolder();
  static void SetProgramFolder(const QString& Folder);
  // ProgramFolder()/ktrw.ini.
  static QString DefaultIniFileName();

  // What the program folder holds is stored relative to it, so that the
  // folder can be moved or copied whole and still finds its own files.
  // The path as it is stored: relative to ProgramFolder() when it lies
  // below it; any other path, and an empty text, as given.
  static QString PathForProgramFolder(const QString& Path);
  // A stored path as it is used: a relative one is taken from
  // ProgramFolder(); an absolute one, and an empty text, stay as they are.
  static QString ProgramFolderPath(const QString& Path);
  // The settings a first start fills with folders of the program folder:
  // "kennisbestanden", "apvbestanden", "bronbestanden" and "doelbestanden"
  // (any case). Every read of their values goes through ProgramFolderPath.
  static bool IsProgramFolderSetting(const QString& Naam);

  // --- ini file -------------------------------------------------------------
  // Empties the list and reads the file (an empty name means the program
  // folder's ktrw.ini). With "encryptedpw" = "ja" (after trimming) the list
  // holds "password" and "beh_password" deciphered. A missing file leaves
  // the list empty; a file that cannot be read raises Exception.
  void LoadIni(const QString& AFileName = QString());
  // Writes the list to the file last loaded, with the passwords exactly as
  // they were read, in the file's own encoding and line breaks, through a
  // temporary file. Raises Exception when the file cannot be written.
  void SaveIniFile();
  // Appends "name=value"; an earlier line with the name keeps counting.
  void AddIni(const QString& AName, const QString& AValue);
  // The value of the first line with the name (compared without regard to
  // case); empty when absent.
  QString IniByName(const QString& Instelling) const;
  // The same as the file holds it: "password" and "beh_password" as stored
  // (enciphered when the file says so), never deciphered.
  QString StoredIniByName(const QString& Instelling) const;
  const QString& IniFileName() const { return FIniFileName; }
  const QStringList& IniList() const { return FInilist; }

  // The connection's database: "<ipaddress>:<filename>" with an address;
  // else "filename", a "host:path" text as it stands and a relative path
  // taken from the program folder.
  QString DatabaseString() const;
  // The file of a local database (no "ipaddress", no "host:path" in
  // "filename") as an absolute path; empty for a server's database or none.
  QString LocalDatabaseFile() const;

  // Fills a database object's connection from the ini values; nullptr means
  // ZavDatabase and the global log. Does not connect.
  void SetDatabaseProperties(TFbBaseDatabase* ADatabase = nullptr, TLog* ALog = nullptr) const;
  // A second database object on the same settings, named DbName (when
  // given), logging to ALog (when given), connected. A connection failure is
  // logged as an error and the object is returned unconnected.
  std::unique_ptr<TZavDatabase> CreateDb(const QString& DbName, TLog* ALog = nullptr) const;

  // --- settings per area ------------------------------------------------------
  // Each read without a database object uses ZavDatabase. Area -1 means
  // area 1. Names are compared in lower case. Query failures reach the caller.
  // The folders of IsProgramFolderSetting are read as ProgramFolderPath
  // makes them.

  // The value of the setting in the area; empty when the area has no row.
  static QString InstellingByName(TFbBaseDatabase* ADatabase, const QString& Instelling, int GebiedID);
  static QString InstellingByName(const QString& Instelling, int GebiedID);
  // The values of several settings of the area read at once, by the names
  // as given; a name the area has no row for reads as empty.
  static QHash<QString, QString> InstellingenByName(const QStringList& Instellingen, int GebiedID);
  // Rises with every save of settings in this program, so that a reader
  // that keeps settings knows when to read them again.
  static int InstellingenGeneratie();
  static void InstellingenGewijzigd();
  // True only when the value is exactly "ja".
  static bool InstellingIsJa(TFbBaseDatabase* ADatabase, const QString& Instelling, int GebiedID);
  static bool InstellingIsJa(const QString& Instelling, int GebiedID);
  // The value as an integer. Raises EAssertionFailed "De waarde van
  // instelling <name>, gebied <area> is geen integer (<value>)." otherwise.
  static int IntInstellingByName(TFbBaseDatabase* ADatabase, const QString& Instelling, int GebiedID);
  static int IntInstellingByName(const QString& Instelling, int GebiedID);
  // True when the setting is "ja" in at least one area (stops at the first).
  static bool InstellingIsErgensJa(TFbBaseDatabase* ADatabase, const QString& Instelling);
  static bool InstellingIsErgensJa(const QString& Instelling);
  // Empties the list and fills it with every area id.
  static void GetGebieden(TFbBaseDatabase* ADatabase, TIntegerList& AList);
  static void GetGebieden(TIntegerList& AList);
  // Writes all areas and all setting values to the log (debug level).
  static void LogInstellingen(TFbBaseDatabase* ADatabase = nullptr);
  // The lines LogInstellingen writes.
  static QStringList InstellingenLogLines(TFbBaseDatabase* ADatabase = nullptr);

  // Whether this installation receives external requests; set by
  // ResetOntvangtExterneAanvragen only.
  bool OntvangtExterneAanvragen() const { return FOntvangtExterneAanvragen; }
  void ResetOntvangtExterneAanvragen(TFbBaseDatabase* ADatabase = nullptr);

  // --- settings per user ----------------------------------------------------------
  // The user's settings string: the default for a user without one; a
  // 44-character string of the older layout is returned as 54 characters
  // with "0" at positions 43 to 52 (not written back).
  static QString GetInstellingByUserID(TFbBaseDatabase* ADatabase, int UserID);
  static QString GetInstellingByUserID(int UserID);
  // Stores the user's settings string and commits (retaining).
  static void SetInstellingByUserID(TFbBaseDatabase* ADatabase, int UserID, const QString& Value);
  static void SetInstellingByUserID(int UserID, const QString& Value);
  // True when the character at the 1-based position is "1"; false beyond
  // the end.
  static bool HasUserSetting(TFbBaseDatabase* ADatabase, int UserID, int Setting);
  static bool HasUserSetting(int UserID, int Setting);

  TUserSetting& UserSetting() const { return *FUserSetting; }

 private:
  // Replaces the value of the first line with the name; absent names are
  // left absent and lines are never removed.
  void SetListValue(const QString& Name, const QString& Value);

  QString FIniFileName;
  QStringList FInilist;
  QString FOriPassword;
  QString FOriBehPassword;
  // How the file was written, so that saving changes no other byte.
  enum class TIniEncoding { Utf8, Utf8Bom, Ansi } FEncoding = TIniEncoding::Utf8;
  QString FLineBreak = QStringLiteral("\n");
  bool FOntvangtExterneAanvragen = false;
  std::unique_ptr<TUserSetting> FUserSetting;
};

// The one configuration module; set by the main block, which owns it.
extern TmodZavIniFile* modZavIniFile;
