#include "uExternDocument.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <algorithm>
#include <memory>
#include <cerrno>
#include <cstring>

#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "uBestandNaEenheid.h"
#include "uLog.h"
#include "uOpslagNotitie.h"
#include "uSavepointGuard.h"
#include "uTestPoint.h"
#include "uZavAssert.h"
#include "uZavDatabase.h"

const std::array<QString, DocumentTypeCount> DocumentTypeTexts = {
    QStringLiteral("aanbieding"),
    QStringLiteral("aangifte"),
    QStringLiteral("aankondiging"),
    QStringLiteral("aanslag"),
    QStringLiteral("aantekening"),
    QStringLiteral("aanvraag"),
    QStringLiteral("aanwijzing"),
    QStringLiteral("actualiteitenverzoek"),
    QStringLiteral("advies"),
    QStringLiteral("afspraak"),
    QStringLiteral("agenda"),
    QStringLiteral("agendapost"),
    QStringLiteral("amendement"),
    QStringLiteral("annulering"),
    QStringLiteral("antwoordbrief"),
    QStringLiteral("attenderingsform"),
    QStringLiteral("basisdocument"),
    QStringLiteral("beschikking"),
    QStringLiteral("besluit"),
    QStringLiteral("besluitenlijst"),
    QStringLiteral("bevestiging"),
    QStringLiteral("bezwaar"),
    QStringLiteral("bijlage"),
    QStringLiteral("b&w agendapost"),
    QStringLiteral("conceptbeschikking"),
    QStringLiteral("contract"),
    QStringLiteral("correspondentie"),
    QStringLiteral("doorgeleiding"),
    QStringLiteral("factuur"),
    QStringLiteral("foto"),
    QStringLiteral("fysiek document"),
    QStringLiteral("gecomprimeerde map"),
    QStringLiteral("gemeenteblad"),
    QStringLiteral("initiatiefvoorstel"),
    QStringLiteral("inkooporder"),
    QStringLiteral("instemming"),
    QStringLiteral("interpellatieverzoek"),
    QStringLiteral("klacht"),
    QStringLiteral("machtiging"),
    QStringLiteral("mededeling"),
    QStringLiteral("melding"),
    QStringLiteral("motie"),
    QStringLiteral("notitie"),
    QStringLiteral("offerte"),
    QStringLiteral("onderzoek"),
    QStringLiteral("ontwerpbeschikking"),
    QStringLiteral("overeenkomst"),
    QStringLiteral("presentatie"),
    QStringLiteral("privé"),
    QStringLiteral("raadsvoorstel"),
    QStringLiteral("rapport"),
    QStringLiteral("reboundform"),
    QStringLiteral("reg.v.werkzaam-heden"),
    QStringLiteral("samenvatting"),
    QStringLiteral("schriftelijke vraag"),
    QStringLiteral("secretarisaantek"),
    QStringLiteral("spreadsheet"),
    QStringLiteral("tekening"),
    QStringLiteral("toezegging"),
    QStringLiteral("uitnodiging"),
    QStringLiteral("verklaring"),
    QStringLiteral("verslag"),
    QStringLiteral("verzoek"),
    QStringLiteral("vraag"),
    QStringLiteral("zaak"),
    QStringLiteral("zienswijze"),
    QStringLiteral("2 minutendebat")};

namespace {

constexpr TDatabaseType kDialect = dtInterbase;
// DOCUMENT.NAAM and DOCUMENT.BESCHRIJVING.
constexpr int kTextColumn = 255;
// A numbered variant (" (99)") of a name this long still fits NAME_MAX.
constexpr int kNameBytes = 240;
// The file name of a document whose own name names no file.
const QString kNaamloosBestand = QStringLiteral("document");

void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }

QString Quoted(const QString& Text) { return QLatin1Char('\'') + SqlEscape(Text) + QLatin1Char('\''); }

// Forces the file's bytes, or a folder's entries, to the disk; false with
// the system's reason.
bool NaarSchijf(const QString& Path, QString& Reden) {
  const int fd = ::open(QFile::encodeName(Path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  bool ok = fd >= 0;
  if (ok) {
    while (!(ok = ::fsync(fd) == 0) && errno == EINTR) {
    }
  }
  if (!ok) Reden = QString::fromLocal8Bit(std::strerror(errno));
  if (fd >= 0) ::close(fd);
  return ok;
}

void VastleggenOpSchijf(const QString& Path) {
  QString reden;
  if (!NaarSchijf(Path, reden))
    throw Exception(Fmt(QStringLiteral("Het bestand '%s' kon niet op schijf worden vastgelegd: %s"), Path, reden));
}

// The numbered names this process claimed last for each wanted name: a fill
// of many documents of one name tries each number once, not every number
// taken before for every document.
QMutex gLaatsteLock;
QHash<QString, QString> gLaatste;

// Where a claim of a free name for Path starts: the name claimed last for
// it while that file stands, else Path.
QString VolgendeVrijeNaam(const QString& Path) {
  QMutexLocker locker(&gLaatsteLock);
  const QString vanaf = gLaatste.value(Path);
  return !vanaf.isEmpty() && QFileInfo::exists(vanaf) ? vanaf : Path;
}

void OnthoudNaam(const QString& Path, const QString& Naam) {
  QMutexLocker locker(&gLaatsteLock);
  // Names of many folders: the memory stays small, a name forgotten is only
  // searched from its start again.
  if (gLaatste.size() >= 1000) gLaatste.clear();
  gLaatste.insert(Path, Naam);
}

// A note held by its store until the store's unit ends (flock): it keeps
// the next store of any workstation from deciding it meanwhile.
struct TNotitieGreep {
  int Fd = -1;
  ~TNotitieGreep() {
    if (Fd >= 0) ::close(Fd);
  }
};

}  // namespace

QString ExternBestandsnaam(const QString& Bestandsnaam) {
  const qsizetype cut = qMax(Bestandsnaam.lastIndexOf(QLatin1Char('/')), Bestandsnaam.lastIndexOf(QLatin1Char('\\')));
  // "", "." and ".." name the folder itself or its parent, and a name of
  // dots and blanks alone would be a hidden file or one a Windows peer
  // cannot show: such a document gets a plain name.
  const QString name = OutsideNamePart(Bestandsnaam.mid(cut + 1), kNameBytes);
  return name.isEmpty() ? kNaamloosBestand : name;
}

void TExternDocument::AddToDb(int SubjectID, int GebiedID, int ProduktTypeNR, bool CommitVolgnummer) {
  if (TmodZavIniFile::InstellingIsErgensJa(QStringLiteral("edocs_koppeling")) && ContentType.isEmpty())
    throw EAssertionFailed(QStringLiteral("ContentType extern document onbekend. Eerst ophalen?"));
  LogDebug(Fmt(QStringLiteral("TExternDocument.AddToDb(SubjectID: %d; GebiedID: %d; ProduktTypeNR: %d);"), SubjectID,
               GebiedID, ProduktTypeNR));
  FSubjectID = SubjectID;
  FGebiedID = GebiedID;
  FOpgeslagenBestand.clear();
  FClaimnotitie.clear();
  FProduktTypeNR = ProduktTypeNR;
  LogDebug(Fmt(QStringLiteral("FZaakIdentificatie: %s; FLokaalOpslaan: %s"), ZaakIdentificatie,
               BooleanToTrueFalse(LokaalOpslaan)));

  TZavDatabase& db = *ZavDatabase;
  const int zaakID = modDataParent->GetZaakIDByExterneZaaksleutel(ZaakIdentificatie);
  LogDebug(Fmt(QStringLiteral("zaakID: %d"), zaakID));
  // Each read is a round trip to the server: what one row or one lookup
  // gives is read once.
  const bool vanZaak = SubjectID == -1;
  if (vanZaak) {
    {
      TDataSetPtr zaak =
          db.OpenQuery(Fmt(QStringLiteral("select subjectnr, produkttypenr from zaak where zaakid = %d"), zaakID));
      FSubjectID = zaak->Eof() ? -1 : FieldIntDef(*zaak, QStringLiteral("SUBJECTNR"), -1);
      FProduktTypeNR = zaak->Eof() ? -1 : FieldIntDef(*zaak, QStringLiteral("PRODUKTTYPENR"), -1);
    }
    LogDebug(Fmt(QStringLiteral("Result GetSubjectIDByZaakID(%d): %d"), zaakID, FSubjectID));
    FGebiedID = modDataParent->GetGebiedID(FSubjectID);
  }
  LogDebug(Fmt(QStringLiteral("FProduktTypeNR: %d"), FProduktTypeNR));
  if (FProduktTypeNR < 0) throw EAssertionFailed(QStringLiteral("TExternDocument.AddToDb: Produkttypenr niet bekend."));

  // Only the name's last part: a name from outside must not lead out of the
  // subject's folder.
  const QString folder =
      vanZaak ? modDataParent->GetSubjectPath(FSubjectID, FGebiedID) : modDataParent->GetSubjectPath(FSubjectID);
  const QString path = WithTrailingBackslash(folder) + FileNamePart(ExternBestandsnaam(Bestandsnaam));
  QString geclaimd;
  try {
    Registreer(zaakID, folder, path, geclaimd, CommitVolgnummer);
  } catch (...) {
    // The row is undone: the file this call created goes with it.
    if (!geclaimd.isEmpty()) TryDeleteFile(geclaimd);
    if (!FClaimnotitie.isEmpty()) TryDeleteFile(FClaimnotitie);
    FOpgeslagenBestand.clear();
    FClaimnotitie.clear();
    throw;
  }
}

void TExternDocument::Registreer(int zaakID, const QString& folder, QString path, QString& Geclaimd,
                                 bool CommitVolgnummer) {
  TZavDatabase& db = *ZavDatabase;
  // The name of a local copy is claimed by creating the file just before its
  // row, so that another workstation storing a document of the same name at
  // the same moment takes the next one; the content is copied in after the
  // row.
  const auto claim = [&] {
    if (!LokaalOpslaan) return;
    if (!QDir().mkpath(folder)) throw Exception(Fmt(QStringLiteral("Could not create path %s."), folder));
    const QString notitie = NotitieIn(path);
    if (!Berichtkenmerk.isEmpty()) RuimAchtergelatenClaimOp(folder, notitie);
    // The claimed name is noted before it exists, with the file's identity
    // and the size the copy gives it, so that it can only ever undo this
    // very file. The note is held until the unit ends: it goes with the
    // commit; with the unit undone it stays, naming a file that is removed,
    // and goes at the next store.
    auto greep = std::make_shared<TNotitieGreep>();
    QString fout;
    const QString gewenst = path;
    path = ClaimMetNotitieOp(notitie, VolgendeVrijeNaam(gewenst), QFileInfo(TempFilePath).size(), greep->Fd, fout);
    if (path.isEmpty()) throw Exception(fout);
    OnthoudNaam(gewenst, path);
    Geclaimd = path;
    FClaimnotitie = notitie;
    VastleggenOpSchijf(folder);
    BestandNaEenheid(TBestandEffect::Notitie, notitie, TNaEenheid::MetDeCommit);
    // The hold on the note lasts until the unit ends, whichever way.
    ZavDatabase->RunAfterCommit([greep] {}, [greep] {});
    TestPoint("TExternDocument.AddToDb.NaNaam");
  };

  const QString key = SqlNextIdExpr(QStringLiteral("GEN_DOCUMENTID"), 1, kDialect);
  const QString datum = SqlDateTimeLiteral(kDialect, RegistratieDatum);
  const QString externID = LokaalOpslaan ? QStringLiteral("NULL") : Quoted(Identificatie);
  // Longer texts would fail the insert, and with it every later attempt.
  const QString beschrijving = SqlEscape(TruncatedString(Omschrijving, kTextColumn));
  const QString naam = SqlEscape(TruncatedString(Bestandsnaam, kTextColumn));

  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("edocs_koppeling"), FGebiedID)) {
    const int procesID = modDataParent->GetProcesID(FSubjectID, FProduktTypeNR, 0, false);
    LogDebug(Fmt(QStringLiteral("procesid: %d"), procesID));
    TSavepointGuard guard(db);
    claim();
    db.ExecuteSQLStatement(Fmt(
        QStringLiteral("INSERT INTO DOCUMENT (DOCUMENTID, STAPNR, PROCESNR, SUBJECTNR, DOCUMENTNUMMER, BESCHRIJVING, PAD   "
                       ", NAAM  , DATUM, MD5CHECKSUM, EXTERNID) VALUES (%s        , 1     , %d      , %d       , %s            "
                       ", '%s'      , '%s', '%s', %s   , '%s'     , %s)"),
        key, procesID, FSubjectID, QStringLiteral("NULL"), beschrijving, SqlEscape(path), naam, datum,
        QStringLiteral("99"), externID));
    if (LokaalOpslaan) BewaarLokaal(folder, path);
    guard.Release();
    return;
  }

  const int procesID =
      db.GetInteger(Fmt(QStringLiteral("select procesnr from zaak where zaakid = %d"), zaakID), -1);
  LogDebug(Fmt(QStringLiteral("procesid: %d"), procesID));
  const int volgnummer = modDataParent->NeemDocumentvolgnummer(procesID);
  const QString nummer = modDataParent->GetDocumentvolgnummer(FProduktTypeNR, volgnummer, FGebiedID);
  if (CommitVolgnummer) db.CommitRetaining();
  TestPoint("TExternDocument.AddToDb.NaVolgnummer");
  TSavepointGuard guard(db);
  claim();
  db.ExecuteSQLStatement(
      Fmt(QStringLiteral("INSERT INTO DOCUMENT (DOCUMENTID, STAPNR, PROCESNR, SUBJECTNR, PRODUKTTYPENR, DOCUMENTNUMMER, "
                         "BESCHRIJVING, PAD   , NAAM  , DATUM, MD5CHECKSUM, EXTERNID) VALUES (%s        , 1     , %d      , "
                         "%d       , %d           , %s            , '%s'      , '%s', '%s', %s   , NULL       , %s)"),
          key, procesID, FSubjectID, FProduktTypeNR, Quoted(nummer), beschrijving, SqlEscape(path), naam, datum,
          externID));
  if (LokaalOpslaan) BewaarLokaal(folder, path);
  guard.Release();
}

void TExternDocument::BewaarLokaal(const QString& Folder, const QString& Path) {
  if (!QDir().mkpath(Folder)) throw Exception(Fmt(QStringLiteral("Could not create path %s."), Folder));
  QString error;
  // Path is the file AddToDb created: its content is written in place.
  if (!CopyFileIntoClaimed(TempFilePath, Path, error)) throw Exception(error);
  FOpgeslagenBestand = Path;
  // On the disk, with its name, before the commit that makes it the
  // document (and may remove what it came from).
  VastleggenOpSchijf(Path);
  VastleggenOpSchijf(Folder);
  if (!TryDeleteFile(TempFilePath))
    GlobalLog->AddLog(ltError,
                      Fmt(QStringLiteral("TExternDocument.AddToDb: Could not delete temp file '%s'."), TempFilePath));
  LogDebug(Fmt(QStringLiteral("saved: %s"), Path));
}

QString TExternDocument::NotitieIn(const QString& Bestand) const {
  // A store of no message is noted as an add is: the next add, letter or
  // fill decides what it left.
  if (Berichtkenmerk.isEmpty()) return NieuweToevoegNotitie(Bestand);
  // Beside those of the adds, where the next store of this message on any
  // workstation finds it.
  return OpslagNotitieMap(Bestand) + QStringLiteral(".~claim-") + Berichtkenmerk;
}

void TExternDocument::RuimAchtergelatenClaimOp(const QString& Folder, const QString& Notitie) const {
  // The note is this message's, but anyone who can write the folder could
  // have put it there: only the very file its store created, directly in
  // this folder and named by no row, is removed.
  // One whose store may still commit, or of another database, stays: this
  // message is not stored again until it is decided.
  if (!RuimOpslagNotitieOp(Notitie, Folder))
    throw Exception(Fmt(QStringLiteral("Het document '%s' wordt nog vastgelegd door een eerdere opslag; het wordt bij "
                                       "een volgende keer opgeslagen."),
                        Bestandsnaam));
}

void StoreFetchedMD5(int DocID, const QString& FileName, bool IsGesDoc, bool DoCommit) {
  const QString tabel = IsGesDoc ? QStringLiteral("GES_DOCUMENT") : QStringLiteral("DOCUMENT");
  ZavDatabase->ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE %s SET MD5CHECKSUM = '%s' WHERE %sID = %d"), tabel,
                                       modDataParent->GetMD5(FileName), tabel, DocID));
  if (DoCommit) ZavDatabase->CommitRetaining();
}
