// Documents of a dossier: opening them in the right viewer, the access
// check before a change, the checksum of a document file, registering files
// in a subject's folder, importing documents the DMS announced, and closing
// the cases coupled to external case systems.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "QvIntlist.h"
#include "dmData.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlib.h"
#include "qvlibFiles.h"
#include "qvlibWindows.h"
#include "uCompat.h"
#include "uCouplingServices.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uTestPoint.h"
#include "uXmlBerichtLaden.h"
#include "uXmlDom.h"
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

// How often a message whose unit met a record in use is tried again.
constexpr int kZsDmsPogingen = 40;

// Takes a stored message for this connection: deletes it in the transaction
// that is to store its document. False when another connection took it
// first: its delete committed (no row left), or not yet (the record is in
// use).
bool NeemZsDmsBericht(const QString& DocSleutel) {
  try {
    return Db().GetInteger(Fmt(QStringLiteral("execute block returns (n integer) as begin delete from zsdmszaakhasdoc "
                                              "where externedocsleutel = '%s'; n = row_count; suspend; end"),
                               SqlEscape(DocSleutel)),
                           0) > 0;
  } catch (const EDatabaseRecordInUse&) {
    return false;
  }
}

// The document's content in the message: the text of the first "inhoud"
// of its first document object. A message without an object is left to the
// coupling, which reports it.
bool ZsDmsBerichtHeeftInhoud(const TXmlDocument& Doc) {
  const TXmlNode object = Doc.selectSingleNode(QStringLiteral("descendant-or-self::*[local-name()='object']"));
  if (object.isNull()) return true;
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
  const QString wanted = GetSubjectFileName(SubjectID, AFileName);
  QDir().mkpath(QFileInfo(wanted).absolutePath());
  const QString target = CopyFileToFreeNameWithMessage(AFileName, wanted);
  if (target.isEmpty()) return false;
  try {
    RegistreerDocument(SubjectID, AProduktTypeNR, AProcesID, target, Beschrijving);
  } catch (...) {
    // No row: the copy this call made goes.
    TryDeleteFile(target);
    throw;
  }
  if (TmodZavIniFile::InstellingIsJa(QStringLiteral("knip_externe_documenten"), GetGebiedID(SubjectID)))
    DeleteFileOrRenameOld(AFileName, true);
  return true;
}

void TmodData::RegistreerDocument(int SubjectID, int AProduktTypeNR, int AProcesID, const QString& target,
                                  const QString& Beschrijving) {
  int counter = 0;
  int produktType = AProduktTypeNR;
  {
    TDataSetPtr q = Db().OpenQuery(
        Fmt(QStringLiteral("SELECT DOCUMENTVLGNR, PRODUKTTYPENR FROM PROCES WHERE PROCESID = %d"), AProcesID));
    if (q->RecordCount() == 1) {
      counter = FieldIntDef(*q, QStringLiteral("DOCUMENTVLGNR"), 0);
      produktType = FieldIntDef(*q, QStringLiteral("PRODUKTTYPENR"), 0);
    }
  }
  const QString nummer = GetDocumentvolgnummer(produktType, counter, GetGebiedID(SubjectID));
  Db().ExecuteSQLStatement(
      Fmt(QStringLiteral("UPDATE PROCES SET DOCUMENTVLGNR=%d WHERE PROCESID=%d"), counter + 1, AProcesID));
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

bool TmodData::AddDocumentQuery(int SubjectID, int AProduktTypeNR, const QString& AFileName,
                                const QString& Beschrijving) {
  int proces = GetProcesID(SubjectID, AProduktTypeNR > 0 ? AProduktTypeNR : 1, 0, true);
  if (proces == -1) proces = GetAnyProcesID(SubjectID);
  return AddDocumentQuery(SubjectID, AProduktTypeNR, proces, AFileName, Beschrijving);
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

void TmodData::ProcessTabelZsDmsZaakHasDoc(int /*GebiedID*/) {
  // A message set aside is not read again.
  const bool apartZetten = ZsDmsWeigerredenBestaat();
  TDataSetPtr q = Db().OpenQuery(QStringLiteral("select externezaaksleutel, externedocsleutel, toegevoegddd, bericht "
                                                "from zsdmszaakhasdoc") +
                                 (apartZetten ? QStringLiteral(" where weigerreden is null") : QString()));
  for (; !q->Eof(); q->Next()) {
    const QString zaakSleutel = FieldText(*q, QStringLiteral("EXTERNEZAAKSLEUTEL"));
    const QString docSleutel = FieldText(*q, QStringLiteral("EXTERNEDOCSLEUTEL"));
    if (GetZaakIDByExterneZaaksleutel(zaakSleutel) <= 0) continue;
    QString opgeslagen;
    QString tempFile;
    // Only files this run created are removed.
    const auto ruimOp = [&] {
      if (!opgeslagen.isEmpty() && !TryDeleteFile(opgeslagen))
        GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Could not delete file '%s'."), opgeslagen));
      if (!tempFile.isEmpty() && QFileInfo::exists(tempFile) && !TryDeleteFile(tempFile))
        GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Could not delete file '%s'."), tempFile));
      opgeslagen.clear();
      tempFile.clear();
    };
    try {
      const QString bericht = FieldText(*q, QStringLiteral("BERICHT"));
      // The message holds the document's content in base64.
      TXmlDocument doc = LaadXmlBericht(bericht, true);
      if (!ZsDmsBerichtHeeftInhoud(doc)) throw EOngeldigBericht(ZsDmsGeenInhoudReden());
      bool genomen = false;
      for (int poging = 1;; ++poging) {
        try {
          // One unit: the message's removal, the document number, the
          // DOCUMENT row are committed together, the file copied just
          // before. A failure or a stop before the commit leaves the message
          // to be processed again, without a number used up or a copy left
          // behind.
          CommitAsOneUnit(Db(), [&] {
            // The message is taken first: of the workstations filling at the
            // same moment only the one whose delete removed it stores it.
            genomen = NeemZsDmsBericht(docSleutel);
            if (!genomen) return;
            tempFile = ClaimUniqueFileName(UserAppDataFolder(QStringLiteral("zavedocs")) +
                                           MaskInvalidFileNameChars(Fmt(QStringLiteral("~%s.tmpf"), docSleutel)));
            opgeslagen =
                ExternDocumenten().AddZsDmsDocument(doc, tempFile, FieldDateTime(*q, QStringLiteral("TOEGEVOEGDDD")));
            TestPoint("ProcessTabelZsDmsZaakHasDoc.VoorCommit");
          });
          break;
        } catch (const EDatabaseRecordInUse&) {
          // Taken, but the case's document counter is being raised by another
          // workstation storing a document of the same case: the unit is
          // undone and tried again once that one has committed.
          ruimOp();
          if (poging >= kZsDmsPogingen) throw;
          // A pause of its own for each workstation, so that two do not meet
          // again at every try.
          QThread::msleep(QRandomGenerator::global()->bounded(5, 10 + std::min(10 * poging, 100)));
        }
      }
      if (!genomen) {
        LogDebug(Fmt(QStringLiteral("External document %s was taken by another workstation."), docSleutel));
        continue;
      }
      // A temporary file the coupling left behind goes too.
      if (QFileInfo::exists(tempFile)) TryDeleteFile(tempFile);
    } catch (const EOngeldigBericht& e) {
      // Refused for what it is (not XML, its size or shape, no content), the
      // message would be read and refused again at every fill: it is set
      // aside once, with its reason. A load that failed for another reason
      // (the parser out of memory) is no EOngeldigBericht and leaves the
      // message for the next fill.
      ruimOp();
      const QString reden = ExceptionChainText(e);
      GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Failed to add external document %s to ZAV. Error: %s"), docSleutel,
                                     reden));
      if (!apartZetten) continue;
      try {
        CommitAsOneUnit(Db(), [&] {
          Db().ExecuteSQLStatement(Fmt(QStringLiteral("update zsdmszaakhasdoc set weigerreden = '%s' where "
                                                      "externezaaksleutel = '%s' and externedocsleutel = '%s'"),
                                       SqlEscape(reden, kWeigerredenLengte), SqlEscape(zaakSleutel),
                                       SqlEscape(docSleutel)));
        });
      } catch (const EDatabaseRecordInUse&) {
        // Another workstation is setting it aside (or took it) right now.
        LogDebug(Fmt(QStringLiteral("External document %s is set aside by another workstation."), docSleutel));
      } catch (const std::exception& f) {
        GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Could not set external document %s aside. Error: %s"),
                                       docSleutel, ExceptionChainText(f)));
      }
    } catch (const std::exception& e) {
      // The message stays and gives the content again next time.
      ruimOp();
      GlobalLog->AddLog(ltError, Fmt(QStringLiteral("Failed to add external document %s to ZAV. Error: %s"), docSleutel,
                                     ExceptionChainText(e)));
    }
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
