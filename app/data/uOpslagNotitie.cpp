#include "uOpslagNotitie.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QScopeGuard>
#include <QSet>
#include <QUuid>
#include <cerrno>

#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "uBestandNaEenheid.h"
#include "uCommitUitkomst.h"
#include "uDataSet.h"
#include "uFbEmbedded.h"
#include "uFbLockWait.h"
#include "uLog.h"
#include "uSavepointGuard.h"
#include "uTestPoint.h"
#include "uZavDatabase.h"

namespace {

// The first line of every note: a file that does not start so is no note.
// Notes of earlier kinds named the database by less than a copy can share
// (not its path): they read as no note.
const QByteArray kKop = QByteArrayLiteral("calvane-opslagnotitie 4");
const QByteArray kEenheid = QByteArrayLiteral("eenheid ");
// The folder of the notes in a document folder, and the names of the notes
// in it: those of the adds and letters, and those of the stored messages of
// the document system (named by their message, see TExternDocument).
const QString kNotitieMap = QStringLiteral(".~opslagnotities");
const QString kToevoeging = QStringLiteral(".~toevoeging-");
const QStringList kNotitieNamen{kToevoeging + QLatin1Char('*'), QStringLiteral(".~claim-*")};

// A column whose rows name document files, and whether its table has the
// column of the subject whose folder a bare name is in.
struct TPadKolom {
  QString Tabel;
  QString Kolom;
  bool Subject = false;
  // Whether the table records the coupled system's id (EXTERNID).
  bool ExternId = false;
  // Whether it names its case (ZAAKNR), or a person (PERSOONNR).
  bool Zaak = false;
  bool Persoon = false;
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
        "subject, (select count(*) from rdb$relation_fields e where e.rdb$relation_name = rf.rdb$relation_name and "
        "e.rdb$field_name = 'EXTERNID') as externid, (select count(*) from rdb$relation_fields z where "
        "z.rdb$relation_name = rf.rdb$relation_name and z.rdb$field_name = 'ZAAKNR') as zaak, (select count(*) from "
        "rdb$relation_fields p where p.rdb$relation_name = rf.rdb$relation_name and p.rdb$field_name = 'PERSOONNR') as "
        "persoon from rdb$relation_fields rf join rdb$relations r on "
        "r.rdb$relation_name = rf.rdb$relation_name join rdb$fields f on f.rdb$field_name = rf.rdb$field_source where coalesce(r.rdb$system_flag, 0) = 0 and "
        "r.rdb$view_blr is null and f.rdb$field_type in (14, 37) and trim(rf.rdb$field_name) in ('PAD', 'DOCUMENT') "
        "order by 1, 2"));
    for (; !q->Eof(); q->Next())
      kolommen.append({FieldText(*q, QStringLiteral("TABEL")), FieldText(*q, QStringLiteral("KOLOM")),
                       FieldIntDef(*q, QStringLiteral("SUBJECT"), 0) > 0,
                       FieldIntDef(*q, QStringLiteral("EXTERNID"), 0) > 0, FieldIntDef(*q, QStringLiteral("ZAAK"), 0) > 0,
                       FieldIntDef(*q, QStringLiteral("PERSOON"), 0) > 0});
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

namespace {

const QString kNotitieTabellen = QStringLiteral("('DATABASEKENMERK', 'OPSLAGCLAIM')");
// How long a start waits for another start that brings the database up to
// date.
constexpr int kNotitieTabellenWachtMs = 60000;

// Whether the notes' tables stand, and every user may read and write them.
bool NotitieTabellenKlaar(TFbBaseDatabase& Db) {
  return Db.GetInteger(QStringLiteral("select count(*) from rdb$relations where rdb$relation_name in ") +
                           kNotitieTabellen,
                       0) == 2 &&
         Db.GetInteger(QStringLiteral("select count(distinct trim(rdb$relation_name) || rdb$privilege) from "
                                      "rdb$user_privileges where rdb$user = 'PUBLIC' and rdb$field_name is null and "
                                      "rdb$privilege in ('S', 'I', 'U', 'D') and rdb$relation_name in ") +
                           kNotitieTabellen,
                       0) == 8;
}

QString NieuwKenmerk() { return QUuid::createUuid().toString(QUuid::Id128); }

}  // namespace

void MaakNotitieTabellen(TFbBaseDatabase& Db) {
  if (NotitieTabellenKlaar(Db)) return;
  // One start at a time, as every start's repair of the database: the
  // version's row is the lock (see MaakOntbrekendeGebiedInstellingen).
  const QString lock = QStringLiteral("update dhversie set patchnummer = patchnummer");
  try {
    RunOwnWork(Db, [&] {
      if (!TryWhileRowsHeld(Db, lock, kNotitieTabellenWachtMs, [&] { Db.ExecuteSQLStatement(lock); }))
        throw Exception(Fmt(QStringLiteral("Een andere start van het programma, op deze of een andere werkplek, werkt "
                                           "de database bij en is daar na %d seconden nog niet mee klaar. Start het "
                                           "programma over enkele minuten opnieuw."),
                            kNotitieTabellenWachtMs / 1000));
      if (NotitieTabellenKlaar(Db)) return;
      // Each in a transaction of its own: a table can be granted only once
      // it is committed.
      Db.ExecuteSQLStatement(QStringLiteral(
          "execute block as begin in autonomous transaction do begin if (not exists(select 1 from rdb$relations where "
          "rdb$relation_name = 'DATABASEKENMERK')) then execute statement 'create table databasekenmerk "
          "(databasekenmerkid integer not null primary key, kenmerk varchar(32) not null, check (databasekenmerkid = "
          "1))'; if (not exists(select 1 from rdb$relations where rdb$relation_name = 'OPSLAGCLAIM')) then execute "
          "statement 'create table opslagclaim (opslagclaimid varchar(32) not null primary key, notitie "
          "varchar(4000))'; end end"));
      Db.ExecuteSQLStatement(QStringLiteral(
          "execute block as begin in autonomous transaction do begin execute statement 'grant select, insert, update, "
          "delete on databasekenmerk to public'; execute statement 'grant select, insert, update, delete on "
          "opslagclaim to public'; end end"));
      Db.CommitRetaining();
    });
  } catch (const std::exception&) {
    if (NotitieTabellenKlaar(Db)) return;
    // Only the database's owner, SYSDBA or an administrator of the
    // database may make tables and grant them to all.
    TDataSetPtr q = Db.OpenQuery(QStringLiteral(
        "select current_user as ik, current_role as rol, trim(d.mon$owner) as eigenaar from mon$database d"));
    const QString ik = FieldText(*q, QStringLiteral("IK")).trimmed();
    const QString eigenaar = FieldText(*q, QStringLiteral("EIGENAAR")).trimmed();
    const bool mag = ik == QLatin1String("SYSDBA") || ik == eigenaar ||
                     FieldText(*q, QStringLiteral("ROL")).trimmed() == QLatin1String("RDB$ADMIN");
    q.reset();
    if (mag) throw;
    const QString wie = eigenaar.isEmpty() || eigenaar == QLatin1String("SYSDBA")
                            ? QStringLiteral("SYSDBA, de eigenaar van de database,")
                            : Fmt(QStringLiteral("de eigenaar van de database (%s) of SYSDBA"), eigenaar);
    throw Exception(Fmt(QStringLiteral("De database is nog niet bijgewerkt voor deze versie van het programma: de "
                                       "tabellen DATABASEKENMERK en OPSLAGCLAIM, of de rechten van alle gebruikers "
                                       "daarop, ontbreken, en de gebruiker %s mag die niet maken. Laat %s het "
                                       "programma eenmaal starten; daarna kan iedere gebruiker het programma weer "
                                       "gebruiken."),
                        ik, wie),
                    std::current_exception());
  }
}

QString LeesDatabaseKenmerk(TFbBaseDatabase& Db) {
  const QString lees = QStringLiteral("select kenmerk from databasekenmerk");
  QString kenmerk = Db.GetText(lees).trimmed();
  if (!kenmerk.isEmpty()) return kenmerk;
  // One identity for good, however many workstations ask at the same moment:
  // the key admits one row, and what another committed first stands.
  try {
    Db.ExecuteSQLStatement(
        Fmt(QStringLiteral("execute block as begin in autonomous transaction do insert into databasekenmerk "
                           "(databasekenmerkid, kenmerk) select 1, '%s' from rdb$database where not exists (select 1 "
                           "from databasekenmerk); end"),
            NieuwKenmerk()));
  } catch (const std::exception& e) {
    GlobalLog->AddLog(ltDebug, Fmt(QStringLiteral("The database's identity was made meanwhile: %s"), ExceptionMessage(e)));
  }
  kenmerk = Db.GetText(lees).trimmed();
  if (kenmerk.isEmpty()) throw Exception(QStringLiteral("De database heeft geen kenmerk en er kan er geen gemaakt worden."));
  return kenmerk;
}

QString MaakDatabaseKenmerk(TFbBaseDatabase& Db) {
  const QString kenmerk = NieuwKenmerk();
  Db.ExecuteSQLStatement(QStringLiteral("delete from databasekenmerk"));
  Db.ExecuteSQLStatement(
      Fmt(QStringLiteral("insert into databasekenmerk (databasekenmerkid, kenmerk) values (1, '%s')"), kenmerk));
  Db.CommitRetaining();
  return kenmerk;
}

namespace {

// What the notes say of the database the program is connected to, read
// once for each connection.
struct TDatabaseStaat {
  QString Kenmerk;
  QString Aangemaakt;
  // "<device> <inode>" of its file, where this workstation sees the very
  // file the engine uses: an embedded connection, or one the server sees
  // coming from its own machine. Empty otherwise.
  QString Bestand;
  // The server as the connection names it (lower case), empty when
  // embedded: a copy at the same path on another server is another
  // database, also where its file cannot be seen.
  QString Server;
  // Its file's path as the engine names it: a copy at another path on the
  // same server is another database, also where its file cannot be seen.
  QString Naam;
};

// The server part of a connection string ("host:path", "host/port:path",
// "[v6]:path", "inet://host/path"), lower case; empty for a local file (a
// drive letter is no server).
QString ServerVan(const QString& Verbinding) {
  QString server;
  const qsizetype url = Verbinding.indexOf(QLatin1String("://"));
  if (url > 0) {
    const QString rest = Verbinding.mid(url + 3);
    server = rest.left(rest.indexOf(QLatin1Char('/')));
  } else if (Verbinding.startsWith(QLatin1Char('['))) {
    server = Verbinding.left(Verbinding.indexOf(QLatin1Char(']')) + 1);
  } else {
    const qsizetype dubbelepunt = Verbinding.indexOf(QLatin1Char(':'));
    if (dubbelepunt > 1) server = Verbinding.left(dubbelepunt);
  }
  return server.trimmed().toLower();
}

const TDatabaseStaat& DatabaseStaat() {
  static quint64 verbinding = 0;
  static TDatabaseStaat staat;
  if (verbinding == ZavDatabase->ConnectionSerial() && !staat.Kenmerk.isEmpty()) return staat;
  staat = TDatabaseStaat();
  staat.Kenmerk = LeesDatabaseKenmerk(*ZavDatabase);
  // Apart: a snapshot of the monitoring tables would stay with the
  // connection's own transaction.
  TDataSetPtr q = ZavDatabase->OpenQueryApart(QStringLiteral(
      "select d.mon$database_name as naam, cast(d.mon$creation_date as varchar(32)) as aangemaakt, a.mon$remote_protocol "
      "as protocol, a.mon$remote_address as adres from mon$database d join mon$attachments a on a.mon$attachment_id = "
      "current_connection"));
  staat.Aangemaakt = FieldText(*q, QStringLiteral("AANGEMAAKT")).trimmed();
  staat.Naam = FieldText(*q, QStringLiteral("NAAM")).trimmed();
  const QString adres = FieldText(*q, QStringLiteral("ADRES")).trimmed();
  const bool hier = q->FieldByName(QStringLiteral("PROTOCOL")).IsNull() || adres == QLatin1String("::1") ||
                    adres.startsWith(QLatin1String("127.")) || adres.startsWith(QLatin1String("::ffff:127."));
  struct stat info {};
  if (hier && ::stat(QFile::encodeName(FieldText(*q, QStringLiteral("NAAM"))).constData(), &info) == 0)
    staat.Bestand = QString::number(quint64(info.st_dev)) + QLatin1Char(' ') + QString::number(quint64(info.st_ino));
  if (!q->FieldByName(QStringLiteral("PROTOCOL")).IsNull()) staat.Server = ServerVan(ZavDatabase->DatabaseString());
  verbinding = ZavDatabase->ConnectionSerial();
  return staat;
}

// Why the note is not this database's to decide; empty when it is.
QString AndereDatabase(const TOpslagNotitie& Notitie) {
  const TDatabaseStaat& staat = DatabaseStaat();
  if (Notitie.Database != staat.Kenmerk) return QStringLiteral("it belongs to another database");
  if (Notitie.Aangemaakt != staat.Aangemaakt)
    return QStringLiteral("it was written in a copy of this database made at another moment (a restore)");
  if (!Notitie.DatabaseBestand.isEmpty() && !staat.Bestand.isEmpty() && Notitie.DatabaseBestand != staat.Bestand)
    return QStringLiteral("it was written in another file of this database (a copy, or the database it was copied from)");
  // Where the files cannot both be seen: the server, as the connections
  // name it (none when embedded). A server named otherwise, or a file
  // opened embedded where the note's was reached through a server, may be
  // a copy at the same path.
  if ((Notitie.DatabaseBestand.isEmpty() || staat.Bestand.isEmpty()) && Notitie.Server != staat.Server)
    return Fmt(QStringLiteral("it was written through another server ('%s', here '%s')"), Notitie.Server, staat.Server);
  if (Notitie.DatabaseNaam != staat.Naam)
    return Fmt(QStringLiteral("it was written in the database at another path ('%s', here '%s')"), Notitie.DatabaseNaam,
               staat.Naam);
  return QString();
}

// Why the note is not this database's by its row; empty when it is. Asked
// only once the note's transaction ended: a row committed by then stands.
// Without its row, the note is this database's only where that row can
// never come: the one transaction it names, the one its row was to be
// committed under, ended here. A note that names a later one had its row
// committed before, and a transaction this database has not reached is
// none of its own.
QString ZonderClaim(const TOpslagNotitie& Notitie) {
  if (ZavDatabase->GetInteger(
          Fmt(QStringLiteral("select count(*) from opslagclaim where opslagclaimid = '%s'"), SqlEscape(Notitie.Claim)),
          0) > 0)
    return QString();
  if (Notitie.Eenheden > 1)
    return QStringLiteral("this database has no row of it, committed before its unit was named (a copy made before "
                          "the note was written)");
  TDataSetPtr q =
      ZavDatabase->OpenQueryApart(QStringLiteral("select mon$next_transaction as volgende from mon$database"));
  if (Notitie.Transactie >= q->FieldByName(QStringLiteral("VOLGENDE")).AsLargeInt())
    return QStringLiteral("this database has no row of it and has not reached its transaction (a copy made before the "
                          "note was written)");
  return QString();
}

}  // namespace

QString DatabaseKenmerk() { return DatabaseStaat().Kenmerk; }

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

// The database's part of a new note: its identity, the moment it was made,
// the key of the note's row, and its file.
QByteArray DatabaseRegels(const QString& Claim) {
  const TDatabaseStaat& staat = DatabaseStaat();
  return staat.Kenmerk.toLatin1() + '\n' + staat.Aangemaakt.toLatin1() + '\n' + Claim.toLatin1() + '\n' +
         (staat.Bestand.isEmpty() ? QByteArray("-") : staat.Bestand.toLatin1()) + '\n' +
         (staat.Server.isEmpty() ? QByteArray("-") : staat.Server.toUtf8()) + '\n' +
         QString(staat.Naam).replace(QLatin1Char('\n'), QLatin1Char(' ')).toUtf8() + '\n';
}

// Commits the note's row, on its own: the note counts only in a database
// that holds it.
void SchrijfClaim(const QString& Claim, const QString& Notitie) {
  ZavDatabase->ExecuteSQLStatement(
      Fmt(QStringLiteral("execute block as begin in autonomous transaction do insert into opslagclaim (opslagclaimid, "
                         "notitie) values ('%s', '%s'); end"),
          Claim, SqlEscape(Notitie)));
}

// Removes the rows of the notes named, on its own.
void VerwijderClaims(const QStringList& Claims) {
  for (qsizetype i = 0; i < Claims.size(); i += 100) {
    QStringList sleutels;
    for (const QString& claim : Claims.mid(i, 100)) sleutels << QLatin1Char('\'') + SqlEscape(claim) + QLatin1Char('\'');
    ZavDatabase->ExecuteSQLStatement(
        QStringLiteral("execute block as begin in autonomous transaction do delete from opslagclaim where "
                       "opslagclaimid in (%1); end")
            .arg(sleutels.join(QLatin1Char(','))));
  }
}

// Forces a folder's entries to the disk: 0 or the error.
int MapNaarSchijf(const QString& Map) {
  const int fd = ::open(QFile::encodeName(Map).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::fsync(fd) != 0 && errno != EINVAL ? errno : 0;
  ::close(fd);
  return error;
}

// The note of a file of the given identity; as SchrijfOpslagNotitie.
int SchrijfNotitie(const QString& Notitie, const QString& Bestand, const struct stat& info, qint64 Grootte,
                   bool Vasthouden) {
  const auto fout = [&](int Error) {
    return Exception(Fmt(QStringLiteral("Kan bestand '%s' niet schrijven: %s"), Notitie, SchrijfReden(Notitie, Error)));
  };
  const QString claim = QUuid::createUuid().toString(QUuid::Id128);
  const QByteArray inhoud = kKop + '\n' + QFile::encodeName(Bestand) + '\n' + QByteArray::number(quint64(info.st_dev)) +
                            '\n' + QByteArray::number(quint64(info.st_ino)) + '\n' + QByteArray::number(Grootte) + '\n' +
                            DatabaseRegels(claim) + EenheidRegel();
  const QByteArray naam = QFile::encodeName(Notitie);
  // Locked before anything is written in it. A store that decides notes
  // may have found it empty in between, taken it for one a kill left at
  // its birth and removed it: then it is made again.
  int fd = -1;
  for (int poging = 0; fd < 0; ++poging) {
    do {
      fd = ::open(naam.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw fout(errno);
    struct stat eigen {}, genoemd {};
    // Bounded as every wait on another process: a store that decides
    // notes holds one only for a moment.
    try {
      TestPoint("OpslagNotitie.VoorSlot");
      LockWithinBound(fd, Notitie, QStringLiteral("het document niet opslaan"), QString(), {});
    } catch (...) {
      ::close(fd);
      ::unlink(naam.constData());
      throw;
    }
    if (::fstat(fd, &eigen) == 0 && ::lstat(naam.constData(), &genoemd) == 0 && eigen.st_dev == genoemd.st_dev &&
        eigen.st_ino == genoemd.st_ino)
      break;
    ::close(fd);
    fd = -1;
    if (poging == 2) throw fout(EAGAIN);
  }
  int error = SchrijfAlles(fd, inhoud);
  if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  // Its name on the disk too, before the name it notes can exist.
  if (error == 0) error = MapNaarSchijf(QFileInfo(Notitie).absolutePath());
  if (error == 0) {
    // Its row after it, while it is held: a row always has its note, until
    // the note goes.
    try {
      TestPoint("OpslagNotitie.VoorClaim");
      SchrijfClaim(claim, Notitie);
    } catch (...) {
      ::unlink(naam.constData());
      ::close(fd);
      throw;
    }
  }
  if (error == 0 && Vasthouden) return fd;
  if (::close(fd) != 0 && error == 0 && errno != EINTR) error = errno;
  if (error == 0) return -1;
  // The note this call created goes; a half note would name nothing.
  ::unlink(naam.constData());
  throw fout(error);
}

// What the note open at Fd says; as LeesOpslagNotitie.
bool LeesNotitie(int Fd, TOpslagNotitie& Inhoud) {
  struct stat info {};
  if (::fstat(Fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size >= 65536) return false;
  QByteArray bytes(qsizetype(info.st_size), '\0');
  qint64 gelezen = 0;
  while (gelezen < bytes.size()) {
    const ssize_t n = ::pread(Fd, bytes.data() + gelezen, size_t(bytes.size() - gelezen), gelezen);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    gelezen += n;
  }
  const QList<QByteArray> regels = bytes.split('\n');
  // Eleven lines, a transaction's line or more (the last one counts), and
  // the empty part after the last newline.
  if (regels.size() < 13 || regels[0] != kKop || regels[1].isEmpty() || regels[5].isEmpty() ||
      regels[6].isEmpty() || regels[10].isEmpty() || !regels.last().isEmpty())
    return false;
  bool a = false, b = false, c = false;
  Inhoud.Bestand = QFile::decodeName(regels[1]);
  Inhoud.Apparaat = regels[2].toULongLong(&a);
  Inhoud.Inode = regels[3].toULongLong(&b);
  Inhoud.Grootte = regels[4].toLongLong(&c);
  Inhoud.Database = QString::fromLatin1(regels[5]);
  Inhoud.Aangemaakt = QString::fromLatin1(regels[6]);
  Inhoud.Claim = QString::fromLatin1(regels[7]);
  Inhoud.DatabaseBestand = regels[8] == "-" ? QString() : QString::fromLatin1(regels[8]);
  Inhoud.Server = regels[9] == "-" ? QString() : QString::fromUtf8(regels[9]);
  Inhoud.DatabaseNaam = QString::fromUtf8(regels[10]);
  Inhoud.Eenheden = int(regels.size() - 12);
  for (qsizetype i = 11; i + 1 < regels.size(); ++i) {
    const QList<QByteArray> delen = regels[i].split(' ');
    bool t = false, v = false;
    if (!regels[i].startsWith(kEenheid) || delen.size() != 4) return false;
    Inhoud.Transactie = delen[1].toLongLong(&t);
    Inhoud.Verbinding = delen[2].toLongLong(&v);
    Inhoud.Gebruiker = QString::fromUtf8(delen[3]);
    if (!t || !v || Inhoud.Transactie <= 0) return false;
  }
  return a && b && c && !Inhoud.Claim.isEmpty() && !regels[8].isEmpty() && !regels[9].isEmpty();
}

int OpenNotitie(const QString& Notitie) {
  return ::open(QFile::encodeName(Notitie).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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
  const int fd = OpenNotitie(Notitie);
  if (fd < 0) return false;
  const bool gelezen = LeesNotitie(fd, Inhoud);
  ::close(fd);
  return gelezen;
}

namespace {

// One row whose file name is the name looked for: its table, its path as
// stored, whether it records the system's id, and the paths its file can be
// found by (none when the row names no folder and has no subject).
struct TNoemendeRij {
  const TPadKolom* Kolom = nullptr;
  QString Pad;
  bool MetExternId = false;
  QStringList Spellingen;
};

// Calls Rij for every row of a table that names document files whose name
// is Naam (case ignored, as a Windows workstation does), or, without
// HeleNaam, whose path holds Naam, until Rij returns true; whether it did.
bool ElkeNoemendeRij(const QString& Naam, const std::function<bool(const TNoemendeRij& Rij)>& Rij,
                     bool HeleNaam = true, int Subject = -1, int Persoon = -1) {
  const QList<TPadKolom>& kolommen = PadKolommen();
  QStringList zaken;
  QStringList delen;
  for (qsizetype i = 0; i < kolommen.size(); ++i) {
    const TPadKolom& t = kolommen[i];
    // With a subject, only its rows (through its cases where the table has
    // no subject of its own): a row names a file in a subject's folder only
    // as that subject's; a person's document lies in a person's folder.
    QString waar;
    if (Subject > 0) {
      if (t.Subject) {
        waar = Fmt(QStringLiteral("t.subjectnr = %d and "), Subject);
      } else if (t.Zaak) {
        // Its cases named one by one, so that the case's index finds the
        // rows.
        if (zaken.isEmpty()) {
          TDataSetPtr z =
              ZavDatabase->OpenQuery(Fmt(QStringLiteral("select zaakid from zaak where subjectnr = %d"), Subject));
          for (; !z->Eof(); z->Next()) zaken << QString::number(FieldIntDef(*z, QStringLiteral("ZAAKID"), -1));
          if (zaken.isEmpty()) zaken << QStringLiteral("-1");
        }
        waar = QStringLiteral("t.zaaknr in (%1) and ").arg(zaken.join(QLatin1Char(',')));
      } else if (t.Persoon) {
        continue;
      }
    } else if (Persoon > 0) {
      if (!t.Persoon) continue;
      waar = Fmt(QStringLiteral("t.persoonnr = %d and "), Persoon);
    }
    // Only a row whose name ends in the file's name can name it; CONTAINING
    // ignores case. All tables in one statement.
    delen << Fmt(QStringLiteral("select cast(t.\"%s\" as varchar(8000)) as pad, %s as subjectnr, %s as externid, %d "
                                "as kolom from \"%s\" t where %st.\"%s\" containing '%s'"),
                 t.Kolom, t.Subject ? QStringLiteral("t.subjectnr") : QStringLiteral("cast(null as integer)"),
                 t.ExternId ? QStringLiteral("cast(t.externid as varchar(500))")
                            : QStringLiteral("cast(null as varchar(500))"),
                 int(i), t.Tabel, waar, t.Kolom, SqlEscape(Naam));
  }
  if (delen.isEmpty()) return false;
  TDataSetPtr q = ZavDatabase->OpenQuery(delen.join(QStringLiteral(" union all ")));
  for (; !q->Eof(); q->Next()) {
    const int kolom = FieldIntDef(*q, QStringLiteral("KOLOM"), -1);
    if (kolom < 0 || kolom >= kolommen.size()) continue;
    const TPadKolom& t = kolommen[kolom];
    TNoemendeRij rij;
    rij.Kolom = &t;
    rij.Pad = FieldText(*q, QStringLiteral("PAD"));
    const QString slash = QString(rij.Pad).replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (HeleNaam && slash.mid(slash.lastIndexOf(QLatin1Char('/')) + 1).compare(Naam, Qt::CaseInsensitive) != 0)
      continue;
    rij.MetExternId = t.ExternId && !FieldText(*q, QStringLiteral("EXTERNID")).trimmed().isEmpty();
    if (slash.startsWith(QLatin1Char('/'))) rij.Spellingen << slash;
    if (t.Subject) {
      const int subject = FieldIntDef(*q, QStringLiteral("SUBJECTNR"), -1);
      rij.Spellingen << WithTrailingBackslash(modDataParent->GetSubjectPath(subject)) + slash
                     << modDataParent->GetSubjectFileName(subject, rij.Pad);
    }
    if (Rij(rij)) return true;
  }
  return false;
}

// The file part of a stored path, a "\\" read as a folder separator.
QString FilePartOf(const QString& Pad) {
  const QString slash = QString(Pad).replace(QLatin1Char('\\'), QLatin1Char('/'));
  return slash.mid(slash.lastIndexOf(QLatin1Char('/')) + 1);
}

// A path as two spellings of one name compare: its folder as the system
// resolves it (where it stands), the name's case ignored.
QString PadSleutel(const QString& Pad) {
  const QFileInfo info(Pad);
  QString map = QDir(info.absolutePath()).canonicalPath();
  if (map.isEmpty()) map = QDir::cleanPath(info.absolutePath());
  return (map + QLatin1Char('/') + info.fileName()).toLower();
}

// The subject whose folder Map is (where GetSubjectPath puts its
// documents); -1 for any other folder.
int SubjectVanMap(const QString& Map) {
  bool getal = false;
  const int subject = QDir(Map).dirName().toInt(&getal);
  if (!getal || subject <= 0) return -1;
  const QString eigen = modDataParent->GetSubjectPath(subject);
  return PadSleutel(eigen + QStringLiteral("x")) == PadSleutel(Map + QStringLiteral("/x")) ? subject : -1;
}

// The person whose folder Map is (GetPersoonMap of an area); -1 for any
// other folder.
int PersoonVanMap(const QString& Map) {
  const QString naam = QDir(Map).dirName();
  bool getal = false;
  const int persoon = naam.startsWith(QLatin1Char('p')) ? naam.mid(1).toInt(&getal) : -1;
  if (!getal || persoon <= 0) return -1;
  TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("select gebiedid from gebied"));
  for (; !q->Eof(); q->Next()) {
    const QString eigen = modDataParent->GetPersoonMap(FieldIntDef(*q, QStringLiteral("GEBIEDID"), -1), persoon);
    if (PadSleutel(WithTrailingBackslash(eigen) + QStringLiteral("x")) == PadSleutel(Map + QStringLiteral("/x")))
      return persoon;
  }
  return -1;
}

// Whether the row names the file Bestand (doel its identity): by one of its
// spellings, or by none that can be followed here.
bool NoemtBestand(const TNoemendeRij& Rij, const QString& Bestand, const struct stat& Doel) {
  bool gevonden = false;
  for (const QString& spelling : Rij.Spellingen) {
    struct stat info {};
    if (Stat(spelling, info, true) && info.st_dev == Doel.st_dev && info.st_ino == Doel.st_ino) return true;
    gevonden = gevonden || QFileInfo::exists(spelling);
  }
  // A name this row's file cannot be found by may still be this file.
  if (!gevonden)
    Log(ltImportant, Fmt(QStringLiteral("'%s' is kept: %s names '%s', which cannot be followed here."), Bestand,
                         Rij.Kolom->Tabel, Rij.Pad));
  return !gevonden;
}

}  // namespace

bool BestandGenoemd(const QString& Bestand) {
  struct stat doel {};
  if (!Stat(Bestand, doel, true)) return false;
  return ElkeNoemendeRij(QFileInfo(Bestand).fileName(),
                         [&](const TNoemendeRij& Rij) { return NoemtBestand(Rij, Bestand, doel); });
}

bool BestandGenoemdZonderExternId(const QString& Bestand) {
  struct stat doel {};
  if (!Stat(Bestand, doel, true)) return false;
  const QString map = QFileInfo(Bestand).absolutePath();
  const int subject = SubjectVanMap(map);
  const int persoon = subject > 0 ? -1 : PersoonVanMap(map);
  // Only where the stores give names can one name have been given twice.
  if (subject <= 0 && persoon <= 0) return false;
  return ElkeNoemendeRij(
      QFileInfo(Bestand).fileName(),
      [&](const TNoemendeRij& Rij) { return !Rij.MetExternId && NoemtBestand(Rij, Bestand, doel); }, true, subject,
      persoon);
}

namespace {

// The longest start all the names share.
QString GedeeldBegin(const QStringList& Namen) {
  QString begin = Namen.value(0);
  for (const QString& naam : Namen) {
    qsizetype n = 0;
    while (n < begin.size() && n < naam.size() && begin[n].toLower() == naam[n].toLower()) ++n;
    begin.truncate(n);
  }
  return begin;
}

}  // namespace

bool PadGenoemd(const QStringList& Paden) {
  if (Paden.isEmpty()) return false;
  const QString map = QFileInfo(Paden.first()).absolutePath();
  const int subject = SubjectVanMap(map);
  const int persoon = subject > 0 ? -1 : PersoonVanMap(map);
  if (subject <= 0 && persoon <= 0) return false;
  QSet<QString> sleutels;
  QStringList namen;
  for (const QString& pad : Paden) {
    sleutels.insert(PadSleutel(pad));
    namen << QFileInfo(pad).fileName();
  }
  // One look-up for all the names: the rows whose name holds what they
  // share, each compared whole.
  const QString begin = GedeeldBegin(namen);
  if (begin.isEmpty()) {
    for (const QString& pad : Paden)
      if (PadGenoemd(QStringList{pad})) return true;
    return false;
  }
  return ElkeNoemendeRij(
      begin,
      [&](const TNoemendeRij& Rij) {
        // A row that names no folder, of a table without subjects, may name
        // this very path: the name stays taken.
        if (Rij.Spellingen.isEmpty()) return namen.contains(FilePartOf(Rij.Pad), Qt::CaseInsensitive);
        for (const QString& spelling : Rij.Spellingen)
          if (sleutels.contains(PadSleutel(spelling))) return true;
        return false;
      },
      false, subject, persoon);
}

namespace {

// Every claim of a name asks the rows too, once the program has its
// database.
[[maybe_unused]] const bool kNaamRegel = [] {
  RegisterNaamGenoemdVraag([](const QStringList& Paden) {
    if (!ZavDatabase.Get() || !ZavDatabase->Connected() || !modDataParent) return false;
    return PadGenoemd(Paden);
  });
  return true;
}();

}  // namespace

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
  const QByteArray naam = QFile::encodeName(Notitie);
  struct stat notitie {};
  if (!Stat(Notitie, notitie, false)) return true;
  // The note's name goes (a link there is removed, never followed), so
  // that the next store can write its own.
  const auto weg = [&] {
    if (::unlink(naam.constData()) != 0 && errno != ENOENT)
      throw Exception(Fmt(QStringLiteral("Kan bestand '%s' niet verwijderen."), Notitie));
    return true;
  };
  const int fd = S_ISREG(notitie.st_mode) ? OpenNotitie(Notitie) : -1;
  if (fd < 0) {
    if (!Stat(Notitie, notitie, false)) return true;
    Log(ltError, Fmt(QStringLiteral("'%s' is no note of this program's stores: what it names is left."), Notitie));
    return weg();
  }
  const auto sluit = qScopeGuard([fd] { ::close(fd); });
  // Held by its store, on this workstation or another that shares the lock.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    Log(ltDebug, Fmt(QStringLiteral("'%s' is left: its store still runs."), Notitie));
    return false;
  }
  struct stat open {};
  if (::fstat(fd, &open) != 0) return false;
  if (!Stat(Notitie, notitie, false)) return true;
  // Taken and written anew since it was opened: the next store decides it.
  if (notitie.st_dev != open.st_dev || notitie.st_ino != open.st_ino) return false;
  // Empty and not held: its store was stopped right after making it, before
  // it named anything (a store whose note is new takes it again).
  if (open.st_size == 0) return weg();
  TOpslagNotitie inhoud;
  if (!LeesNotitie(fd, inhoud)) {
    Log(ltError, Fmt(QStringLiteral("'%s' is no note of this program's stores: what it names is left."), Notitie));
    return weg();
  }
  const QString anders = AndereDatabase(inhoud);
  if (!anders.isEmpty()) {
    // Its row, if any, is in the database the note was made in.
    Log(ltDebug, Fmt(QStringLiteral("'%s' is left: %s."), Notitie, anders));
    return false;
  }
  if (!TransactieBeeindigd(inhoud.Transactie, inhoud.Verbinding, inhoud.Gebruiker)) {
    Log(ltImportant, Fmt(QStringLiteral("'%s' is left: transaction %s may still commit its row."), Notitie,
                         QString::number(inhoud.Transactie)));
    return false;
  }
  // Its row after its transaction's end: a row committed before then is
  // seen now.
  const QString zonder = ZonderClaim(inhoud);
  if (!zonder.isEmpty()) {
    Log(ltDebug, Fmt(QStringLiteral("'%s' is left: %s."), Notitie, zonder));
    return false;
  }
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
    if (!TryDeleteFile(bestand)) throw Exception(Fmt(QStringLiteral("Kan bestand '%s' niet verwijderen."), bestand));
  }
  weg();
  // Its row after it: a stop in between leaves only a row without its note,
  // which the next store clears.
  VerwijderClaims({inhoud.Claim});
  return true;
}

QString OpslagNotitieMap(const QString& Bestand) {
  // A subject's folder lies in its document folder, a person's two deeper
  // ("pp<n>/p<n>").
  QDir map = QFileInfo(Bestand).absoluteDir();
  const bool persoon = map.dirName().startsWith(QLatin1Char('p')) &&
                       QFileInfo(map.absolutePath()).dir().dirName().startsWith(QLatin1String("pp"));
  map.cdUp();
  if (persoon) map.cdUp();
  const QString notities = map.absolutePath() + QLatin1Char('/') + kNotitieMap + QLatin1Char('/') + DatabaseKenmerk();
  QDir().mkpath(notities);
  return notities + QLatin1Char('/');
}

QStringList OpslagNotitieMappen() {
  QStringList mappen;
  TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("select gebiedid from gebied"));
  for (; !q->Eof(); q->Next()) {
    const int gebied = FieldIntDef(*q, QStringLiteral("GEBIEDID"), -1);
    const QString documenten = TmodZavIniFile::InstellingByName(QStringLiteral("doelbestanden"), gebied);
    if (documenten.isEmpty()) continue;
    const QString map =
        QDir(QDir(documenten).absolutePath() + QLatin1Char('/') + kNotitieMap + QLatin1Char('/') + DatabaseKenmerk())
            .canonicalPath();
    if (!map.isEmpty() && !mappen.contains(map)) mappen << map;
  }
  return mappen;
}

QString NieuweToevoegNotitie(const QString& Bestand) {
  return OpslagNotitieMap(Bestand) + kToevoeging + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void RuimOnafgemaakteToevoegingenOp() {
  for (const QString& map : OpslagNotitieMappen()) {
    for (const QString& naam : QDir(map).entryList(kNotitieNamen, QDir::Files | QDir::Hidden | QDir::System)) {
      const QString pad = map + QLatin1Char('/') + naam;
      try {
        RuimOpslagNotitieOp(pad);
      } catch (const std::exception& e) {
        GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Could not decide '%s': %s"), pad, ExceptionMessage(e)));
      }
    }
  }
  // The rows of the notes that went: with the store that ended, or decided.
  // A row is written only once its note stands, so one whose note is gone
  // from a folder that stands is done with; a folder that cannot be seen
  // (a share not reached) keeps its rows.
  QStringList klaar;
  TDataSetPtr q = ZavDatabase->OpenQuery(QStringLiteral("select opslagclaimid, notitie from opslagclaim"));
  for (; !q->Eof(); q->Next()) {
    const QString notitie = FieldText(*q, QStringLiteral("NOTITIE"));
    struct stat info {};
    if (!Stat(notitie, info, false) && errno == ENOENT && QFileInfo(QFileInfo(notitie).absolutePath()).isDir())
      klaar << FieldText(*q, QStringLiteral("OPSLAGCLAIMID"));
  }
  q.reset();
  try {
    VerwijderClaims(klaar);
  } catch (const std::exception& e) {
    GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Could not clear the rows of notes that went: %s"),
                                   ExceptionMessage(e)));
  }
}

bool TToevoegNotitie::Schrijf(const QString& Kopie, qint64 Grootte, QString& Error) {
  Laat();
  FPad = NieuweToevoegNotitie(Kopie);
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
  FPad = NieuweToevoegNotitie(Kopie);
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
  // A folder that cannot be made says why as it failed then: a disk full
  // for a moment is said as a full disk.
  if (const int fout = MaakMap(QFileInfo(Gewenst).absolutePath()); fout != 0) {
    // A full disk is said of the folder it was to be made in.
    Error = Fmt(QStringLiteral("Kan bestand '%s' niet aanmaken: %s"), Gewenst,
                SchrijfReden(IsSchijfVol(fout) ? QFileInfo(Gewenst).absolutePath() : Gewenst, fout));
    return false;
  }
  TestPoint("KopieMetNotitie.NaMap");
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

// How a claim notes its candidate: Schrijf writes the note of Kandidaat,
// the unnamed file Naamloos is to take that name (or, with none, the file
// already named so), false with the Dutch text in Error; Weg lets the note
// of a candidate that was not had go.
struct TNoteerder {
  std::function<bool(const QString& Kandidaat, const struct stat* Naamloos, QString& Error)> Schrijf;
  std::function<void()> Weg;
};

TNoteerder InToevoegNotitie(TToevoegNotitie& Notitie, qint64 Grootte) {
  return {[&Notitie, Grootte](const QString& Kandidaat, const struct stat* Naamloos, QString& Error) {
            return Naamloos ? Notitie.Schrijf(Kandidaat, quint64(Naamloos->st_dev), quint64(Naamloos->st_ino),
                                              Grootte, Error)
                            : Notitie.Schrijf(Kandidaat, Grootte, Error);
          },
          [&Notitie] { Notitie.Weg(); }};
}

// Claims a name in Map through Claim (ClaimUniqueFileName or its kind), the
// note naming the file written before the name exists (see
// ClaimMetNotitie).
QString ClaimGenoteerd(const TNoteerder& Notitie, const QString& Map, QString& Error,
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
      if (Notitie.Schrijf(Kandidaat, nullptr, notitieFout)) return 0;
      ::unlink(naam.constData());
      return EIO;
    }
    if (!Notitie.Schrijf(Kandidaat, &info, notitieFout)) return EIO;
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
  return ClaimGenoteerd(InToevoegNotitie(Notitie, 0), QFileInfo(Base).absolutePath(), Error, [&](const auto& Maak) {
    return ClaimUniqueFileNameForExtensions(Base, Extensions, Extension, Error, Maak);
  });
}

QString ClaimMetNotitie(TToevoegNotitie& Notitie, const QString& FileName, qint64 Grootte, QString& Error) {
  return ClaimGenoteerd(InToevoegNotitie(Notitie, Grootte), QFileInfo(FileName).absolutePath(), Error,
                        [&](const auto& Maak) { return ClaimUniqueFileName(FileName, Error, Maak); });
}

QString ClaimMetNotitieOp(const QString& Notitie, const QString& FileName, qint64 Grootte, int& Houder,
                          QString& Error) {
  Houder = -1;
  const auto weg = [&] {
    if (Houder < 0) return;
    ::unlink(QFile::encodeName(Notitie).constData());
    ::close(Houder);
    Houder = -1;
  };
  const TNoteerder noteer{[&](const QString& Kandidaat, const struct stat* Naamloos, QString& Fout) {
                            try {
                              Houder = Naamloos ? SchrijfNotitie(Notitie, Kandidaat, *Naamloos, Grootte, true)
                                                : SchrijfOpslagNotitie(Notitie, Kandidaat, Grootte, true);
                              return true;
                            } catch (const std::exception& e) {
                              Fout = ExceptionMessage(e);
                              return false;
                            }
                          },
                          weg};
  const QString result = ClaimGenoteerd(noteer, QFileInfo(FileName).absolutePath(), Error,
                                        [&](const auto& Maak) { return ClaimUniqueFileName(FileName, Error, Maak); });
  if (result.isEmpty()) weg();
  return result;
}
