#include "uOpslagNotitie.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QUuid>
#include <cerrno>

#include "dmDataParent.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "uBestandNaEenheid.h"
#include "uCommitUitkomst.h"
#include "uDataSet.h"
#include "uLog.h"
#include "uSavepointGuard.h"
#include "uTestPoint.h"
#include "uZavDatabase.h"

namespace {

// The first line of every note: a file that does not start so is no note.
// Notes of the first kind named no database nor transaction: they read as
// no note.
const QByteArray kKop = QByteArrayLiteral("calvane-opslagnotitie 2");
const QByteArray kEenheid = QByteArrayLiteral("eenheid ");
// The notes of the adds and letters, in the user's own folder.
const QString kToevoeging = QStringLiteral(".~toevoeging-");

// A column whose rows name document files, and whether its table has the
// column of the subject whose folder a bare name is in.
struct TPadKolom {
  QString Tabel;
  QString Kolom;
  bool Subject = false;
};

// Every column of the database's own tables that names a document file
// in a dossier (PAD or DOCUMENT of any table: documents, permits,
// exemptions, appendices, enforcement, BIBOB and their archived copies),
// read from its definitions once per connection. An inspection's report
// name (CONTROLE.DOCUMENTNAME) names the file in the drop folder, no
// document.
const QList<TPadKolom>& PadKolommen() {
  static quint64 verbinding = 0;
  static QList<TPadKolom> kolommen;
  if (verbinding != ZavDatabase->ConnectionSerial()) {
    kolommen.clear();
    TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral(
        "select trim(rf.rdb$relation_name) as tabel, trim(rf.rdb$field_name) as kolom, (select count(*) from "
        "rdb$relation_fields s where s.rdb$relation_name = rf.rdb$relation_name and s.rdb$field_name = 'SUBJECTNR') as "
        "subject from rdb$relation_fields rf join rdb$relations r on r.rdb$relation_name = rf.rdb$relation_name join "
        "rdb$fields f on f.rdb$field_name = rf.rdb$field_source where coalesce(r.rdb$system_flag, 0) = 0 and "
        "r.rdb$view_blr is null and f.rdb$field_type in (14, 37) and trim(rf.rdb$field_name) in ('PAD', 'DOCUMENT') "
        "order by 1, 2"));
    for (; !q->Eof(); q->Next())
      kolommen.append({FieldText(*q, QStringLiteral("TABEL")), FieldText(*q, QStringLiteral("KOLOM")),
                       FieldIntDef(*q, QStringLiteral("SUBJECT"), 0) > 0});
    verbinding = ZavDatabase->ConnectionSerial();
  }
  return kolommen;
}

bool Stat(const QString& Path, struct stat& Info, bool Volgen) {
  const QByteArray naam = QFile::encodeName(Path);
  return (Volgen ? ::stat(naam.constData(), &Info) : ::lstat(naam.constData(), &Info)) == 0;
}

void Log(TLogType Type, const QString& Text) { GlobalLog->AddLog(Type, Text); }

// The line naming the connection's current transaction.
QByteArray EenheidRegel() {
  TDataSetPtr q = ZavDatabase->OpenQuery(
      QStringLiteral("select current_transaction as t, current_connection as c, current_user as u from rdb$database"));
  return kEenheid + QByteArray::number(q->FieldByName(QStringLiteral("T")).AsLargeInt()) + ' ' +
         QByteArray::number(q->FieldByName(QStringLiteral("C")).AsLargeInt()) + ' ' +
         FieldText(*q, QStringLiteral("U")).toUtf8() + '\n';
}

// Writes all of Inhoud at fd; 0 or the error.
int SchrijfAlles(int fd, const QByteArray& Inhoud) {
  const char* data = Inhoud.constData();
  qint64 rest = Inhoud.size();
  while (rest > 0) {
    const ssize_t n = ::write(fd, data, size_t(rest));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n == 0 ? ENOSPC : errno;
    data += n;
    rest -= n;
  }
  return 0;
}

}  // namespace

QString DatabaseKenmerk() {
  static quint64 verbinding = 0;
  static QString kenmerk;
  if (verbinding != ZavDatabase->ConnectionSerial() || kenmerk.isEmpty()) {
    TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral(
        "select mon$database_name as n, cast(mon$creation_date as varchar(32)) as d from mon$database"));
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(FieldText(*q, QStringLiteral("N")).toUtf8());
    hash.addData(QByteArrayView("\n"));
    hash.addData(FieldText(*q, QStringLiteral("D")).toUtf8());
    kenmerk = QString::fromLatin1(hash.result().toHex().left(32));
    verbinding = ZavDatabase->ConnectionSerial();
  }
  return kenmerk;
}

bool TransactieBeeindigd(qint64 Transactie, qint64 Verbinding, const QString& Gebruiker) {
  // Read apart from the connection's own transaction: its view of the
  // monitoring tables would stay as it was when first read.
  TDataSetPtr q = ZavDatabase->OpenQueryApart(
      Fmt(QStringLiteral("select d.mon$oldest_active as oudste, (select count(*) from mon$transactions t where "
                         "t.mon$transaction_id = %s) as actief, (select count(*) from mon$attachments a where "
                         "a.mon$attachment_id = %s) as verbonden, current_user as ik, current_role as rol, d.mon$owner "
                         "as eigenaar from mon$database d"),
          QString::number(Transactie), QString::number(Verbinding)));
  if (Transactie > 0 && Transactie < q->FieldByName(QStringLiteral("OUDSTE")).AsLargeInt()) return true;
  if (q->FieldByName(QStringLiteral("ACTIEF")).AsLargeInt() > 0) return false;
  if (q->FieldByName(QStringLiteral("VERBONDEN")).AsLargeInt() > 0) return true;
  // The connection is gone, or this user does not see it.
  const QString ik = FieldText(*q, QStringLiteral("IK")).trimmed();
  return ik.compare(Gebruiker.trimmed(), Qt::CaseInsensitive) == 0 || ik == QLatin1String("SYSDBA") ||
         ik == FieldText(*q, QStringLiteral("EIGENAAR")).trimmed() ||
         FieldText(*q, QStringLiteral("ROL")).trimmed() == QLatin1String("RDB$ADMIN");
}

namespace {

// The note of a file of the given identity; as SchrijfOpslagNotitie.
int SchrijfNotitie(const QString& Notitie, const QString& Bestand, const struct stat& info, qint64 Grootte,
                   bool Vasthouden) {
  const auto fout = [&](int Error) {
    return Exception(Fmt(QStringLiteral("Kan bestand '%s' niet schrijven: %s"), Notitie, SchrijfReden(Notitie, Error)));
  };
  const QByteArray inhoud = kKop + '\n' + QFile::encodeName(Bestand) + '\n' + QByteArray::number(quint64(info.st_dev)) +
                            '\n' + QByteArray::number(quint64(info.st_ino)) + '\n' + QByteArray::number(Grootte) + '\n' +
                            DatabaseKenmerk().toLatin1() + '\n' + EenheidRegel();
  const QByteArray naam = QFile::encodeName(Notitie);
  int fd;
  do {
    fd = ::open(naam.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) throw fout(errno);
  int error = 0;
  if (Vasthouden && ::flock(fd, LOCK_EX) != 0) error = errno;
  if (error == 0) error = SchrijfAlles(fd, inhoud);
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (error == 0 && Vasthouden) return fd;
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error == 0) return -1;
  // The note this call created goes; a half note would name nothing.
  ::unlink(naam.constData());
  throw fout(error);
}

}  // namespace

int SchrijfOpslagNotitie(const QString& Notitie, const QString& Bestand, qint64 Grootte, bool Vasthouden) {
  struct stat info {};
  if (!Stat(Bestand, info, false)) {
    const int error = errno;
    throw Exception(
        Fmt(QStringLiteral("Kan bestand '%s' niet schrijven: %s"), Notitie, SchrijfReden(Notitie, error)));
  }
  return SchrijfNotitie(Notitie, Bestand, info, Grootte, Vasthouden);
}

void NoteerEenheid(const QString& Notitie) {
  const QByteArray regel = EenheidRegel();
  const int fd = ::open(QFile::encodeName(Notitie).constData(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  int error = fd < 0 ? errno : SchrijfAlles(fd, regel);
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  if (fd >= 0 && ::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error != 0)
    throw Exception(Fmt(QStringLiteral("Kan bestand '%s' niet schrijven: %s"), Notitie, SchrijfReden(Notitie, error)));
}

bool LeesOpslagNotitie(const QString& Notitie, TOpslagNotitie& Inhoud) {
  const int fd = ::open(QFile::encodeName(Notitie).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  QFile file;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size < 65536 &&
            file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
  if (!ok) {
    ::close(fd);
    return false;
  }
  const QList<QByteArray> regels = file.readAll().split('\n');
  // Six lines, a transaction's line or more (the last one counts), and the
  // empty part after the last newline.
  if (regels.size() < 8 || regels[0] != kKop || regels[1].isEmpty() || regels[5].isEmpty() ||
      !regels.last().isEmpty())
    return false;
  bool a = false, b = false, c = false;
  Inhoud.Bestand = QFile::decodeName(regels[1]);
  Inhoud.Apparaat = regels[2].toULongLong(&a);
  Inhoud.Inode = regels[3].toULongLong(&b);
  Inhoud.Grootte = regels[4].toLongLong(&c);
  Inhoud.Database = QString::fromLatin1(regels[5]);
  for (qsizetype i = 6; i + 1 < regels.size(); ++i) {
    const QList<QByteArray> delen = regels[i].split(' ');
    bool t = false, v = false;
    if (!regels[i].startsWith(kEenheid) || delen.size() != 4) return false;
    Inhoud.Transactie = delen[1].toLongLong(&t);
    Inhoud.Verbinding = delen[2].toLongLong(&v);
    Inhoud.Gebruiker = QString::fromUtf8(delen[3]);
    if (!t || !v || Inhoud.Transactie <= 0) return false;
  }
  return a && b && c;
}

bool BestandGenoemd(const QString& Bestand) {
  struct stat doel {};
  if (!Stat(Bestand, doel, true)) return false;
  const QString naam = QFileInfo(Bestand).fileName();
  const auto zelfde = [&](const QString& Pad) {
    struct stat info {};
    return Stat(Pad, info, true) && info.st_dev == doel.st_dev && info.st_ino == doel.st_ino;
  };
  for (const TPadKolom& t : PadKolommen()) {
    const QString& tabel = t.Tabel;
    // Only a row whose name ends in the file's name can name it; CONTAINING
    // ignores case, as a Windows workstation does.
    TDataSetPtr q = ZavDatabase->OpenQuery(
        Fmt(QStringLiteral("select \"%s\" as pad%s from \"%s\" where \"%s\" containing '%s'"), t.Kolom,
            t.Subject ? QStringLiteral(", subjectnr") : QString(), tabel, t.Kolom, SqlEscape(naam)));
    for (; !q->Eof(); q->Next()) {
      const QString pad = FieldText(*q, QStringLiteral("PAD"));
      const QString slash = QString(pad).replace(QLatin1Char('\\'), QLatin1Char('/'));
      if (slash.mid(slash.lastIndexOf(QLatin1Char('/')) + 1).compare(naam, Qt::CaseInsensitive) != 0) continue;
      QStringList spellingen;
      if (slash.startsWith(QLatin1Char('/'))) spellingen << slash;
      if (t.Subject) {
        const int subject = FieldIntDef(*q, QStringLiteral("SUBJECTNR"), -1);
        spellingen << WithTrailingBackslash(modDataParent->GetSubjectPath(subject)) + slash
                   << modDataParent->GetSubjectFileName(subject, pad);
      }
      bool gevonden = false;
      for (const QString& spelling : spellingen) {
        if (zelfde(spelling)) return true;
        gevonden = gevonden || QFileInfo::exists(spelling);
      }
      // A name this row's file cannot be found by may still be this file.
      if (!gevonden) {
        Log(ltImportant, Fmt(QStringLiteral("'%s' is kept: %s names '%s', which cannot be followed here."), Bestand,
                             tabel, pad));
        return true;
      }
    }
  }
  return false;
}

namespace {

// Whether the file lies directly in a subject's folder of the program's
// document folders (a folder named by an existing subject's number, where
// GetSubjectPath puts its documents), or in a person's folder (GetPersoonMap
// of an existing person, under any area's document folder): the only places
// a store makes a file.
bool InSubjectMap(const QString& Bestand) {
  const QDir map = QFileInfo(Bestand).absoluteDir();
  const QString canoniek = map.canonicalPath();
  if (canoniek.isEmpty()) return false;
  bool getal = false;
  const QString naam = map.dirName();
  if (naam.startsWith(QLatin1Char('p'))) {
    const int persoon = naam.mid(1).toInt(&getal);
    if (!getal || persoon <= 0 ||
        ZavDatabase->GetInteger(Fmt(QStringLiteral("select count(*) from persoon where persoonid = %d"), persoon), 0) == 0)
      return false;
    TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("select gebiedid from gebied"));
    for (; !q->Eof(); q->Next()) {
      const QString eigen = modDataParent->GetPersoonMap(FieldIntDef(*q, QStringLiteral("GEBIEDID"), -1), persoon);
      if (QDir::isAbsolutePath(eigen) && QDir(eigen).canonicalPath() == canoniek) return true;
    }
    return false;
  }
  const int subject = naam.toInt(&getal);
  if (!getal || subject <= 0) return false;
  if (ZavDatabase->GetInteger(Fmt(QStringLiteral("select count(*) from subject where subjectid = %d"), subject), 0) == 0)
    return false;
  const QString eigen = modDataParent->GetSubjectPath(subject);
  return QDir::isAbsolutePath(eigen) && QDir(eigen).canonicalPath() == canoniek;
}

}  // namespace

bool RuimOpslagNotitieOp(const QString& Notitie, const QString& Map) {
  struct stat notitie {};
  if (!Stat(Notitie, notitie, false)) return true;
  TOpslagNotitie inhoud;
  const bool gelezen = LeesOpslagNotitie(Notitie, inhoud);
  if (gelezen && inhoud.Database != DatabaseKenmerk()) {
    // Its row, if any, is in the database the note was made in.
    Log(ltDebug, Fmt(QStringLiteral("'%s' is left: it belongs to another database."), Notitie));
    return false;
  }
  if (gelezen && !TransactieBeeindigd(inhoud.Transactie, inhoud.Verbinding, inhoud.Gebruiker)) {
    Log(ltImportant, Fmt(QStringLiteral("'%s' is left: transaction %s may still commit its row."), Notitie,
                         QString::number(inhoud.Transactie)));
    return false;
  }
  if (!gelezen) {
    Log(ltError, Fmt(QStringLiteral("'%s' is no note of this program's stores: what it names is left."), Notitie));
  } else {
    const QString& bestand = inhoud.Bestand;
    struct stat info {};
    const bool inMap = (Map.isEmpty() || (QDir(QFileInfo(bestand).absolutePath()).canonicalPath() ==
                                              QDir(Map).canonicalPath() &&
                                          !QDir(Map).canonicalPath().isEmpty())) &&
                       InSubjectMap(bestand);
    if (!Stat(bestand, info, false)) {
      // Removed already, or never written.
    } else if (!inMap || !S_ISREG(info.st_mode) || info.st_dev != inhoud.Apparaat || info.st_ino != inhoud.Inode ||
               info.st_size > inhoud.Grootte) {
      Log(ltError, Fmt(QStringLiteral("'%s' is left: it is not the file the note '%s' was written for."), bestand,
                       Notitie));
    } else if (BestandGenoemd(bestand)) {
      Log(ltImportant, Fmt(QStringLiteral("'%s' is kept: its row is committed."), bestand));
    } else {
      Log(ltImportant, Fmt(QStringLiteral("Removing '%s', left by an unfinished store."), bestand));
      if (!TryDeleteFile(bestand))
        throw Exception(Fmt(QStringLiteral("Kan bestand '%s' niet verwijderen."), bestand));
    }
  }
  if (::unlink(QFile::encodeName(Notitie).constData()) != 0 && errno != ENOENT)
    throw Exception(Fmt(QStringLiteral("Kan bestand '%s' niet verwijderen."), Notitie));
  return true;
}

QString NieuweToevoegNotitie() {
  return UserAppDataFolder(QStringLiteral("toevoegen")) + kToevoeging +
         QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void RuimOnafgemaakteToevoegingenOp() {
  const QDir map(UserAppDataFolder(QStringLiteral("toevoegen")));
  for (const QString& naam : map.entryList({kToevoeging + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
    const QString pad = map.filePath(naam);
    const int fd = ::open(QFile::encodeName(pad).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat info {};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &info) == 0 && info.st_size > 0) {
      try {
        RuimOpslagNotitieOp(pad);
      } catch (const std::exception& e) {
        GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Could not decide '%s': %s"), pad, ExceptionMessage(e)));
      }
    }
    ::close(fd);
  }
}

bool TToevoegNotitie::Schrijf(const QString& Kopie, qint64 Grootte, QString& Error) {
  Laat();
  FPad = NieuweToevoegNotitie();
  try {
    FFd = SchrijfOpslagNotitie(FPad, Kopie, Grootte, true);
    return true;
  } catch (const std::exception& e) {
    FPad.clear();
    Error = ExceptionMessage(e);
    return false;
  }
}

bool TToevoegNotitie::Schrijf(const QString& Kopie, quint64 Apparaat, quint64 Inode, qint64 Grootte, QString& Error) {
  Laat();
  FPad = NieuweToevoegNotitie();
  struct stat info {};
  info.st_dev = dev_t(Apparaat);
  info.st_ino = ino_t(Inode);
  try {
    FFd = SchrijfNotitie(FPad, Kopie, info, Grootte, true);
    return true;
  } catch (const std::exception& e) {
    FPad.clear();
    Error = ExceptionMessage(e);
    return false;
  }
}

void TToevoegNotitie::Eenheid() {
  if (!FPad.isEmpty()) NoteerEenheid(FPad);
}

void TToevoegNotitie::Weg() {
  if (!FPad.isEmpty()) TryDeleteFile(FPad);
  FPad.clear();
  Laat();
}

void TToevoegNotitie::Laat() {
  if (FFd >= 0) ::close(FFd);
  FFd = -1;
}

bool TKopieMetNotitie::Maak(const QString& Bron, const QString& Gewenst, QString& Error) {
  Vervallen();
  RuimOnafgemaakteToevoegingenOp();
  if (!QFileInfo(Bron).isFile()) {
    Error = Fmt(QStringLiteral("Bronbestand niet gevonden (%s)"), Bron);
    return false;
  }
  QDir().mkpath(QFileInfo(Gewenst).absolutePath());
  const QString kopie = ClaimMetNotitie(FNotitie, Gewenst, QFileInfo(Bron).size(), Error);
  if (kopie.isEmpty()) return false;
  if (!CopyFileIntoClaimed(Bron, kopie, Error)) {
    TryDeleteFile(kopie);
    FNotitie.Weg();
    return false;
  }
  FKopie = kopie;
  return true;
}

void TKopieMetNotitie::Geregistreerd() { Registratie(TNaEenheid::NaEigenCommit); }

void TKopieMetNotitie::MetDeCommit() { Registratie(TNaEenheid::MetDeCommit); }

void TKopieMetNotitie::Registratie(TNaEenheid Wanneer) {
  FKopie.clear();
  const QString notitie = FNotitie.Pad();
  FNotitie.Vergeet();
  BestandNaEenheid(TBestandEffect::Notitie, notitie, Wanneer);
}

void TKopieMetNotitie::Vervallen() {
  if (!FKopie.isEmpty()) TryDeleteFile(FKopie);
  FKopie.clear();
  FNotitie.Weg();
}

QString BewaarKopie(const QString& Bron, const QString& Gewenst,
                    const std::function<void(const QString& Kopie)>& Registreer, QString& Error) {
  TKopieMetNotitie kopie;
  if (!kopie.Maak(Bron, Gewenst, Error)) return QString();
  const QString pad = kopie.Kopie();
  TestPoint("BewaarKopie.NaKopie");
  try {
    kopie.Eenheid();
    Registreer(pad);
  } catch (const ECommitUitkomstOnbekend&) {
    kopie.Laat();
    throw;
  } catch (...) {
    kopie.Vervallen();
    throw;
  }
  kopie.Geregistreerd();
  return pad;
}

namespace {

// Claims a name in Map through Claim (ClaimUniqueFileName or its kind), the
// note naming the file and the size Grootte it is to get written before
// the name exists (see ClaimMetNotitie).
QString ClaimGenoteerd(TToevoegNotitie& Notitie, const QString& Map, qint64 Grootte, QString& Error,
                       const std::function<QString(const std::function<int(const QString&)>&)>& Claim) {
  const QByteArray map = QFile::encodeName(Map);
  int naamloos = -1;
  do {
    naamloos = ::open(map.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  } while (naamloos < 0 && errno == EINTR);
  struct stat info {};
  if (naamloos >= 0 && (::fstat(naamloos, &info) != 0 || ::access("/proc/self/fd", X_OK) != 0)) {
    ::close(naamloos);
    naamloos = -1;
  }
  QString notitieFout;
  const auto maak = [&](const QString& Kandidaat) -> int {
    const QByteArray naam = QFile::encodeName(Kandidaat);
    if (naamloos < 0) {
      // Named at once, noted just after.
      int fd;
      do {
        fd = ::open(naam.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      } while (fd < 0 && errno == EINTR);
      if (fd < 0) return errno;
      ::close(fd);
      if (Notitie.Schrijf(Kandidaat, Grootte, notitieFout)) return 0;
      ::unlink(naam.constData());
      return EIO;
    }
    if (!Notitie.Schrijf(Kandidaat, quint64(info.st_dev), quint64(info.st_ino), Grootte, notitieFout)) return EIO;
    TestPoint("ClaimMetNotitie.VoorNaam");
    const QByteArray proc = "/proc/self/fd/" + QByteArray::number(naamloos);
    if (::linkat(AT_FDCWD, proc.constData(), AT_FDCWD, naam.constData(), AT_SYMLINK_FOLLOW) == 0) return 0;
    const int error = errno;
    // Its name was taken, or cannot be had: its note goes with it.
    Notitie.Weg();
    return error;
  };
  QString result = Claim(maak);
  if (naamloos >= 0) ::close(naamloos);
  if (!notitieFout.isEmpty()) {
    Error = notitieFout;
    result.clear();
  }
  return result;
}

}  // namespace

QString ClaimMetNotitie(TToevoegNotitie& Notitie, const QString& Base, const QStringList& Extensions,
                        const QString& Extension, QString& Error) {
  return ClaimGenoteerd(Notitie, QFileInfo(Base).absolutePath(), 0, Error, [&](const auto& Maak) {
    return ClaimUniqueFileNameForExtensions(Base, Extensions, Extension, Error, Maak);
  });
}

QString ClaimMetNotitie(TToevoegNotitie& Notitie, const QString& FileName, qint64 Grootte, QString& Error) {
  return ClaimGenoteerd(Notitie, QFileInfo(FileName).absolutePath(), Grootte, Error,
                        [&](const auto& Maak) { return ClaimUniqueFileName(FileName, Error, Maak); });
}
