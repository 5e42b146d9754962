/*
 * Moves a subject's files from local storage to the external DMS while a modal dialog shows the
 * progress. MoveAllToDms starts a timer and enters the dialog's event loop; the tick makes the
 * client, runs the group movers one after another and closes the dialog. Each mover turns its rows
 * into TDmsRow values and hands them to MoveFileToDms, which adds or updates the document, records
 * its external id and lets the local copy go once no row needs it. FVerplaatst, the rows already
 * moved, and FZaakNummerCache, the case numbers already looked up, are shared by these steps and
 * emptied for each run.
 */
#include "uEdocsScreen.h"

#include <QFile>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "dmDataParent.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlibFiles.h"
#include "qvlibWindows.h"
#include "uBestandNaEenheid.h"
#include "uCouplingServices.h"
#include "uDataSet.h"
#include "uExceptions.h"
#include "uFbBaseDatabase.h"
#include "uLog.h"
#include "uNotify.h"
#include "uSavepointGuard.h"
#include "uShellServices.h"
#include "uZakenmagazijnClient.h"
#include "uZavDatabase.h"
#include "uZsDmsClient.h"
#include "ueDocsClient.h"

TfrmEDocsScreen* frmEDocsScreen = nullptr;

namespace {

TFbBaseDatabase& Db() { return *ZavDatabase; }
void LogDebug(const QString& Text) { GlobalLog->AddLog(ltDebug, Text); }

// One row of a document group, as MoveFileToDms takes it.
struct TDmsRow {
  // -1 means no id, the same value the readers fall back on for an empty field.
  int RowID = -1;
  int ZaakID = -1;
  // The path as the row stores it. FileName is the path on disk, which the movers derive with
  // SubjectFile; only ReadDocumentPersoonRow fills it itself.
  QString Pad;
  QString FileName;
  // Empty means the document is not in the DMS yet, which makes MoveFileToDms add it instead of
  // updating it.
  QString ExternID;
  QString Titel;
  QString Auteur;
  QString Beschrijving;
  TDateTime Creatiedatum = 0;
  TDocumentType DocType = dtBijlage;
};

QString ProduktTypeBeschrijving(int ProduktTypeID) {
  return Db().GetText(
      Fmt(QStringLiteral("select beschrijving from produkttype where produkttypeid = %d"), ProduktTypeID));
}

int ProduktTypeVanZaak(int ZaakID) {
  return Db().GetInteger(Fmt(QStringLiteral("select produkttypenr from zaak where zaakid = %d"), ZaakID), -1);
}

// Decision dates are sent as today at the latest.
TDateTime AtMostNow(TDateTime Value) { return std::min(Value, Now()); }

// Serves both kVergunningQuery and kVergunningZonderId, so a field read here must be selected by
// both. The other readers that have a ZonderId counterpart in use by a same-file mover share this
// rule.
TDmsRow ReadVergunningRow(const TDataSet& q) {
  TDmsRow r;
  r.RowID = FieldIntDef(q, QStringLiteral("VERGUNNINGID"), -1);
  r.Pad = FieldText(q, QStringLiteral("PAD"));
  r.ZaakID = FieldIntDef(q, QStringLiteral("ZAAKNR"), -1);
  r.ExternID = FieldText(q, QStringLiteral("EXTERNID"));
  r.Titel = ProduktTypeBeschrijving(FieldIntDef(q, QStringLiteral("PRODUKTTYPENR"), -1));
  r.Auteur = modDataParent->GetGebruikerNaamByZaak(r.ZaakID);
  r.Beschrijving = QStringLiteral("Vergunning");
  r.DocType = dtBesluit;
  // A VERLENINGDATUM of next week is sent as the present moment; one of last week is sent
  // unchanged.
  r.Creatiedatum = AtMostNow(FieldDateTime(q, QStringLiteral("VERLENINGDATUM")));
  LogDebug(Fmt(QStringLiteral("vergunning: %s; externid: %s; zaaknr: %d"), r.Pad, r.ExternID, r.ZaakID));
  return r;
}

TDmsRow ReadAanhangselRow(const TDataSet& q) {
  TDmsRow r;
  r.RowID = FieldIntDef(q, QStringLiteral("AANHANGSELID"), -1);
  r.Pad = FieldText(q, QStringLiteral("PAD"));
  r.ZaakID = FieldIntDef(q, QStringLiteral("ZAAKNR"), -1);
  r.ExternID = FieldText(q, QStringLiteral("EXTERNID"));
  // The aanhangsel queries select no product type, so the title takes it from the case: a type
  // described as X gives "Aanhangsel X".
  r.Titel = Fmt(QStringLiteral("Aanhangsel %s"), ProduktTypeBeschrijving(ProduktTypeVanZaak(r.ZaakID)));
  r.Auteur = modDataParent->GetGebruikerNaamByZaak(r.ZaakID);
  r.Beschrijving = QStringLiteral("Vergunning");
  r.DocType = dtBesluit;
  r.Creatiedatum = AtMostNow(FieldDateTime(q, QStringLiteral("VERLENINGDATUM")));
  LogDebug(Fmt(QStringLiteral("aanhangsel: %s; externid: %s; zaakid: %d"), r.Pad, r.ExternID, r.ZaakID));
  return r;
}

TDmsRow ReadOntheffingRow(const TDataSet& q) {
  TDmsRow r;
  r.RowID = FieldIntDef(q, QStringLiteral("ONTHEFFINGID"), -1);
  r.Pad = FieldText(q, QStringLiteral("PAD"));
  r.ZaakID = FieldIntDef(q, QStringLiteral("ZAAKNR"), -1);
  r.ExternID = FieldText(q, QStringLiteral("EXTERNID"));
  // The title is the row's own BESCHRIJVING, not that of a product type.
  r.Titel = FieldText(q, QStringLiteral("BESCHRIJVING"));
  r.Auteur = modDataParent->GetGebruikerNaamByZaak(r.ZaakID);
  r.Beschrijving = QStringLiteral("Vergunning");
  r.DocType = dtBesluit;
  r.Creatiedatum = AtMostNow(FieldDateTime(q, QStringLiteral("DATUMVERLENING")));
  LogDebug(Fmt(QStringLiteral("ontheffing: %s; externid: %s; zaakid: %d"), r.Pad, r.ExternID, r.ZaakID));
  return r;
}

TDmsRow ReadDocumentPersoonRow(const TDataSet& q) {
  TDmsRow r;
  r.RowID = FieldIntDef(q, QStringLiteral("DOCUMENTPID"), -1);
  r.Pad = FieldText(q, QStringLiteral("PAD"));
  // A person document belongs to no case. MoveFileToDms therefore looks up its case number under
  // -1, and GetOstvZaakID makes a number for it without a case to store it in.
  r.ZaakID = -1;
  r.ExternID = FieldText(q, QStringLiteral("EXTERNID"));
  r.Titel = FieldText(q, QStringLiteral("NAAM"));
  r.Auteur = QStringLiteral("Onbekend");
  r.Beschrijving = QStringLiteral("Persoondocument");
  r.DocType = dtBijlage;
  r.Creatiedatum = FieldDateTime(q, QStringLiteral("DATUM"));
  // A person document's path is used as it stands.
  r.FileName = r.Pad;
  LogDebug(Fmt(QStringLiteral("document van persoon: %s; externid: %s"), r.Pad, r.ExternID));
  return r;
}

TDmsRow ReadDocumentRow(const TDataSet& q) {
  TDmsRow r;
  r.RowID = FieldIntDef(q, QStringLiteral("DOCUMENTID"), -1);
  r.Pad = FieldText(q, QStringLiteral("PAD"));
  r.ZaakID = FieldIntDef(q, QStringLiteral("ZAAKNR"), -1);
  r.ExternID = FieldText(q, QStringLiteral("EXTERNID"));
  r.Titel = FieldText(q, QStringLiteral("NAAM"));
  r.Auteur = modDataParent->GetGebruikerNaamByZaak(r.ZaakID);
  r.Beschrijving = FieldText(q, QStringLiteral("BESCHRIJVING"));
  // The DMS gets a description in any case, also when the row has none.
  if (r.Beschrijving.isEmpty()) r.Beschrijving = QStringLiteral("Onbekend");
  r.DocType = dtBijlage;
  // Not capped at the present as the decision dates are.
  r.Creatiedatum = FieldDateTime(q, QStringLiteral("DATUM"));
  LogDebug(Fmt(QStringLiteral("Doc: %s; externid: %s; zaakid: %d"), r.Pad, r.ExternID, r.ZaakID));
  return r;
}

const QString kVergunningQuery = QStringLiteral(
    "SELECT VERGUNNINGID, PAD, ZAAKNR, EXTERNID, PRODUKTTYPENR, VERLENINGDATUM FROM VERGUNNING WHERE SUBJECTNR = %d");
// The appendices and person documents are found from the subject's own
// cases and roles: "ZAAKNR IN (SELECT ...)" would test every appendix (every
// person document) of the municipality. A derived table of the keys is
// read first whatever the index statistics; each row then comes by its
// index. In key order, as the table's storage order gave them before.
const QString kAanhangselQuery = QStringLiteral(
    "SELECT A.AANHANGSELID, A.PAD, A.ZAAKNR, A.EXTERNID, A.VERLENINGDATUM FROM (SELECT DISTINCT ZAAKID FROM ZAAK "
    "WHERE SUBJECTNR = %d) Z JOIN AANHANGSEL A ON A.ZAAKNR = Z.ZAAKID ORDER BY A.AANHANGSELID");
const QString kOntheffingQuery = QStringLiteral(
    "SELECT ONTHEFFINGID, PAD, ZAAKNR, EXTERNID, DATUMVERLENING, BESCHRIJVING FROM ONTHEFFING WHERE SUBJECTNR = %d");
const QString kDocPersonenQuery = QStringLiteral(
    "SELECT D.DOCUMENTPID, D.PAD, D.NAAM, D.DATUM, D.EXTERNID FROM (SELECT DISTINCT PERSOONNR FROM ROLPERSOON WHERE "
    "SUBJECTNR = %d) R JOIN DOCUMENTP D ON D.PERSOONNR = R.PERSOONNR ORDER BY D.DOCUMENTPID");
// The condition on PRODUKTTYPENR leaves out rows with a negative number, and by SQL's rules also
// those where it is null. kDocumentZonderId repeats it, so both look at the same set of rows.
const QString kDocumentQuery = QStringLiteral(
    "SELECT DOCUMENTID, PAD, ZAAKNR, NAAM, BESCHRIJVING, DATUM, EXTERNID FROM DOCUMENT WHERE SUBJECTNR = %d AND "
    "PRODUKTTYPENR >= 0");

// The ZonderId queries find the rows not yet in the DMS, with null and an empty string both
// counting as no id. The same-file movers and FileStillNeeded run them afresh each time, so they
// see ids written earlier in the same run.
const QString kDocumentZonderId = QStringLiteral(
    "select documentid, pad, zaaknr, naam, beschrijving, datum, externid from document where subjectnr = %d and "
    "produkttypenr >= 0 and (externid = '' or externid is null)");
const QString kVergunningZonderId = QStringLiteral(
    "select vergunningid, pad, zaaknr, externid, produkttypenr, verleningdatum from vergunning where subjectnr = %d "
    "and (externid = '' or externid is null)");
const QString kOntheffingZonderId = QStringLiteral(
    "select ontheffingid, pad, zaaknr, externid, datumverlening, beschrijving from ontheffing where subjectnr = %d "
    "and (externid = '' or externid is null)");
const QString kAanhangselZonderId = QStringLiteral(
    "select a.aanhangselid, a.pad, a.zaaknr, a.externid, a.verleningdatum from (select distinct zaakid from zaak "
    "where subjectnr = %d) z join aanhangsel a on a.zaaknr = z.zaakid where (a.externid = '' or a.externid is null) "
    "order by a.aanhangselid");
// Selects only the path, because it serves FileStillNeeded alone: person documents have no
// same-file mover.
const QString kDocPersonenZonderId = QStringLiteral(
    "select d.pad from (select distinct persoonnr from rolpersoon where subjectnr = %d) r join documentp d on "
    "d.persoonnr = r.persoonnr where (d.externid = '' or d.externid is null) order by d.documentpid");

}  // namespace

TfrmEDocsScreen::TfrmEDocsScreen(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("frmEDocsScreen"));
  setWindowTitle(QStringLiteral("DMS"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  // Shown until the first SetCaption, which comes after InitDms has settled the system's name.
  pnlMain = new QLabel(QStringLiteral("Communiceren met eDocs"), this);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  pnlMain->setAlignment(Qt::AlignCenter);
  pnlMain->setFrameShape(QFrame::Panel);
  pnlMain->setFrameShadow(QFrame::Raised);
  layout->addWidget(pnlMain);
  tmrMoveToDms = new QTimer(this);
  tmrMoveToDms->setObjectName(QStringLiteral("tmrMoveToDms"));
  // The short delay lets exec() start its event loop before the move takes over the thread.
  tmrMoveToDms->setInterval(10);
  connect(tmrMoveToDms, &QTimer::timeout, this, [this] { RunHandler([this] { tmrMoveToDmsTimer(); }); });
  resize(340, 80);
}

TfrmEDocsScreen::~TfrmEDocsScreen() = default;

// Returns only when the move has ended, because exec() runs until SluitDms calls done(). The unit
// number is noted before the timer starts, so the tick can tell whether a unit was opened after
// this request.
void TfrmEDocsScreen::MoveAllToDms(int SubjectID) {
  LogDebug(QStringLiteral("TfrmEDocsScreen.MoveAllToDms"));
  FSubjectID = SubjectID;
  FUnitsAsked = LastUnitNumber();
  tmrMoveToDms->start();
  exec();
}

// Goes through the shared EDocs() service and not through the client of a running move, so it
// needs no InitDms. FileName receives the name under which the file was fetched.
void TfrmEDocsScreen::GetFile(int SubjectId, const QString& ExternID, QString& FileName, const QString& OriginalName) {
  FileName = EDocs().GetFile(SubjectId, ExternID, OriginalName);
}

// One tick does the whole move on the user interface's thread. While a newer unit is open the
// timer keeps running and nothing has been touched yet.
void TfrmEDocsScreen::tmrMoveToDmsTimer() {
  // Another screen's unit opened meanwhile: the move's commits would carry
  // its work, so the move waits for the timer's next tick.
  if (UnitOpenSince(Db(), FUnitsAsked)) return;
  // It fires once per call, also when InitDms fails.
  tmrMoveToDms->stop();
  // Its destructor closes the clients and the dialog on every way out, also when InitDms raises.
  // Without it exec() would keep the modal dialog open after a failure.
  struct TSluit {
    TfrmEDocsScreen* Form;
    ~TSluit() { Form->SluitDms(); }
  } sluit{this};
  // Stays outside the try block, so an error here leaves the handler as an exception, after sluit
  // has closed the dialog.
  InitDms();
  try {
    SetCaption(Fmt(QStringLiteral("Communiceren met %s (Vergunning)"), FDmsName));
    MoveVergunningToDms();
    MoveAanhangselToDms();
    MoveOntheffingToDms();
    SetCaption(Fmt(QStringLiteral("Communiceren met %s (Personen)"), FDmsName));
    MoveDocPersonenToDms();
    SetCaption(Fmt(QStringLiteral("Communiceren met %s (Documenten)"), FDmsName));
    // Runs last because the vergunning, aanhangsel and ontheffing movers also upload document rows
    // that share their file. Those rows are in FVerplaatst by now and are skipped here.
    MoveDocumentToDms();
  } catch (const std::exception& e) {
    // MoveFileToDms handles its own errors, so what arrives here comes from around it, such as a
    // failing query or row read. It ends the remaining groups.
    const QString text =
        Fmt(QStringLiteral("Fout bij uploaden naar %s. Originele foutmelding: %s"), FDmsName, ExceptionChainText(e));
    GlobalLog->AddLog(ltError, text);
    ShowError(text);
  }
}

void TfrmEDocsScreen::InitDms() {
  // The subject's area decides which settings apply and which client is made.
  const int gebied = modDataParent->GetGebiedID(FSubjectID);
  FBasePath = modDataParent->GetSubjectPath(FSubjectID);
  FUseZsDms = TmodZavIniFile::InstellingIsJa(QStringLiteral("zsdms_externe_service_aan"), gebied);
  // The upload goes to the system whose client is made: the ZS-DMS when its
  // coupling is on, else the document store.
  FUseEDocs = !FUseZsDms;
  // Both describe a single run. A key left from an earlier run would make the movers skip a row
  // that now has to be sent.
  FZaakNummerCache.clear();
  FVerplaatst.clear();
  if (FUseZsDms) {
    FDmsName = QStringLiteral("DMS");
    FZsDmsClient = std::make_unique<TZsDmsClient>(gebied);
  } else {
    FDmsName = QStringLiteral("eDocs");
    FeDocsClient = std::make_unique<TeDocsClient>(gebied, QStringLiteral("ZAV"));
  }
  setWindowTitle(FDmsName);
}

// The clients live only as long as one run. The dialog closes with mrOk after a failure too, so
// its result says nothing about the success of the move.
void TfrmEDocsScreen::SluitDms() {
  FZsDmsClient.reset();
  FeDocsClient.reset();
  done(mrOk);
}

void TfrmEDocsScreen::SetCaption(const QString& Value) {
  LogDebug(Fmt(QStringLiteral("TfrmEDocsScreen.SetCaption to '%s'"), Value));
  pnlMain->setText(Value);
  // The move keeps the event loop busy, so an ordinary queued paint would not show until it was
  // over; repaint() draws the text at once.
  pnlMain->repaint();
}

// Keeps only what FileNamePart returns of the stored path and puts FBasePath directly in front. No
// separator is added, so the base path has to end in one.
QString TfrmEDocsScreen::SubjectFile(const QString& Pad) const { return FBasePath + FileNamePart(Pad); }

// The table name keeps equal numbers of different tables apart, and lower case makes its spelling
// irrelevant: "Document" with 12 gives "document:12".
QString TfrmEDocsScreen::RowKey(const QString& Tabel, int RowID) {
  return Tabel.toLower() + QLatin1Char(':') + QString::number(RowID);
}

// --- group movers ------------------------------------------------------------------

void TfrmEDocsScreen::MoveVergunningToDms() {
  LogDebug(QStringLiteral("TfrmEDocsScreen.MoveVergunningToDms"));
  // MoveFileToDms commits while this result is still being read. That needs the retaining commit,
  // which leaves the transaction's open cursors usable.
  TDataSetPtr q = Db().OpenQuery(Fmt(kVergunningQuery, FSubjectID));
  for (; !q->Eof(); q->Next()) {
    TDmsRow r = ReadVergunningRow(*q);
    // An earlier row with the same file may have taken this one along. This result was opened
    // before that, so its EXTERNID can still read as empty and the document would be added a
    // second time.
    if (FVerplaatst.contains(RowKey(QStringLiteral("vergunning"), r.RowID))) continue;
    r.FileName = SubjectFile(r.Pad);
    LogDebug(Fmt(QStringLiteral("Trying %s"), r.FileName));
    // The closing arguments, DeleteLocal false and Spread true, make MoveFileToDms first upload
    // the other rows that share the file and only then consider removing it.
    MoveFileToDms(r.ZaakID, r.RowID, r.FileName, r.Beschrijving, QStringLiteral("vergunning"), r.Auteur, r.Titel,
                  r.Creatiedatum, r.DocType, r.ExternID, false, true);
  }
}

void TfrmEDocsScreen::MoveAanhangselToDms() {
  LogDebug(QStringLiteral("TfrmEDocsScreen.MoveAanhangselToDms"));
  TDataSetPtr q = Db().OpenQuery(Fmt(kAanhangselQuery, FSubjectID));
  LogDebug(Fmt(QStringLiteral("aanhangels gevonden : %d "), q->RecordCount()));
  for (; !q->Eof(); q->Next()) {
    TDmsRow r = ReadAanhangselRow(*q);
    // Rows can already have gone along with a vergunning that uses the same file.
    if (FVerplaatst.contains(RowKey(QStringLiteral("aanhangsel"), r.RowID))) continue;
    r.FileName = SubjectFile(r.Pad);
    LogDebug(Fmt(QStringLiteral("Trying %s"), r.FileName));
    MoveFileToDms(r.ZaakID, r.RowID, r.FileName, r.Beschrijving, QStringLiteral("aanhangsel"), r.Auteur, r.Titel,
                  r.Creatiedatum, r.DocType, r.ExternID, false, true);
  }
}

void TfrmEDocsScreen::MoveOntheffingToDms() {
  LogDebug(QStringLiteral("TfrmEDocsScreen.MoveOntheffingToDms"));
  TDataSetPtr q = Db().OpenQuery(Fmt(kOntheffingQuery, FSubjectID));
  for (; !q->Eof(); q->Next()) {
    TDmsRow r = ReadOntheffingRow(*q);
    // As for the aanhangsel rows, an earlier group may have moved this one.
    if (FVerplaatst.contains(RowKey(QStringLiteral("ontheffing"), r.RowID))) continue;
    r.FileName = SubjectFile(r.Pad);
    LogDebug(Fmt(QStringLiteral("Trying %s"), r.FileName));
    MoveFileToDms(r.ZaakID, r.RowID, r.FileName, r.Beschrijving, QStringLiteral("ontheffing"), r.Auteur, r.Titel,
                  r.Creatiedatum, r.DocType, r.ExternID, false, true);
  }
}

void TfrmEDocsScreen::MoveDocPersonenToDms() {
  LogDebug(QStringLiteral("TfrmEDocsScreen.MoveDocPersonenToDms"));
  TDataSetPtr q = Db().OpenQuery(Fmt(kDocPersonenQuery, FSubjectID));
  for (; !q->Eof(); q->Next()) {
    // No FVerplaatst test is needed, since no same-file mover touches the documentp table. The
    // reader has already set FileName, which here is not placed under the subject's path.
    TDmsRow r = ReadDocumentPersoonRow(*q);
    LogDebug(Fmt(QStringLiteral("Trying %s"), r.FileName));
    // DeleteLocal is true, so Spread has no effect: the file is not offered to other rows, though
    // FileStillNeeded still keeps it for them.
    MoveFileToDms(r.ZaakID, r.RowID, r.FileName, r.Beschrijving, QStringLiteral("documentp"), r.Auteur, r.Titel,
                  r.Creatiedatum, r.DocType, r.ExternID, true, true);
  }
}

void TfrmEDocsScreen::MoveDocumentToDms() {
  LogDebug(QStringLiteral("TfrmEDocsScreen.MoveDocumentToDms"));
  TDataSetPtr q = Db().OpenQuery(Fmt(kDocumentQuery, FSubjectID));
  for (; !q->Eof(); q->Next()) {
    TDmsRow r = ReadDocumentRow(*q);
    if (FVerplaatst.contains(RowKey(QStringLiteral("document"), r.RowID))) continue;
    r.FileName = SubjectFile(r.Pad);
    // This block only explains in the log why the file is missing. The row still goes on to
    // MoveFileToDms, which returns without doing anything for a missing file.
    if (!QFile::exists(r.FileName)) {
      LogDebug(Fmt(QStringLiteral("File does not exist: %s"), r.FileName));
      QString pad, naam, extensie;
      SplitFileName(r.FileName, pad, naam, extensie);
      // A .qvmail file with the same base name marks an e-mail that has not been sent, so the
      // absence of the document itself is expected.
      if (QFile::exists(pad + naam + QStringLiteral(".qvmail")))
        LogDebug(Fmt(QStringLiteral("Unsent email. Don't send to %s."), FDmsName));
    }
    LogDebug(Fmt(QStringLiteral("Trying %s"), r.FileName));
    // DeleteLocal is true and no sweep follows, as the other document rows get their own turn in
    // this loop. If rows 5 and 6 share a file and neither has an id, it stays after 5 because 6
    // still needs it, and may go after 6.
    MoveFileToDms(r.ZaakID, r.RowID, r.FileName, r.Beschrijving, QStringLiteral("document"), r.Auteur, r.Titel,
                  r.Creatiedatum, r.DocType, r.ExternID, true, true);
  }
}

// --- same-file movers ----------------------------------------------------------------

void TfrmEDocsScreen::MoveDocumentFileToDms(const QString& FileName) {
  // Called from within MoveFileToDms for the rows that share a file just uploaded. The row that
  // started the sweep has its external id by now, so the query no longer returns it.
  TDataSetPtr q = Db().OpenQuery(Fmt(kDocumentZonderId, FSubjectID));
  for (; !q->Eof(); q->Next()) {
    // Compares the paths on disk, not the stored ones, so two rows match when SubjectFile leads
    // both to the same file.
    if (SubjectFile(FieldText(*q, QStringLiteral("PAD"))) != FileName) continue;
    TDmsRow r = ReadDocumentRow(*q);
    // Both flags are false: the inner call neither starts another sweep nor removes the file,
    // which the following movers still have to upload. Each row gets an external id of its own.
    MoveFileToDms(r.ZaakID, r.RowID, FileName, r.Beschrijving, QStringLiteral("document"), r.Auteur, r.Titel,
                  r.Creatiedatum, r.DocType, r.ExternID, false, false);
  }
}

void TfrmEDocsScreen::MoveVergunningFileToDms(const QString& FileName) {
  TDataSetPtr q = Db().OpenQuery(Fmt(kVergunningZonderId, FSubjectID));
  for (; !q->Eof(); q->Next()) {
    if (SubjectFile(FieldText(*q, QStringLiteral("PAD"))) != FileName) continue;
    TDmsRow r = ReadVergunningRow(*q);
    // FileName is passed instead of r.FileName, which ReadVergunningRow leaves empty.
    MoveFileToDms(r.ZaakID, r.RowID, FileName, r.Beschrijving, QStringLiteral("vergunning"), r.Auteur, r.Titel,
                  r.Creatiedatum, r.DocType, r.ExternID, false, false);
  }
}

void TfrmEDocsScreen::MoveOntheffingFileToDms(const QString& FileName) {
  TDataSetPtr q = Db().OpenQuery(Fmt(kOntheffingZonderId, FSubjectID));
  for (; !q->Eof(); q->Next()) {
    if (SubjectFile(FieldText(*q, QStringLiteral("PAD"))) != FileName) continue;
    TDmsRow r = ReadOntheffingRow(*q);
    // A failure in this inner call is caught there, so the outer sweep carries on with the next
    // row.
    MoveFileToDms(r.ZaakID, r.RowID, FileName, r.Beschrijving, QStringLiteral("ontheffing"), r.Auteur, r.Titel,
                  r.Creatiedatum, r.DocType, r.ExternID, false, false);
  }
}

void TfrmEDocsScreen::MoveAanhangselFileToDms(const QString& FileName) {
  TDataSetPtr q = Db().OpenQuery(Fmt(kAanhangselZonderId, FSubjectID));
  for (; !q->Eof(); q->Next()) {
    if (SubjectFile(FieldText(*q, QStringLiteral("PAD"))) != FileName) continue;
    TDmsRow r = ReadAanhangselRow(*q);
    // The last step of the sweep; only after it does the outer call consider letting the local
    // copy go.
    MoveFileToDms(r.ZaakID, r.RowID, FileName, r.Beschrijving, QStringLiteral("aanhangsel"), r.Auteur, r.Titel,
                  r.Creatiedatum, r.DocType, r.ExternID, false, false);
  }
}

// Looks for a row of this subject that uses the file and has no external id. It must run after the
// current row's id has been written, or that row itself would keep the file.
bool TfrmEDocsScreen::FileStillNeeded(const QString& FileName) {
  for (const QString& query : {kDocumentZonderId, kVergunningZonderId, kOntheffingZonderId, kAanhangselZonderId}) {
    TDataSetPtr q = Db().OpenQuery(Fmt(query, FSubjectID));
    for (; !q->Eof(); q->Next())
      if (SubjectFile(FieldText(*q, QStringLiteral("PAD"))) == FileName) return true;
  }
  // Person documents are checked apart because their PAD is compared as it stands, matching how
  // ReadDocumentPersoonRow forms the file name.
  TDataSetPtr q = Db().OpenQuery(Fmt(kDocPersonenZonderId, FSubjectID));
  for (; !q->Eof(); q->Next())
    if (FieldText(*q, QStringLiteral("PAD")) == FileName) return true;
  return false;
}

// --- one file --------------------------------------------------------------------------

void TfrmEDocsScreen::MoveFileToDms(int ZaakID, int RowID, const QString& FileName, const QString& Beschrijving,
                                    const QString& Tabel, const QString& Auteur, const QString& Titel,
                                    TDateTime Creatiedatum, TDocumentType DocType, QString& ExternID,
                                    bool DeleteLocal, bool Spread) {
  // Errors are logged and shown here and not passed on, so one failing file does not stop the rest
  // of its group.
  try {
    if (!QFile::exists(FileName)) {
      LogDebug(Fmt(QStringLiteral("file does not exist: %s"), FileName));
      return;
    }
    // Leaves without a message and without marking the row as moved, so the file is kept and the
    // row can be tried in a later run.
    if (!modDataParent->DocIsAccessible(FileName)) return;

    bool ok = false;
    // A known id means new content for the same document: the id stays as it is and the row's
    // externid is not written again.
    if (!ExternID.isEmpty()) {
      LogDebug(Fmt(QStringLiteral("update in %s: %s"), FDmsName, FileName));
      if (FUseEDocs) {
        FeDocsClient->UpdateDocument(FileName, ExternID);
        ok = true;
      } else {
        ok = FZsDmsClient->UpdateDocument(FileName, ExternID);
      }
    } else {
      LogDebug(Fmt(QStringLiteral("write to %s: %s"), FDmsName, FileName));
      QString zaaknummer;
      // Tests for the key and not for a filled value, because an empty number is cached as well.
      // With three files in a case that has no key, the message appears for the first and the
      // other two are skipped quietly.
      if (FZaakNummerCache.contains(ZaakID)) {
        zaaknummer = FZaakNummerCache.value(ZaakID);
      } else {
        if (FUseEDocs) {
          zaaknummer = GetOstvZaakID(ZaakID);
        } else {
          zaaknummer = modDataParent->GetExternZaakIDByZaakID(ZaakID);
          if (zaaknummer.isEmpty()) {
            const QString text = Fmt(QStringLiteral("De zaak betreffende \"%s\" heeft geen externe zaaksleutel. De "
                                                    "bijbehorende documenten worden niet ge\u00fcpload."),
                                     ProduktTypeBeschrijving(ProduktTypeVanZaak(ZaakID)));
            LogDebug(text);
            ShowInformation(text);
          }
        }
        // Reached only when the lookup did not raise, so after an error the next file of the case
        // tries again. Person documents share the entry under -1 and so one number per run.
        FZaakNummerCache.insert(ZaakID, zaaknummer);
      }
      // Keeps a file passed over for lack of a case key apart from a failed upload, so the log
      // does not report a failure for it.
      bool skipped = false;
      if (FUseEDocs) {
        // eDocs takes neither author, title nor creation date; those are passed to the ZS-DMS
        // alone. In both branches AddDocument delivers the new id in ExternID.
        ok = FeDocsClient->AddDocument(ExternID, zaaknummer, FileName, DocType, Beschrijving, rvVertrouwelijk);
      } else if (!zaaknummer.isEmpty()) {
        ok = FZsDmsClient->AddDocument(ExternID, zaaknummer, FileName, Beschrijving, Auteur, Titel, DocType,
                                       Creatiedatum);
      } else {
        skipped = true;
      }
      if (ok) {
        // The key column is the table name followed by "id": "document" with row 12 gives "where
        // documentid = 12", and "documentp" gives documentpid. A table passed as Tabel has to
        // follow that pattern.
        Db().ExecuteSQLStatement(Fmt(QStringLiteral("update %s set externid = '%s' where %sid = %d"), Tabel,
                                     SqlEscape(ExternID), Tabel, RowID));
        LogDebug(QStringLiteral("  done"));
      } else if (!skipped) {
        LogDebug(Fmt(QStringLiteral("  adding to %s failed"), FDmsName));
      }
    }
    // A row that was not uploaded leaves here, before it is marked, before its checksum is stored
    // and before its file can be removed.
    if (!ok) return;
    FVerplaatst.insert(RowKey(Tabel, RowID));

    bool doDelete = DeleteLocal;
    // Holds only for the outer calls of vergunning, aanhangsel and ontheffing. The sweep offers
    // the file to the other rows first, after which this call takes on its removal.
    if (Spread && !DeleteLocal) {
      MoveDocumentFileToDms(FileName);
      MoveVergunningFileToDms(FileName);
      MoveOntheffingFileToDms(FileName);
      MoveAanhangselFileToDms(FileName);
      doDelete = true;
    }
    // The checksum is taken while the local file is still there, so this has to come before the
    // removal. The whole name is compared, so documentp rows do not qualify.
    if (Tabel.compare(QLatin1String("document"), Qt::CaseInsensitive) == 0)
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("update %s set md5checksum = '%s' where %sid = %d"), Tabel,
                                   modDataParent->GetMD5(FileName), Tabel, RowID));
    // A file that another row still needs (not moved: no case key, a failed
    // upload) stays, or that row would keep neither file nor external id.
    // The only local copy goes once the external id is committed, so a
    // rollback never leaves a row pointing at nothing: asked inside a
    // screen's unit, the commit joins it and the copy waits for its commit.
    if (doDelete && !FileStillNeeded(FileName))
      BestandNaEenheid(TBestandEffect::Gehouden, FileName, TNaEenheid::MetDeCommit, {Tabel, RowID});
    // Follows the request to remove the file, so that the request is tied to this commit. Inner
    // calls of a sweep commit for themselves, which takes in the outer row's external id written
    // before them.
    Db().CommitRetaining();
  } catch (const std::exception& e) {
    const QString text = Fmt(QStringLiteral("Fout bij uploaden van document %s naar %s. Originele foutmelding: %s"),
                             FileName, FDmsName, ExceptionChainText(e));
    GlobalLog->AddLog(ltError, text);
    ShowError(text);
  }
}

QString TfrmEDocsScreen::GetOstvZaakID(int ZaakID) {
  LogDebug(Fmt(QStringLiteral("TfrmEDocsScreen.GetOstvZaakID(ZaakID: %d)"), ZaakID));
  QString result;
  // A negative id has no case to look up and goes straight on to a new number.
  if (ZaakID >= 0) result = modDataParent->GetExternZaakIDByZaakID(ZaakID);
  if (result.isEmpty()) {
    // Checked before anything is written, and only when a new number is needed: cases that already
    // have one work without this coupling.
    if (!ZakenmagazijnClient) throw Exception(QStringLiteral("Koppeling niet beschikbaar: Zakenmagazijn"));
    int jaar = 0, maand = 0, dag = 0;
    DecodeDate(Now(), jaar, maand, dag);
    // Only year and month go into the request; dag is filled because DecodeDate returns all three
    // parts.
    result = ZakenmagazijnClient->NieuwZaaknummer(QStringLiteral("ZAV"), jaar, maand);
    // Storing the number with the case lets the next lookup find it instead of requesting another
    // one.
    if (ZaakID >= 0)
      Db().ExecuteSQLStatement(Fmt(QStringLiteral("update zaak set externezaaksleutel='%s' where zaakid = %d"),
                                   SqlEscape(result), ZaakID));
    // Only a number just made is registered, before AddDocument uses it. This needs FeDocsClient,
    // so the method may be called only while FUseEDocs is set.
    FeDocsClient->RegistreerZaak(result);
    LogDebug(Fmt(QStringLiteral("ostvoorn zaak geregistreerd; %s"), result));
  }
  LogDebug(Fmt(QStringLiteral("TfrmEDocsScreen.GetOstvZaakID(ZaakID: %d): %s"), ZaakID, result));
  return result;
}
