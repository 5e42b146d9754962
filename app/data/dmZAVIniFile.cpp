/*
 * Reads configuration from three places: an ini file held as a list of "name=value" lines, area
 * settings queried from the database, and a per-user string in which each position is one setting.
 * The ini side is stateful: LoadIni fills the list and remembers the encoding, the line break and
 * the passwords as stored, and SaveIniFile uses these to write the file back.
 * SetDatabaseProperties passes the list's values to a database object, so LoadIni has to come
 * before any connection. Area and user reads are static, query on each call and fall back on
 * ZavDatabase when given no database. Single and multiple area reads share ReadSettings, which
 * makes program folder paths absolute.
 */
#include "dmZAVIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>
#include <atomic>
#include <optional>

#include "QvIntlist.h"
#include "dmData.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "uLog.h"
#include "uSchrijfPoort.h"
#include "uZavAssert.h"
#include "uTextFiles.h"

TmodZavIniFile* modZavIniFile = nullptr;

// HasUserSetting reads this string by position and takes only "1" as on, so the order of the
// characters is part of the stored format.
const QString TmodZavIniFile::DefaultUserInstelling =
    QStringLiteral("636307FN0OI0591201000951051020900902000010000000000000");
// Passwords already enciphered in ini files depend on this key: with another shift LoadIni would
// decipher them to a different text.
const QString TmodZavIniFile::CipherKey = QStringLiteral("JXK");
const QString TmodZavIniFile::IniName = QStringLiteral("ktrw.ini");

// --- cipher ---------------------------------------------------------------------

namespace {

// Adds up the letter positions without regard to case and skips everything outside A to Z. The key
// "AZ" gives 1 + 26 = 27, so a shift of 1; a key without letters gives 0, which leaves the text
// unchanged.
int CipherShift(const QString& Key) {
  int sum = 0;
  for (QChar c : Key) {
    const char16_t u = c.toUpper().unicode();
    if (u >= u'A' && u <= u'Z') sum += u - u'A' + 1;
  }
  return sum % 26;
}

// Takes shifts from -25 to 25, the range CipherShift and its negative give. C++ keeps the sign in
// a remainder, hence the added 26 and 10 that hold the sums at zero or above. With shift 23 the
// digit 5 becomes (5 + 3 + 10) % 10 = 8, and with -23 the 8 becomes (8 - 3 + 10) % 10 = 5 again.
QString Rotate(const QString& Value, int Shift) {
  QString result = Value;
  for (QChar& c : result) {
    const char16_t u = c.unicode();
    if (u >= u'A' && u <= u'Z')
      c = QChar(char16_t(u'A' + ((u - u'A') + Shift + 26) % 26));
    else if (u >= u'a' && u <= u'z')
      c = QChar(char16_t(u'a' + ((u - u'a') + Shift + 26) % 26));
    else if (u >= u'0' && u <= u'9')
      c = QChar(char16_t(u'0' + ((u - u'0') + Shift % 10 + 10) % 10));
  }
  return result;
}

}  // namespace

QString TCaesarCipher::EncodeString(const QString& Key, const QString& Value) {
  return Rotate(Value, CipherShift(Key));
}

QString TCaesarCipher::DecodeString(const QString& Key, const QString& Value) {
  return Rotate(Value, -CipherShift(Key));
}

// --- the module -------------------------------------------------------------------

namespace {

// The override lives inside the function, so it is constructed at its first use, whichever static
// code asks for it first. It is returned by reference because SetProgramFolder assigns through it.
QString& ProgramFolderOverride() {
  static QString folder;
  return folder;
}

// The index of the first line whose name (the text before its first "=")
// equals Name without regard to case; -1 when none.
int IndexOfName(const QStringList& List, const QString& Name) {
  for (int i = 0; i < List.size(); ++i) {
    const QString& line = List.at(i);
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // A line without "=" has no name and can't be found, but it stays in the list and is written
    // back by SaveIniFile.
    if (eq < 0) continue;
    if (QStringView(line).left(eq).compare(Name, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

// Cuts at the first "=" only, so a value may hold further ones: "filename=a=b" gives "a=b". An
// absent name and an empty value both come back as empty text.
QString ValueOf(const QStringList& List, const QString& Name) {
  const int i = IndexOfName(List, Name);
  if (i < 0) return QString();
  const QString& line = List.at(i);
  return line.mid(line.indexOf(QLatin1Char('=')) + 1);
}

// Keeps the line's own spelling of the name and replaces only what follows the first "=". Nothing
// is added for an absent name, so SaveIniFile can put passwords in and out without creating lines.
void SetValueOf(QStringList& List, const QString& Name, const QString& Value) {
  const int i = IndexOfName(List, Name);
  if (i < 0) return;
  QString& line = List[i];
  line = line.left(line.indexOf(QLatin1Char('=')) + 1) + Value;
}

}  // namespace

TmodZavIniFile::TmodZavIniFile() : FUserSetting(std::make_unique<TUserSetting>()) {}

TmodZavIniFile::~TmodZavIniFile() = default;

QString TmodZavIniFile::ProgramFolder() {
  const QString& folder = ProgramFolderOverride();
  if (!folder.isEmpty()) return folder;
  return QCoreApplication::applicationDirPath();
}

void TmodZavIniFile::SetProgramFolder(const QString& Folder) { ProgramFolderOverride() = Folder; }

QString TmodZavIniFile::DefaultIniFileName() { return WithTrailingBackslash(ProgramFolder()) + IniName; }

QString TmodZavIniFile::PathForProgramFolder(const QString& Path) {
  if (Path.isEmpty() || QDir::isRelativePath(Path)) return Path;
  // Both paths are cleaned first, so that doubled separators or "." parts don't hide that one lies
  // below the other. With program folder /opt/app, /opt/app/docs becomes "docs", while /opt/apple
  // becomes "../apple" and is therefore returned as given.
  const QString relative = QDir(QDir::cleanPath(ProgramFolder())).relativeFilePath(QDir::cleanPath(Path));
  // The program folder itself (".") and everything outside it keep their full path. The absolute
  // test covers a path on another drive, for which Qt has no relative form. Testing for "../" with
  // its slash lets a subfolder whose name merely starts with two dots still count as inside.
  if (relative.isEmpty() || relative == QLatin1String(".") || relative == QLatin1String("..") ||
      relative.startsWith(QLatin1String("../")) || QDir::isAbsolutePath(relative))
    return Path;
  return relative;
}

QString TmodZavIniFile::ProgramFolderPath(const QString& Path) {
  if (Path.isEmpty() || QDir::isAbsolutePath(Path)) return Path;
  return QDir::cleanPath(QDir(ProgramFolder()).filePath(Path));
}

bool TmodZavIniFile::IsProgramFolderSetting(const QString& Naam) {
  for (const char* naam : {"kennisbestanden", "apvbestanden", "bronbestanden", "doelbestanden"})
    if (Naam.compare(QLatin1String(naam), Qt::CaseInsensitive) == 0) return true;
  return false;
}

// Resets the list, encoding and line break before it touches the file, and fills the list only as
// the last step. After a missing file or a read failure the list is therefore empty, not a mix of
// old and new lines.
void TmodZavIniFile::LoadIni(const QString& AFileName) {
  FInilist.clear();
  FEncoding = TIniEncoding::Utf8;
  FLineBreak = QStringLiteral("\n");
  FIniFileName = AFileName.isEmpty() ? DefaultIniFileName() : AFileName;
  QFile file(FIniFileName);
  if (!file.exists()) return;
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(Fmt("Kan bestand %s niet lezen: %s", FIniFileName, file.errorString()));
  QByteArray bytes = file.readAll();

  // Read as UTF-8 when the bytes are UTF-8, else in the original's ANSI code
  // page, and remember which, so the file is written back the same way.
  QString text;
  if (bytes.startsWith("\xEF\xBB\xBF")) {
    FEncoding = TIniEncoding::Utf8Bom;
    text = QString::fromUtf8(bytes.mid(3));
  } else {
    // Stateless makes an incomplete sequence at the end of the bytes count as an error instead of
    // being held for a next call. Assigning to a QString runs the conversion, so hasError has its
    // answer only after that. Plain ASCII is valid UTF-8 and stays in that branch.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    text = decoder.decode(bytes);
    if (decoder.hasError()) {
      FEncoding = TIniEncoding::Ansi;
      text = DecodeWin1252(bytes);
    } else {
      FEncoding = TIniEncoding::Utf8;
    }
  }
  // The first break found decides for the whole file; a file without any keeps "\n". A "\r" counts
  // as "\r\n" only when the "\n" follows directly.
  for (qsizetype i = 0; i < text.size(); ++i) {
    if (text.at(i) == QLatin1Char('\n')) {
      FLineBreak = QStringLiteral("\n");
      break;
    }
    if (text.at(i) == QLatin1Char('\r')) {
      FLineBreak = text.mid(i, 2) == QLatin1String("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\r");
      break;
    }
  }

  QStringList list = LinesOfText(text);
  // The stored passwords are taken before the deciphering below, because SaveIniFile and
  // StoredIniByName need them exactly as the file has them.
  FOriPassword = ValueOf(list, QStringLiteral("password"));
  FOriBehPassword = ValueOf(list, QStringLiteral("beh_password"));
  // The comparison is exact after trimming: "JA" leaves the passwords as they were read.
  if (ValueOf(list, QStringLiteral("encryptedpw")).trimmed() == QLatin1String("ja")) {
    SetValueOf(list, QStringLiteral("password"), TCaesarCipher::DecodeString(CipherKey, FOriPassword));
    SetValueOf(list, QStringLiteral("beh_password"), TCaesarCipher::DecodeString(CipherKey, FOriBehPassword));
  }
  FInilist = list;
}

// Puts the stored passwords in the list just long enough to build the text, then restores the
// deciphered ones. The restoring comes before any file work, so a failed write still leaves a list
// that SetDatabaseProperties can use.
void TmodZavIniFile::SaveIniFile() {
  const QString password = IniByName(QStringLiteral("password"));
  const QString behPassword = IniByName(QStringLiteral("beh_password"));
  SetListValue(QStringLiteral("password"), FOriPassword);
  SetListValue(QStringLiteral("beh_password"), FOriBehPassword);
  QString text;
  // Each line gets a break after it, the last one included.
  for (const QString& line : std::as_const(FInilist)) text += line + FLineBreak;
  SetListValue(QStringLiteral("password"), password);
  SetListValue(QStringLiteral("beh_password"), behPassword);

  QByteArray bytes;
  switch (FEncoding) {
    case TIniEncoding::Utf8Bom:
      bytes = QByteArray("\xEF\xBB\xBF") + text.toUtf8();
      break;
    case TIniEncoding::Utf8:
      bytes = text.toUtf8();
      break;
    case TIniEncoding::Ansi:
      bytes = EncodeWin1252(text);
      break;
  }
  // QSaveFile writes to a temporary file and replaces the old one only in commit. When an earlier
  // step of the chain fails, commit isn't reached and the existing ini file stays as it was.
  QSaveFile file(FIniFileName);
  // The flush is checked here: commit() would put a temporary file whose
  // buffered bytes failed to reach the disk in place of the old one.
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit())
    throw Exception(Fmt("Kan bestand %s niet schrijven: %s", FIniFileName, file.errorString()));
}

void TmodZavIniFile::AddIni(const QString& AName, const QString& AValue) {
  FInilist.append(Fmt("%s=%s", AName, AValue));
}

QString TmodZavIniFile::IniByName(const QString& Instelling) const { return ValueOf(FInilist, Instelling); }

// The two passwords come from the copies LoadIni made, not from the list, which may hold them
// deciphered.
QString TmodZavIniFile::StoredIniByName(const QString& Instelling) const {
  if (Instelling.compare(QLatin1String("password"), Qt::CaseInsensitive) == 0) return FOriPassword;
  if (Instelling.compare(QLatin1String("beh_password"), Qt::CaseInsensitive) == 0) return FOriBehPassword;
  return IniByName(Instelling);
}

void TmodZavIniFile::SetListValue(const QString& Name, const QString& Value) { SetValueOf(FInilist, Name, Value); }

// An address "server" with filename "zav" gives "server:zav". Without an address, a colon in the
// filename marks it as already complete, and anything else goes through ProgramFolderPath.
// LocalDatabaseFile uses the same two tests, so a change here has to be made there too.
QString TmodZavIniFile::DatabaseString() const {
  const QString address = IniByName(QStringLiteral("ipaddress"));
  const QString fileName = IniByName(QStringLiteral("filename"));
  if (!address.isEmpty()) return address + QLatin1Char(':') + fileName;
  return fileName.contains(QLatin1Char(':')) ? fileName : ProgramFolderPath(fileName);
}

QString TmodZavIniFile::LocalDatabaseFile() const {
  const QString fileName = IniByName(QStringLiteral("filename"));
  if (!IniByName(QStringLiteral("ipaddress")).isEmpty() || fileName.contains(QLatin1Char(':'))) return QString();
  return ProgramFolderPath(fileName);
}

// Takes the password from the list, thus in its deciphered form. It also sets the object's name to
// "zavDatabase", whichever object is passed, so a caller who wants another name must set it
// afterwards, as CreateDb does.
void TmodZavIniFile::SetDatabaseProperties(TFbBaseDatabase* ADatabase, TLog* ALog) const {
  TLog* log = ALog ? ALog : GlobalLog.Get();
  if (!ADatabase) {
    ADatabase = ZavDatabase.Get();
    log->AddLog(ltDebug, QStringLiteral("TmodZavIniFile.SetDatabaseProperties: defaulting to zavDatabase"));
  }
  log->AddLog(ltDebug, QStringLiteral("ADatabase.DatabaseType: not Oracle"));
  ADatabase->SetDatabaseString(DatabaseString());
  ADatabase->SetUserName(IniByName(QStringLiteral("username")));
  ADatabase->SetPassword(IniByName(QStringLiteral("password")));
  ADatabase->SetCharSet(IniByName(QStringLiteral("charset")));
  ADatabase->SetUseUnicode(IniByName(QStringLiteral("useunicode")) == QLatin1String("ja"));
  ADatabase->SetDatabaseName(QStringLiteral("zavDatabase"));
}

// The name is set after SetDatabaseProperties, which would otherwise overwrite it, and the log is
// attached before connecting. A failed connection doesn't raise: the caller gets an object either
// way and has to find out for itself whether it is connected.
std::unique_ptr<TZavDatabase> TmodZavIniFile::CreateDb(const QString& DbName, TLog* ALog) const {
  auto database = std::make_unique<TZavDatabase>();
  SetDatabaseProperties(database.get(), ALog);
  if (!DbName.isEmpty()) database->SetDatabaseName(DbName);
  if (ALog) database->SetLogTo(ALog);
  try {
    database->Connect();
  } catch (const std::exception& e) {
    (ALog ? ALog : GlobalLog.Get())->AddLog(ltError, ExceptionMessage(e));
  }
  return database;
}

// --- settings per area ----------------------------------------------------------------

namespace {

TFbBaseDatabase& DatabaseOrDefault(TFbBaseDatabase* ADatabase) { return ADatabase ? *ADatabase : *ZavDatabase; }

// A password of a coupling ("imap-wachtwoord", "edocs_wachtwoord",
// "corsa_password"): its
// value never reaches the log.
bool IsSecretSetting(const QString& Naam) {
  // Masking goes by the ending of the name alone. A new setting that holds a password needs one of
  // these endings, or InstellingByName and InstellingenLogLines will log its value.
  return Naam.endsWith(QLatin1String("-wachtwoord"), Qt::CaseInsensitive) ||
         Naam.endsWith(QLatin1String("_wachtwoord"), Qt::CaseInsensitive) ||
         Naam.endsWith(QLatin1String("_password"), Qt::CaseInsensitive);
}

}  // namespace

namespace {

// The values of the settings with these lower-case names in the area, by
// lower-case name; a name the area has no row for is absent. The names are
// found through the index on LOWER(NAAM) and each one's row of the area
// through the area's index: the "+ 0" keeps the optimiser from walking every
// row of the area instead and lower-casing the name of each. Where two rows
// answer one name (settings whose names differ only in case), the first the
// database gives counts: the one stored first. Every read of a setting
// through this module passes here: the folders of the program folder are
// made absolute here.
QHash<QString, QString> ReadSettings(TFbBaseDatabase& Database, const QStringList& LowerNames, int Gebied) {
  // Expects at least one name, already in lower case, since the SQL compares them with LOWER(NAAM)
  // and an empty list would leave "IN ()", which is no valid SQL. InstellingenByName returns early
  // for that reason.
  QStringList literals;
  for (const QString& naam : LowerNames) literals << QLatin1Char('\'') + SqlEscape(naam) + QLatin1Char('\'');
  TDataSetPtr q = Database.OpenQuery(Fmt(
      QStringLiteral("SELECT LOWER(I.NAAM) AS NAAM, G.WAARDE FROM INSTELLING I JOIN GEBIEDINST G ON "
                     "G.INSTELLINGNR = I.INSTELLINGID + 0 AND G.GEBIEDNR = %d WHERE LOWER(I.NAAM) IN (%s)"),
      Gebied, literals.join(QStringLiteral(", "))));
  QHash<QString, QString> values;
  for (; !q->Eof(); q->Next()) {
    // With one name asked for every row is of that name, whatever the
    // database's LOWER made of a letter beyond ASCII.
    const QString naam = LowerNames.size() == 1 ? LowerNames.first() : FieldText(*q, QStringLiteral("NAAM"));
    // Keeps the first row of a name; a plain insert would let a later duplicate replace it.
    if (values.contains(naam)) continue;
    const QString waarde = FieldText(*q, QStringLiteral("WAARDE"));
    values.insert(naam,
                  TmodZavIniFile::IsProgramFolderSetting(naam) ? TmodZavIniFile::ProgramFolderPath(waarde) : waarde);
  }
  return values;
}

// The value of one setting in each area that has a row of it, by area, as
// ReadSettings reads it in that area: in one round trip where an area at a
// time took one for each.
QHash<int, QString> ReadSettingEverywhere(TFbBaseDatabase& Database, const QString& LowerName) {
  // The EXISTS leaves out values whose area no longer has a row in GEBIED, so a leftover "ja"
  // can't make InstellingIsErgensJa true.
  TDataSetPtr q = Database.OpenQuery(
      Fmt(QStringLiteral("SELECT G.GEBIEDNR, G.WAARDE FROM INSTELLING I JOIN GEBIEDINST G ON "
                         "G.INSTELLINGNR = I.INSTELLINGID + 0 WHERE LOWER(I.NAAM) = '%s' AND "
                         "EXISTS (SELECT 1 FROM GEBIED A WHERE A.GEBIEDID = G.GEBIEDNR)"),
          SqlEscape(LowerName)));
  QHash<int, QString> values;
  for (; !q->Eof(); q->Next()) {
    const int gebied = FieldIntDef(*q, QStringLiteral("GEBIEDNR"), 0);
    // The first row of an area counts, the same rule for duplicates as in ReadSettings.
    if (values.contains(gebied)) continue;
    const QString waarde = FieldText(*q, QStringLiteral("WAARDE"));
    values.insert(gebied, TmodZavIniFile::IsProgramFolderSetting(LowerName) ? TmodZavIniFile::ProgramFolderPath(waarde)
                                                                            : waarde);
  }
  return values;
}

}  // namespace

// The name is put in lower case both for the query and for the lookup in the answer, and area -1
// is read as area 1. The log shows asterisks for a filled password setting; an empty one is logged
// as empty, which still tells that no value was found.
QString TmodZavIniFile::InstellingByName(TFbBaseDatabase* ADatabase, const QString& Instelling, int GebiedID) {
  TFbBaseDatabase& database = DatabaseOrDefault(ADatabase);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("TmodZavIniFile.InstellingByName(%s, %s, %d)"),
                       {database.DatabaseName(), Instelling, GebiedID});
  const QString naam = Instelling.toLower();
  const QString result = ReadSettings(database, {naam}, GebiedID == -1 ? 1 : GebiedID).value(naam);
  GlobalLog->AddLog(ltDebug, QStringLiteral("Found: ") +
                                (IsSecretSetting(Instelling) && !result.isEmpty() ? QStringLiteral("********") : result));
  return result;
}

QString TmodZavIniFile::InstellingByName(const QString& Instelling, int GebiedID) {
  return InstellingByName(nullptr, Instelling, GebiedID);
}

// Answers under the names as the caller spelled them, while ReadSettings answers in lower case;
// the last loop joins the two. Asking for both "Naam" and "naam" gives two entries with the same
// value. Each name is entered as empty beforehand, so one without a row is still present in the
// result.
QHash<QString, QString> TmodZavIniFile::InstellingenByName(const QStringList& Instellingen, int GebiedID) {
  QHash<QString, QString> result;
  QStringList names;
  for (const QString& naam : Instellingen) {
    result.insert(naam, QString());
    names << naam.toLower();
  }
  if (names.isEmpty()) return result;
  GlobalLog->AddLog(ltDebug, QStringLiteral("TmodZavIniFile.InstellingenByName(%1, %2)").arg(Instellingen.join(QStringLiteral(", "))).arg(GebiedID));
  const QHash<QString, QString> found = ReadSettings(*ZavDatabase, names, GebiedID == -1 ? 1 : GebiedID);
  for (auto it = result.begin(); it != result.end(); ++it) it.value() = found.value(it.key().toLower());
  return result;
}

namespace {
// Atomic, so that it can be raised and read from different threads without a lock. Only a
// difference from a number remembered earlier has meaning, not the number itself.
std::atomic<int> gInstellingenGeneratie{0};
}  // namespace

int TmodZavIniFile::InstellingenGeneratie() { return gInstellingenGeneratie.load(); }

void TmodZavIniFile::InstellingenGewijzigd() { ++gInstellingenGeneratie; }

bool TmodZavIniFile::InstellingIsJa(TFbBaseDatabase* ADatabase, const QString& Instelling, int GebiedID) {
  // Compares without trimming or folding case, so "Ja" and "ja " both count as not set, and so
  // does a setting without a row.
  return InstellingByName(ADatabase, Instelling, GebiedID) == QLatin1String("ja");
}

bool TmodZavIniFile::InstellingIsJa(const QString& Instelling, int GebiedID) {
  return InstellingIsJa(nullptr, Instelling, GebiedID);
}

// There is no default to fall back on: a value that isn't an integer raises, with the name, area
// and value in the text.
int TmodZavIniFile::IntInstellingByName(TFbBaseDatabase* ADatabase, const QString& Instelling, int GebiedID) {
  const QString value = InstellingByName(ADatabase, Instelling, GebiedID);
  // "-" alone and numbers beyond 32 bits pass the text test but are no
  // integer either: they fail with the same text.
  int result = 0;
  if (!IsIntegerText(value) || !TryStrToInt(value, result))
    throw EAssertionFailed(
        Fmt("De waarde van instelling %s, gebied %d is geen integer (%s).", Instelling, GebiedID, value));
  return result;
}

int TmodZavIniFile::IntInstellingByName(const QString& Instelling, int GebiedID) {
  return IntInstellingByName(nullptr, Instelling, GebiedID);
}

// Fetches the values of all areas in one query and searches them in memory; without any row the
// answer is false.
bool TmodZavIniFile::InstellingIsErgensJa(TFbBaseDatabase* ADatabase, const QString& Instelling) {
  const QHash<int, QString> waarden = ReadSettingEverywhere(DatabaseOrDefault(ADatabase), Instelling.toLower());
  return std::any_of(waarden.cbegin(), waarden.cend(), [](const QString& W) { return W == QLatin1String("ja"); });
}

bool TmodZavIniFile::InstellingIsErgensJa(const QString& Instelling) {
  return InstellingIsErgensJa(nullptr, Instelling);
}

void TmodZavIniFile::GetGebieden(TFbBaseDatabase* ADatabase, TIntegerList& AList) {
  DatabaseOrDefault(ADatabase).GetIntegerList(QStringLiteral("select gebiedid from gebied"), AList, false, true, -1);
}

void TmodZavIniFile::GetGebieden(TIntegerList& AList) { GetGebieden(nullptr, AList); }

// Lists the areas first and then the settings, with areas that share a value gathered on one line.
// Setting 7 named "x" with "ja" in areas 1 and 3 gives "7 x (1, 3) = ja".
QStringList TmodZavIniFile::InstellingenLogLines(TFbBaseDatabase* ADatabase) {
  TFbBaseDatabase& database = DatabaseOrDefault(ADatabase);
  QStringList lines;
  {
    TDataSetPtr gebieden = database.OpenQuery(QStringLiteral("select * from gebied order by gebiedid"));
    lines.append(QStringLiteral("*** Gebieden:"));
    for (; !gebieden->Eof(); gebieden->Next())
      lines.append(Fmt("%d: %s", FieldIntDef(*gebieden, QStringLiteral("GEBIEDID"), 0),
                       FieldText(*gebieden, QStringLiteral("BESCHRIJVING"))));
  }
  // The grouping below compares each row only with the one before it, so it relies on this order:
  // by setting, then value, then area. Another order would split one group over several lines.
  TDataSetPtr waarden = database.OpenQuery(
      QStringLiteral("select instellingid, instelling.naam, gebiednr, gebiedinst.waarde from gebiedinst, instelling where ") +
      QStringLiteral("instellingnr = instellingid order by instellingid, gebiedinst.waarde, gebiednr"));
  lines.append(QStringLiteral("*** Instellingen:"));
  // One line per run of rows with the same setting and the same value.
  bool inGroup = false;
  int id = 0;
  QString naam, waarde, gebieden;
  // Writes the group collected so far and does nothing before the first row. It doesn't clear the
  // group itself; the loop starts a new one directly after calling it.
  auto flush = [&] {
    if (!inGroup) return;
    gebieden.chop(2);  // the last ", "
    // A password never reaches the log.
    const bool secret = IsSecretSetting(naam) && !waarde.isEmpty();
    lines.append(Fmt("%d %s %s) = %s", id, naam, gebieden, secret ? QStringLiteral("********") : waarde));
  };
  for (; !waarden->Eof(); waarden->Next()) {
    const int rowId = FieldIntDef(*waarden, QStringLiteral("INSTELLINGID"), 0);
    const QString rowWaarde = FieldText(*waarden, QStringLiteral("WAARDE"));
    if (!inGroup || rowId != id || rowWaarde != waarde) {
      flush();
      inGroup = true;
      id = rowId;
      naam = FieldText(*waarden, QStringLiteral("NAAM"));
      waarde = rowWaarde;
      gebieden = QStringLiteral("(");
    }
    gebieden += Fmt("%d, ", FieldIntDef(*waarden, QStringLiteral("GEBIEDNR"), 0));
  }
  // The loop writes a group only when the next one begins, so the last one is written here.
  // Without any rows this adds nothing.
  flush();
  return lines;
}

void TmodZavIniFile::LogInstellingen(TFbBaseDatabase* ADatabase) {
  GlobalLog->AddLog(ltDebug, InstellingenLogLines(ADatabase));
}

// Keeps the outcome in a field, unlike the other setting reads, so a changed setting takes effect
// only when this is called again. Either setting being "ja" in area 1 is enough, and the second is
// queried only when the first isn't.
void TmodZavIniFile::ResetOntvangtExterneAanvragen(TFbBaseDatabase* ADatabase) {
  FOntvangtExterneAanvragen = InstellingIsJa(ADatabase, QStringLiteral("front_office_koppeling"), 1) ||
                              InstellingIsJa(ADatabase, QStringLiteral("zsdms_service_aan"), 1);
}

// --- settings per user ---------------------------------------------------------------

QString TmodZavIniFile::GetInstellingByUserID(TFbBaseDatabase* ADatabase, int UserID) {
  QString result = DatabaseOrDefault(ADatabase).GetTextFmt(
      QStringLiteral("SELECT INSTELLING FROM GEBRUIKER WHERE GEBRUIKERID=%d"), {UserID});
  // Only an empty text and the 44-character layout are treated specially; a string of any other
  // length is returned as stored. The insertion is at index 42, counted from zero, and 44 + 10
  // gives the 54 characters of the current layout.
  if (result.isEmpty())
    result = DefaultUserInstelling;
  else if (result.size() == 44)
    result.insert(42, QStringLiteral("0000000000"));  // older layout: positions 43 and 44 move to 53 and 54
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("GetInstellingByUserID(UserID: %d): %s"), {UserID, result});
  return result;
}

QString TmodZavIniFile::GetInstellingByUserID(int UserID) { return GetInstellingByUserID(nullptr, UserID); }

void TmodZavIniFile::SetInstellingByUserID(TFbBaseDatabase* ADatabase, int UserID, const QString& Value) {
  TFbBaseDatabase& database = DatabaseOrDefault(ADatabase);
  // His own preferences are the program's to keep; another user's are the
  // users' data. The main window's user switch moves only modData to the
  // user chosen, whose preferences the program keeps from then on.
  std::optional<schrijfpoort::TEigenWerkScope> eigen;
  // The scope object is declared outside this test so that it lasts until the method returns and
  // covers both the update and the commit. For another user's string it is never created.
  if (UserID > 0 && (UserID == schrijfpoort::Gebruiker() || (modData && UserID == modData->Gebruikernummer())))
    eigen.emplace(TEigenWerk::EigenVoorkeuren);
  database.ExecuteSQLStatementFmt(QStringLiteral("UPDATE GEBRUIKER SET INSTELLING='%s' WHERE GEBRUIKERID=%d"),
                                  {SqlEscape(Value), UserID});
  // Commits the transaction and keeps it open, so anything else pending in that transaction is
  // made permanent as well.
  database.CommitRetaining();
}

void TmodZavIniFile::SetInstellingByUserID(int UserID, const QString& Value) {
  SetInstellingByUserID(nullptr, UserID, Value);
}

// Runs a query on each call and tests the string after its conversion to the current layout. For a
// user with 44 stored characters, setting 43 reads an inserted "0", and setting 53 reads what is
// stored at position 43.
bool TmodZavIniFile::HasUserSetting(TFbBaseDatabase* ADatabase, int UserID, int Setting) {
  const QString value = GetInstellingByUserID(ADatabase, UserID);
  // The range is checked before the character is read, so a setting of 0, a negative one or one
  // past the end gives false instead of an access outside the string.
  const bool result = Setting >= 1 && Setting <= value.size() && value.at(Setting - 1) == QLatin1Char('1');
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("HasUserSetting(UserID: %d; Setting: %d): %s"),
                       {UserID, Setting, BooleanToTrueFalse(result)});
  return result;
}

bool TmodZavIniFile::HasUserSetting(int UserID, int Setting) { return HasUserSetting(nullptr, UserID, Setting); }
