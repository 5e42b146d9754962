// Documents of a dossier: opening them in the right viewer, the access
// check before a change, the checksum of a document file, registering files
// in a subject's folder, importing documents the DMS announced, and closing
// the cases coupled to external case systems.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <limits>
#include <cerrno>
#include <cstring>

#include "QvIntlist.h"
#include "dmData.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "qvlibWindows.h"
#include "qvxmllib.h"
#include "uBestandNaEenheid.h"
#include "uClock.h"
#include "uCompat.h"
#include "uCommitUitkomst.h"
#include "uFbLockWait.h"
#include "uCouplingServices.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uNotify.h"
#include "uOpslagNotitie.h"
#include "uSavepointGuard.h"
#include "uSchrijfPoort.h"
#include "uTestPoint.h"
#include "uXmlBerichtLaden.h"
#include "uXmlDom.h"
#include "uZsDmsVulling.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

namespace {

constexpr TDatabaseType kDialect = dtInterbase;
// ZSDMSZAAKHASDOC.WEIGERREDEN.
constexpr int kWeigerredenLengte = 1000;

TFbBaseDatabase& Db() { return *ZavDatabase; }

void LogDebug(const QString& text) { GlobalLog->AddLog(ltDebug, text); }

// The lower-case extension with its point; empty when there is none.
QString LowerExtension(const QString& FileName) {
  const QString suffix = QFileInfo(FileName).suffix();
  return suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix.toLower();
}

// Reads the whole file while no other program holds a write lock on it,
// the nearest this platform has to opening it while denying others write
// access. False when it cannot be opened, is locked or cannot be read.
bool ReadDenyingWrite(const QString& FileName) {
  const QByteArray path = QFile::encodeName(FileName);
  const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = true;
  struct flock lock;
  std::memset(&lock, 0, sizeof lock);
  lock.l_type = F_RDLCK;
  lock.l_whence = SEEK_SET;
  // Record locks (of any process, and of other opens in this one) and
  // whole-file locks are two systems: a writer may hold either.
  if (::fcntl(fd, F_OFD_SETLK, &lock) != 0) ok = false;
  if (ok && ::flock(fd, LOCK_SH | LOCK_NB) != 0) ok = false;
  char buffer[65536];
  while (ok) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0 && errno != EINTR) ok = false;
  }
  ::close(fd);
  return ok;
}

// How long an add waits while another workstation is raising the same
// process's document counter: its add holds the counter only from its row
// to its commit.
constexpr qint64 kToevoegenMs = 2000;

// How often one fill tries a message whose unit met a record in use (another
// workstation raising the same case's document counter): again after the
// fill's other messages, never after a pause; then it waits for the next
// fill.
constexpr int kZsDmsPogingen = 3;

// One stored message: a row of zsdmszaakhasdoc, which has no key of its own.
struct TZsDmsMelding {
  QByteArray Rij;  // RDB$DB_KEY in hexadecimal
  QString ZaakSleutel;
  QString DocSleutel;
  TDateTime Toegevoegd = 0;
};

// Exactly this row (a document related to two cases, or sent again in a new
// version, has a row for each), and never a row that took its place.
QString ZsDmsRij(const TZsDmsMelding& M) {
  return Fmt(QStringLiteral("rdb$db_key = x'%s' and externezaaksleutel = '%s' and coalesce(externedocsleutel, '') = "
                            "'%s'"),
             QString::fromLatin1(M.Rij), SqlEscape(M.ZaakSleutel), SqlEscape(M.DocSleutel));
}

// The message's mark in file names: its row and keys, hashed.
QString ZsDmsKenmerk(const TZsDmsMelding& M) {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  hash.addData(M.Rij);
  hash.addData(QByteArrayView("\n"));
  hash.addData(M.ZaakSleutel.toUtf8());
  hash.addData(QByteArrayView("\n"));
  hash.addData(M.DocSleutel.toUtf8());
  return QString::fromLatin1(hash.result().toHex().left(32));
}

// Takes the stored message for this connection: deletes its row in the
// transaction that is to store its document. False when another connection
// took it first: its delete committed (no row left), or not yet (the record
// is in use).
bool NeemZsDmsBericht(const TZsDmsMelding& M) {
  try {
    return Db().GetInteger(QStringLiteral("execute block returns (n integer) as begin delete from zsdmszaakhasdoc "
                                          "where ") +
                               ZsDmsRij(M) + QStringLiteral("; n = row_count; suspend; end"),
                           0) > 0;
  } catch (const EDatabaseRecordInUse&) {
    return false;
  }
}

// Where a fill's temporary files and the records of its undecided stores
// live: the user's own.
QString ZsDmsWerkmap() { return UserAppDataFolder(QStringLiteral("zavedocs")); }

const QString kOnbeslist = QStringLiteral(".~onbeslist-");

// Records a store whose commit had no answer: the message's row and keys and
// its note, for the next fill's start.
void BewaarOnbeslist(const TZsDmsMelding& M, const QString& Notitie) {
  QFile record(ZsDmsWerkmap() + kOnbeslist + ZsDmsKenmerk(M));
  const QByteArray inhoud = M.Rij + '\n' + M.ZaakSleutel.toUtf8() + '\n' + M.DocSleutel.toUtf8() + '\n' +
                            QFile::encodeName(Notitie) + '\n';
  if (!record.open(QIODevice::WriteOnly | QIODevice::Truncate) || record.write(inhoud) != inhoud.size() ||
      !record.flush())
    GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Could not write '%s': %s; the note '%s' waits for its message's "
                                                  "next store."),
                                   record.fileName(), record.errorString(), Notitie));
}

// A fill's own hold on the user's working folder, for as long as it runs:
// another copy of the program of this user filling at the same moment is
// not disturbed in its temporary files.
class TZsDmsWerkmapHouder {
 public:
  TZsDmsWerkmapHouder() {
    // The folder itself is locked: nothing is added to it for that.
    FFd = ::open(QFile::encodeName(ZsDmsWerkmap()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    FAlleen = FFd >= 0 && ::flock(FFd, LOCK_EX | LOCK_NB) == 0;
  }
  ~TZsDmsWerkmapHouder() {
    if (FFd >= 0) ::close(FFd);
  }
  TZsDmsWerkmapHouder(const TZsDmsWerkmapHouder&) = delete;
  TZsDmsWerkmapHouder& operator=(const TZsDmsWerkmapHouder&) = delete;
  // Whether no other fill of this user runs.
  bool Alleen() const { return FAlleen; }

 private:
  int FFd = -1;
  bool FAlleen = false;
};

// What unfinished stores of this user left: temporary files of a content
// go; the record of a store whose commit had no answer is decided through
// its note, once the database the note was made in says its transaction
// ended: the file stays when a row names it and goes when none does. Until
// then the record stays.
void RuimOnafgemaakteOpslagOp() {
  const QDir map(ZsDmsWerkmap());
  for (const QString& naam : map.entryList({QStringLiteral("~*.tmpf")}, QDir::Files | QDir::Hidden | QDir::System)) {
    if (!TryDeleteFile(map.filePath(naam)))
      GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Could not delete file '%s'."), map.filePath(naam)));
  }
  for (const QString& naam : map.entryList({kOnbeslist + QLatin1Char('*')}, QDir::Files | QDir::Hidden)) {
    const QString pad = map.filePath(naam);
    try {
      QFile record(pad);
      if (!record.open(QIODevice::ReadOnly)) continue;
      const QList<QByteArray> regels = record.readAll().split('\n');
      record.close();
      if (regels.size() >= 4 && !RuimOpslagNotitieOp(QFile::decodeName(regels[3]))) continue;
      TryDeleteFile(pad);
    } catch (const std::exception& e) {
      GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Could not decide '%s': %s"), pad, ExceptionMessage(e)));
    }
  }
}

// The document's content in the message: the text of the first "inhoud"
// of its first document object. A message without an object can never be
// stored.
bool ZsDmsBerichtHeeftInhoud(const TXmlDocument& Doc, const QString& Bericht) {
  const TXmlNode object = Doc.selectSingleNode(QStringLiteral("descendant-or-self::*[local-name()='object']"));
  if (object.isNull())
    throw EOngeldigBericht(Fmt(QStringLiteral("Cannot parse response: %s"), TextExcerpt(Bericht)));
  const TXmlNode inhoud = object.selectSingleNode(QStringLiteral("descendant-or-self::*[local-name()='inhoud']"));
  if (inhoud.isNull()) return false;
  // Two characters of the base64 alphabet make at least one byte.
  const QByteArray text = inhoud.textUtf8();
  int tekens = 0;
  for (const char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/')
      if (++tekens == 2) return true;
  }
  return false;
}

QString ZsDmsGeenInhoudReden() {
  return QStringLiteral("Het bericht bevat geen inhoud van het document (geen of een leeg element 'inhoud').");
}

}  // namespace

// ---------------------------------------------------------------------------
// Opening, access check and checksums

void TmodDataParent::OpenDocument(int GebiedID, quintptr /*AHandle*/, const QString& Filename) {
  const QString ext = LowerExtension(Filename);
  QString viewer;
  if (ext == QLatin1String(".pdf") && TmodZavIniFile::InstellingIsJa(QStringLiteral("forceer_openen_pdf"), GebiedID))
    viewer = QStringLiteral("pdf_viewer");
  else if ((ext == QLatin1String(".tif") || ext == QLatin1String(".tiff")) &&
           TmodZavIniFile::InstellingIsJa(QStringLiteral("forceer_openen_tif"), GebiedID))
    viewer = QStringLiteral("tif_viewer");
  else if (ext == QLatin1String(".msg") && TmodZavIniFile::InstellingIsJa(QStringLiteral("forceer_openen_msg"), GebiedID))
    viewer = QStringLiteral("msg_viewer");
  if (viewer.isEmpty()) {
    ShellOpen(Filename);
    return;
  }
  const QString program = TmodZavIniFile::InstellingByName(viewer, GebiedID);
  if (!StartProgramWithFile(program, Filename))
    ShowError(Fmt(QStringLiteral("Het programma '%s' kon niet gestart worden."), program));
}

bool TmodDataParent::DocIsAccessible(const QString& FileName) {
  LogDebug(Fmt(QStringLiteral("TmodDataParent.DocIsAccessible(FileName: %s)"), FileName));
  const QString ext = LowerExtension(FileName);
  const QString programma = ext == QLatin1String(".rtf")   ? QStringLiteral("Word")
                            : ext == QLatin1String(".pdf") ? QStringLiteral("Acrobat Reader")
                                                           : QStringLiteral("het programma waarin het geopend is");
  const QString message = Fmt(QStringLiteral("Het document %s is in gebruik. Sluit %s af en probeer het nogmaals. Vraag "
                                             "I&A om hulp als u het document niet in gebruik heeft."),
                              FileName, programma);
  bool result = false;
  if (QFileInfo::exists(FileName)) {
    for (;;) {
      // LibreOffice marks a document it has open with a lock file beside it.
      const QFileInfo info(FileName);
      const bool openInOffice =
          QFileInfo::exists(info.absolutePath() + QStringLiteral("/.~lock.") + info.fileName() + QLatin1Char('#'));
      if (!openInOffice && ReadDenyingWrite(FileName)) {
        result = true;
        break;
      }
      LogDebug(Fmt(QStringLiteral("Can't access %s, will ask user to fix it.)"), FileName));
      if (!AskRetryCancel(message)) break;
    }
  }
  LogDebug(Fmt(QStringLiteral("TmodDataParent.DocIsAccessible(FileName: %s): %s"), FileName, BooleanToTrueFalse(result)));
  return result;
}

QString TmodDataParent::GetMD5(const QString& FileName) {
  // A folder (an empty name in the subject's folder) has no digest.
  if (!QFileInfo(FileName).isFile()) return QString();
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly))
    throw Exception(Fmt(QStringLiteral("Cannot open file \"%s\". %s"), FileName, file.errorString()));
  // Every byte counts: a digest of the text as lines would miss edits after
  // a NUL byte or in bytes above 127 (any .docx or PDF).
  QCryptographicHash hash(QCryptographicHash::Md5);
  if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
    throw Exception(Fmt(QStringLiteral("Cannot read file \"%s\". %s"), FileName, file.errorString()));
  return QString::fromLatin1(hash.result().toHex().toUpper());
}

QString TmodDataParent::GetOnderwerp(const QString& FileName) {
  TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("select ONDERWERP from documentbeschrijving where lower(naam) = '%s'"),
                                     SqlEscape(FileName.toLower())));
  return q->RecordCount() == 1 ? FieldText(*q, QStringLiteral("ONDERWERP")) : QString();
}

// ---------------------------------------------------------------------------
// Subject documents

bool TmodData::AddDocumentQuery(int SubjectID, int AProduktTypeNR, int AProcesID, const QString& AFileName,
                                const QString& Beschrijving) {
  LogDebug(Fmt(QStringLiteral("TmodData.AddDocumentQuery(SubjectID: %d; AProduktTypeNR: %d; AProcesID: %d; AFileName: "
                              "%s; Beschrijving: %s)"),
               SubjectID, AProduktTypeNR, AProcesID, AFileName, Beschrijving));
  // A registration is a unit of its own: left pending, a failed one would
  // be stored by whatever commits next, and the counter's row would stay
  // locked for the other workstations until then.
  return VoegDocumentToe(SubjectID, AProduktTypeNR, AProcesID, AFileName, Beschrijving);
}

bool TmodData::VoegDocumentToe(int SubjectID, int AProduktTypeNR, int AProcesID, const QString& AFileName,
                               const QString& Beschrijving) {
  LogDebug(Fmt(QStringLiteral("TmodData.VoegDocumentToe(SubjectID: %d; AProduktTypeNR: %d; AProcesID: %d; AFileName: "
                              "%s; Beschrijving: %s)"),
               SubjectID, AProduktTypeNR, AProcesID, AFileName, Beschrijving));
  return KopieerEnRegistreer(SubjectID, AFileName, [&](const QString& Target) {
    const QString lock = DocumentvolgnummerVrij(AProcesID);
    // Another workstation adding a document to the same process holds the
    // counter only for its short unit.
    if (!TryWhileRowsHeld(Db(), lock, kToevoegenMs, [&] {
          TestPoint("VoegDocumentToe.Registreer");
          CommitAsOneUnit(Db(), [&] { RegistreerDocument(SubjectID, AProduktTypeNR, AProcesID, Target, Beschrijving); });
        }))
      throw Exception(Fmt(QStringLiteral("Het document '%s' is niet toegevoegd: het documentnummer van dit dossier "
                                         "wordt op een andere werkplek bijgewerkt. Probeer het zo nog eens."),
                          QFileInfo(AFileName).fileName()));
  });
}

bool TmodData::KopieerEnRegistreer(int SubjectID, const QString& AFileName,
                                   const std::function<void(const QString& Target)>& Registreer) {
  // The copy is claimed and noted as every store's copy is: a lost answer
  // keeps it until the database says, a screen's open unit takes its note
  // along to its own commit or cancel.
  QString message;
  if (BewaarKopie(AFileName, GetSubjectFileName(SubjectID, AFileName), Registreer, message).isEmpty()) {
    ShowError(message);
    return false;
  }
  // Cut: the source goes with the row's commit, and stays when a screen's
  // unit the row joined is undone.
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("knip_externe_documenten"), GetGebiedID(SubjectID)))
    BestandNaEenheid(TBestandEffect::Knip, AFileName, TNaEenheid::NaEigenCommit);
  return true;
}

void TmodData::RegistreerDocument(int SubjectID, int AProduktTypeNR, int AProcesID, const QString& target,
                                  const QString& Beschrijving) {
  const int counter = NeemDocumentvolgnummer(AProcesID, TTeller::Proces);
  int produktType = AProduktTypeNR;
  {
    TDataSetPtr q =
        Db().OpenQuery(Fmt(QStringLiteral("SELECT PRODUKTTYPENR FROM PROCES WHERE PROCESID = %d"), AProcesID));
    if (q->RecordCount() == 1) produktType = FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0);
  }
  const QString nummer = GetDocumentvolgnummer(produktType, counter, GetGebiedID(SubjectID));
  const int zaak = Db().GetInteger(Fmt(QStringLiteral("select zaaknr from proces where procesid=%d"), AProcesID), -1);
  const QString naam = SqlEscape(QFileInfo(target).fileName());
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("INSERT INTO DOCUMENT (DOCUMENTID,STAPNR,PROCESNR,SUBJECTNR,BESCHRIJVING,DOCUMENTNUMMER,ZAAKNR,PAD,"
                         "NAAM,DATUM,PRODUKTTYPENR) VALUES (%s, 1, %d, %d, '%s','%s',%d,'%s','%s',%s, %s)"),
          SqlNextIdExpr(QStringLiteral("GEN_DOCUMENTID"), 1, kDialect), AProcesID, SubjectID, SqlEscape(Beschrijving),
          SqlEscape(nummer), zaak, naam, naam,
          SqlDateTimeLiteral(kDialect, QDateTimeToDateTime(QFileInfo(target).lastModified())),
          AProduktTypeNR > 0 ? QString::number(produktType) : QStringLiteral("NULL")));
}

int TmodData::DocumentProces(int SubjectID, int AProduktTypeNR) {
  const int proces = GetProcesID(SubjectID, AProduktTypeNR > 0 ? AProduktTypeNR : 1, 0, true);
  return proces == -1 ? GetAnyProcesID(SubjectID) : proces;
}

bool TmodData::AddDocumentQuery(int SubjectID, int AProduktTypeNR, const QString& AFileName,
                                const QString& Beschrijving) {
  return AddDocumentQuery(SubjectID, AProduktTypeNR, DocumentProces(SubjectID, AProduktTypeNR), AFileName,
                          Beschrijving);
}

bool TmodData::VoegDocumentToe(int SubjectID, int AProduktTypeNR, const QString& AFileName,
                               const QString& Beschrijving) {
  return VoegDocumentToe(SubjectID, AProduktTypeNR, DocumentProces(SubjectID, AProduktTypeNR), AFileName,
                         Beschrijving);
}

int TmodData::GetTotalDocumenten(int SubjectID) {
  return Db().CountRecord(Fmt(QStringLiteral("SELECT COUNT(DOCUMENTID) FROM DOCUMENT WHERE SUBJECTNR = %d"), SubjectID),
                          ltDebug);
}

bool TmodData::ZsDmsWeigerredenBestaat() {
  static quint64 verbinding = 0;
  static bool bestaat = false;
  if (verbinding != Db().ConnectionSerial()) {
    bestaat = Db().VeldBestaat(QStringLiteral("WEIGERREDEN"), QStringLiteral("ZSDMSZAAKHASDOC"));
    verbinding = Db().ConnectionSerial();
  }
  return bestaat;
}

// Stores one message as its document, or sets it aside; false when its unit
// met a record in use and it is to be tried again.
static bool VerwerkZsDmsMelding(const TZsDmsMelding& M, bool ApartZetten) {
  const schrijfpoort::TEigenWerkScope eigen(TEigenWerk::AangekondigdeDocumenten);
  const QString& docSleutel = M.DocSleutel;
  TZsDmsOpslag opgeslagen;
  QString tempFile;
  // Only files this run created are removed.
  const auto ruimOp = [&] {
    for (const QString& file : {opgeslagen.Bestand, opgeslagen.Notitie, tempFile})
      if (!file.isEmpty() && QFileInfo::exists(file) && !TryDeleteFile(file))
        GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Could not delete file '%s'."), file));
    opgeslagen = TZsDmsOpslag();
    tempFile.clear();
  };
  try {
    QString bericht;
    {
      TDataSetPtr q = Db().OpenQuery(QStringLiteral("select bericht from zsdmszaakhasdoc where ") + ZsDmsRij(M));
      // Taken meanwhile by another workstation.
      if (q->Eof()) return true;
      bericht = FieldText(*q, QStringLiteral("BERICHT"));
    }
    // The message holds the document's content in base64.
    TXmlDocument doc = LaadXmlBericht(bericht, true);
    if (!ZsDmsBerichtHeeftInhoud(doc, bericht)) throw EOngeldigBericht(ZsDmsGeenInhoudReden());
    bericht.clear();
    bool genomen = false;
    try {
      // One unit: the message's removal, the document number, the DOCUMENT
      // row are committed together, the file written and on the disk just
      // before. A failure or a stop before the commit leaves the message to
      // be processed again, without a number used up or a copy left behind.
      CommitAsOneUnit(Db(), [&] {
        TestPoint("ProcessTabelZsDmsZaakHasDoc.Neem");
        // The message is taken first: of the workstations filling at the
        // same moment only the one whose delete removed it stores it.
        genomen = NeemZsDmsBericht(M);
        if (!genomen) return;
        // The process is in the name: another copy of the program of this
        // user never claims a name this one has written, even once it is
        // removed, so a copy is always of this store's own content.
        tempFile = ClaimUniqueFileName(
            UserAppDataFolder(QStringLiteral("zavedocs")) +
            MaskInvalidFileNameChars(
                Fmt(QStringLiteral("~%s.%d.tmpf"), docSleutel, int(QCoreApplication::applicationPid()))));
        opgeslagen = ExternDocumenten().AddZsDmsDocument(doc, tempFile, M.Toegevoegd, M.ZaakSleutel, ZsDmsKenmerk(M));
        TestPoint("ProcessTabelZsDmsZaakHasDoc.VoorCommit");
      });
    } catch (const EDatabaseRecordInUse&) {
      // Taken, but the case's document counter is being raised by another
      // workstation storing a document of the same case: the unit is undone
      // and the message tried again later.
      ruimOp();
      return false;
    } catch (const ECommitUitkomstOnbekend& e) {
      // Perhaps committed: the file and its note stay. The message's next
      // store, or the next fill's start when the message is gone, asks the
      // database whether a row holds the file.
      GlobalLog->AddLog(ltError, Fmt(QStringLiteral("External document %s: %s The file '%s' is kept until the database "
                                                    "says whether it is stored."),
                                     docSleutel, ExceptionMessage(e), opgeslagen.Bestand));
      if (!opgeslagen.Notitie.isEmpty()) BewaarOnbeslist(M, opgeslagen.Notitie);
      if (QFileInfo::exists(tempFile)) TryDeleteFile(tempFile);
      return true;
    }
    // Committed: from here on nothing that fails removes the stored file.
    opgeslagen = TZsDmsOpslag();
    // Committed for good (nothing is pending after the unit's commit): a
    // transaction only ever committed retaining keeps every old version of
    // the case's counter row, and each later message would step over all of
    // them. A refresh that fails (the connection lost) leaves the stored
    // document as it is.
    try {
      Db().Refresh();
    } catch (const std::exception& e) {
      GlobalLog->AddLog(ltError, Fmt(QStringLiteral("External document %s is stored; the refresh after it failed: %s"),
                                     docSleutel, ExceptionChainText(e)));
    }
    if (!genomen) {
      LogDebug(Fmt(QStringLiteral("External document %s was taken by another workstation."), docSleutel));
      return true;
    }
    // A temporary file the coupling left behind goes too.
    if (QFileInfo::exists(tempFile)) TryDeleteFile(tempFile);
  } catch (const EOngeldigBericht& e) {
    // Refused for what it is (not XML, its size or shape, no document or no
    // content), the message would be read and refused again at every fill:
    // it is set aside once, with its reason. A load that failed for another
    // reason (the parser out of memory) is no EOngeldigBericht and leaves
    // the message for the next fill.
    ruimOp();
    const QString reden = ExceptionChainText(e);
    GlobalLog->AddLog(ltError,
                      Fmt(QStringLiteral("Failed to add external document %s to ZAV. Error: %s"), docSleutel, reden));
    if (!ApartZetten) return true;
    try {
      CommitAsOneUnit(Db(), [&] {
        Db().ExecuteSQLStatement(Fmt(QStringLiteral("update zsdmszaakhasdoc set weigerreden = '%s' where "),
                                     SqlEscape(reden, kWeigerredenLengte)) +
                                 ZsDmsRij(M));
      });
    } catch (const EDatabaseRecordInUse&) {
      // Another workstation is setting it aside (or took it) right now.
      LogDebug(Fmt(QStringLiteral("External document %s is set aside by another workstation."), docSleutel));
    } catch (const std::exception& f) {
      GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Could not set external document %s aside. Error: %s"), docSleutel,
                                     ExceptionChainText(f)));
    }
  } catch (const std::exception& e) {
    // The message stays and gives the content again next time.
    ruimOp();
    GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Failed to add external document %s to ZAV. Error: %s"), docSleutel,
                                   ExceptionChainText(e)));
  }
  return true;
}

struct TZsDmsVulling::TStaat {
  // Held for the whole fill, also between its steps.
  TZsDmsWerkmapHouder Werkmap;
  bool ApartZetten = false;
  std::vector<TZsDmsMelding> Wachtend;
  // Those of Wachtend met a record in use in this round: tried again after
  // the others.
  std::vector<TZsDmsMelding> Bezet;
  size_t Volgende = 0;
  int Poging = 1;
  int Totaal = 0;
  int Gedaan = 0;
};

TZsDmsVulling::TZsDmsVulling() : F(std::make_unique<TStaat>()) {
  // What unfinished stores of this user left is cleared first, unless
  // another fill of this user runs; what those of any workstation left
  // beside the documents, where each store holds its own note while it runs.
  if (F->Werkmap.Alleen()) RuimOnafgemaakteOpslagOp();
  RuimOnafgemaakteToevoegingenOp();
  // A message set aside is not read again; nor is one whose case is not
  // known here (yet): it is not even fetched.
  F->ApartZetten = TmodData::ZsDmsWeigerredenBestaat();
  TDataSetPtr q = Db().OpenQuery(QStringLiteral("select rdb$db_key as rij, externezaaksleutel, externedocsleutel, "
                                                "toegevoegddd from zsdmszaakhasdoc") +
                                 (F->ApartZetten ? QStringLiteral(" where weigerreden is null") : QString()));
  // Each case key is looked up once, however many messages name it.
  QHash<QString, bool> bekend;
  for (; !q->Eof(); q->Next()) {
    TZsDmsMelding m;
    m.Rij = q->FieldByName(QStringLiteral("RIJ")).AsBytes().toHex();
    m.ZaakSleutel = FieldText(*q, QStringLiteral("EXTERNEZAAKSLEUTEL"));
    m.DocSleutel = FieldText(*q, QStringLiteral("EXTERNEDOCSLEUTEL"));
    m.Toegevoegd = FieldDateTime(*q, QStringLiteral("TOEGEVOEGDDD"));
    auto zaak = bekend.find(m.ZaakSleutel);
    if (zaak == bekend.end())
      zaak = bekend.insert(m.ZaakSleutel, modDataParent->GetZaakIDByExterneZaaksleutel(m.ZaakSleutel) > 0);
    if (*zaak) F->Wachtend.push_back(std::move(m));
  }
  F->Totaal = int(F->Wachtend.size());
}

TZsDmsVulling::~TZsDmsVulling() = default;

int TZsDmsVulling::Totaal() const { return F->Totaal; }
int TZsDmsVulling::Gedaan() const { return F->Gedaan; }

bool TZsDmsVulling::Stap(int Max, qint64 MaxMs) {
  const qint64 begin = MaxMs >= 0 ? Clock().Now().toMSecsSinceEpoch() : 0;
  for (int n = 0; n < Max;) {
    if (n > 0 && MaxMs >= 0 && Clock().Now().toMSecsSinceEpoch() - begin >= MaxMs) break;
    if (F->Volgende == F->Wachtend.size()) {
      if (F->Bezet.empty()) return false;
      if (F->Poging >= kZsDmsPogingen) {
        for (const TZsDmsMelding& m : F->Bezet)
          LogDebug(Fmt(QStringLiteral("External document %s waits for the next fill: the document number of its "
                                      "case is being raised by another workstation."),
                       m.DocSleutel));
        F->Bezet.clear();
        F->Wachtend.clear();
        F->Volgende = 0;
        return false;
      }
      F->Wachtend = std::move(F->Bezet);
      F->Bezet.clear();
      F->Volgende = 0;
      ++F->Poging;
      continue;
    }
    const TZsDmsMelding& m = F->Wachtend[F->Volgende++];
    ++n;
    if (VerwerkZsDmsMelding(m, F->ApartZetten))
      ++F->Gedaan;
    else
      F->Bezet.push_back(m);
  }
  return F->Volgende < F->Wachtend.size() || !F->Bezet.empty();
}

void TmodData::ProcessTabelZsDmsZaakHasDoc(int /*GebiedID*/) {
  TZsDmsVulling vulling;
  while (vulling.Stap(std::numeric_limits<int>::max())) {
  }
}

// ---------------------------------------------------------------------------
// Closing external cases

void TmodData::BeeindigExterneZaak(int SubjectID) {
  LogDebug(Fmt(QStringLiteral("TmodData.BeeindigExterneZaak(const SubjectID: %d)"), SubjectID));
  try {
    const int gebied = GetGebiedID(SubjectID);
    const bool zsdms = TmodZavIniFile::InstellingIsJa(QStringLiteral("zsdms_externe_service_aan"), gebied);
    const bool edocs = TmodZavIniFile::InstellingIsJa(QStringLiteral("edocs_koppeling"), gebied);
    const bool zakenmagazijn = TmodZavIniFile::InstellingIsJa(QStringLiteral("zakenmagazijn_koppeling"), gebied);
    if (zsdms || edocs) EDocs().MoveAllToDms(SubjectID);
    if (zsdms || zakenmagazijn) SluitExterneZaken(SubjectID);
  } catch (const std::exception& e) {
    const QString text = Fmt(QStringLiteral("Fout bij afsluiten zaak. Originele foutmelding: %s"), ExceptionMessage(e));
    GlobalLog->AddLog(ltError, text);
    ShowError(text);
  }
}

void TmodData::SluitExterneZaken(int SubjectID) {
  LogDebug(Fmt(QStringLiteral("TmodData.SluitExterneZaken(SubjectID: %d)"), SubjectID));
  const int gebied = GetGebiedID(SubjectID);
  const bool zakenmagazijn = TmodZavIniFile::InstellingIsJa(QStringLiteral("zakenmagazijn_koppeling"), gebied);
  const bool zsdms = TmodZavIniFile::InstellingIsJa(QStringLiteral("zsdms_externe_service_aan"), gebied);
  TIntegerList zaken;
  Db().GetIntegerList(
      Fmt(QStringLiteral("select zaakid from zaak where subjectnr = %d and externezaakgesloten = 0"), SubjectID), zaken,
      false, true, -1);
  for (const int zaak : zaken) {
    try {
      LogDebug(Fmt(QStringLiteral("Sluit zaak %d"), zaak));
      if (zakenmagazijn) {
        Zakenmagazijn().SluitZaak(zaak, Now());
      } else if (zsdms) {
        QString besluit;
        TDateTime besluitDD = 0;
        {
          TDataSetPtr q =
              Db().OpenQuery(Fmt(QStringLiteral("select besluit, besluitdd from zaak where zaakid = %d"), zaak));
          besluit = FindFieldText(*q, QStringLiteral("BESLUIT"));
          if (!q->Eof()) besluitDD = FieldDateTime(*q, QStringLiteral("BESLUITDD"));
        }
        std::unique_ptr<IZsDmsZaakClient> client = NewZsDmsClient(gebied);
        client->ActualiseerZaakstatus(zaak, QStringLiteral("AF"), QString::number(Gebruikernummer()));
        client->UpdateZaak(zaak, besluit, 0, besluitDD);
      }
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("update zaak set externezaakgesloten = 1 where zaakid = %d"), zaak));
    } catch (const std::exception& e) {
      const QString text = Fmt(QStringLiteral("TmodData.SluitExterneZaken: %s"), ExceptionMessage(e));
      GlobalLog->AddLog(ltError, text);
      ShowError(text);
    }
  }
}

// ---------------------------------------------------------------------------
// Maintenance

void TmodData::VergrendelAlleDocumenten() {
  TIntegerList gebieden;
  Db().GetIntegerList(QStringLiteral("select gebiedid from gebied"), gebieden, false, true, -1);
  for (const int gebied : gebieden) {
    const QString root =
        WithTrailingBackslash(TmodZavIniFile::InstellingByName(QStringLiteral("doelbestanden"), gebied));
    TDataSetPtr q = Db().OpenQuery(Fmt(QStringLiteral("select documentid, subjectnr, pad from document where subjectnr in "
                                                      "(select subjectid from subject where gebiednr = %d)"),
                                       gebied));
    for (; !q->Eof(); q->Next()) {
      // A "\" in a stored name is a folder separator.
      const QString pad = FieldText(*q, QStringLiteral("PAD")).replace(QLatin1Char('\\'), QLatin1Char('/'));
      const QString path = root + QString::number(FieldIntDef(*q, QStringLiteral("SUBJECTNR"), 0)) + QLatin1Char('/') + pad;
      if (!QFileInfo(path).isFile()) continue;
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("UPDATE DOCUMENT SET MD5CHECKSUM = '%s' WHERE DOCUMENTID = %d "),
                                   GetMD5(path), FieldIntDef(*q, QStringLiteral("DOCUMENTID"), 0)));
      // Read-only for everyone; the platform has no archive attribute.
      QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther);
    }
  }
}
