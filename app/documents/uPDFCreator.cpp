/*
 * Turns a subject's .rtf, .doc and .docx documents into PDFs behind a modal progress dialog, in
 * steps driven by a timer. In folder mode all documents are copied to a temporary folder and each
 * tick looks for PDFs that have appeared there; in print mode each tick takes one document from a
 * queue and runs LibreOffice or a print tool on it. Both modes end in the same chain: move the PDF
 * to the subject's folder, check both files, update the rows, remove the original. FContinue and
 * the list or queue decide whether the timer starts again, and FNotitie accompanies a PDF from its
 * copy until its rows are settled.
 */
#include "uPDFCreator.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

#include "dmData.h"
#include "dmZAVIniFile.h"
#include "qvdblib.h"
#include "qvlibFiles.h"
#include "uChildProcess.h"
#include "uBestandNaEenheid.h"
#include "uCommitUitkomst.h"
#include "uLog.h"
#include "uNotify.h"
#include "uOfficeConverter.h"
#include "uSavepointGuard.h"
#include "uZavDatabase.h"
#include "uZavUtil.h"

TfrmPDFCreator* frmPDFCreator = nullptr;

namespace {

void LogDebug(const QString& text) { GlobalLog->AddLog(ltDebug, text); }

QString Setting(const QString& name, int gebied) { return TmodZavIniFile::InstellingByName(name, gebied); }

// Backslashes are turned first, because QFileInfo does not split on them outside Windows:
// "C:\docs\brief.rtf" gives "brief.rtf" everywhere.
QString FilePart(const QString& name) {
  QString native = name;
  native.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return QFileInfo(native).fileName();
}

// The name with its extension replaced (or added when it has none).
QString WithExtension(const QString& name, const QString& extension) {
  // A dot counts only after the last slash: "map.v2/brief" becomes "map.v2/brief.pdf" and not
  // "map.pdf".
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const qsizetype slash = std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
  return (dot > slash ? name.left(dot) : name) + extension;
}

// The result includes the dot, as in ".rtf", and is empty for a name without one; dots in folder
// names do not count, since only the file part is searched.
QString ExtensionOf(const QString& name) {
  const QString file = FilePart(name);
  const qsizetype dot = file.lastIndexOf(QLatin1Char('.'));
  return dot < 0 ? QString() : file.mid(dot);
}

QString NoBrackets(QString name) {
  name.replace(QLatin1Char('('), QLatin1Char('_')).replace(QLatin1Char(')'), QLatin1Char('_'));
  return name;
}

// Where the tool may leave the PDF of a document: its full name with ".pdf"
// added, or its extension changed to ".pdf", each also with its brackets
// written as "_".
QStringList OutputCandidates(const QString& tempPath, const QString& fileName) {
  // For "brief(1).docx" these are "brief(1).docx.pdf", "brief_1_.docx.pdf", "brief(1).pdf" and
  // "brief_1_.pdf". Only the name is rewritten, never the folder. The order matters, because
  // WaitForFile takes the first one that exists.
  return {tempPath + fileName + QStringLiteral(".pdf"), tempPath + NoBrackets(fileName + QStringLiteral(".pdf")),
          tempPath + WithExtension(fileName, QStringLiteral(".pdf")),
          tempPath + NoBrackets(WithExtension(fileName, QStringLiteral(".pdf")))};
}

bool AnyExists(const QStringList& files) {
  for (const QString& file : files)
    if (QFileInfo::exists(file)) return true;
  return false;
}

// "a, b en c".
QString JoinNames(const QStringList& names) {
  // No names give an empty text and a single name comes back as it is, so "en" appears only from
  // two names on.
  if (names.size() < 2) return names.join(QString());
  return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" en ") + names.last();
}

// A TDateTime counts in days, hence the 86400 to get seconds.
qint64 SecondsSince(TDateTime moment) { return qRound64((Now() - moment) * 86400.0); }

// Uses the area's LibreOffice for the calls made during its lifetime.
class TProgramScope {
 public:
  // The program is a static setting of TOfficeConverter, shared with its other users; the
  // destructor puts the former value back, also when a conversion raises.
  explicit TProgramScope(const QString& program) : FPrevious(TOfficeConverter::Program()) {
    TOfficeConverter::SetProgram(program);
  }
  ~TProgramScope() { TOfficeConverter::SetProgram(FPrevious); }

 private:
  QString FPrevious;
};

}  // namespace

// The flags leave out the close button, so the user is not offered a way to break off a run;
// closeEvent and reject refuse the other ways.
TfrmPDFCreator::TfrmPDFCreator(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint) {
  setWindowTitle(QStringLiteral("Creëer PDF"));
  setModal(true);
  resize(460, 80);
  pnlMain = new QLabel(QStringLiteral("Converteer RTF naar PDF"), this);
  pnlMain->setObjectName(QStringLiteral("pnlMain"));
  pnlMain->setAlignment(Qt::AlignCenter);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pnlMain);
  tmrConvertToPdf = new QTimer(this);
  tmrConvertToPdf->setSingleShot(false);
  connect(tmrConvertToPdf, &QTimer::timeout, this, &TfrmPDFCreator::tmrConvertToPdfTimer);
}

TfrmPDFCreator::~TfrmPDFCreator() = default;

// The dialog closes only itself, when the work is done or stopped.
void TfrmPDFCreator::closeEvent(QCloseEvent* event) {
  if (FRunning) event->ignore();
}

// Escape comes in here and not through closeEvent, so the refusal during a run is needed in both.
void TfrmPDFCreator::reject() {
  if (!FRunning) QDialog::reject();
}

// Start runs before exec, so an error in the settings or while collecting documents is reported
// without the dialog ever opening. After that exec holds the caller until Finish calls done.
// Errors inside a tick do not come back here: ProcessQueue and ProcessList catch them themselves.
void TfrmPDFCreator::ConvertRtfToPdf(int SubjectID, int ProdukttypeNr) {
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("TfrmPDFCreator.ConvertRtfToPdf(SubjectID: %d; ProdukttypeNr: %d)"),
                       {SubjectID, ProdukttypeNr});
  try {
    Start(SubjectID, ProdukttypeNr);
    FRunning = true;
    exec();
    FRunning = false;
  } catch (...) {
    FRunning = false;
    tmrConvertToPdf->stop();
    ShowError(Fmt("Er is iets foutgegaan bij de conversie. De oorspronkelijke foutmelding is: %s",
                  ExceptionMessage(std::current_exception())));
  }
}

void TfrmPDFCreator::Start(int SubjectID, int ProdukttypeNr) {
  // Taken before anything else, so that a tick can tell a unit opened during the run from one that
  // was already open when the conversion was asked for.
  FUnitsAsked = LastUnitNumber();
  ReadConversionSettings(SubjectID, ProdukttypeNr);
  FillListOrQueue();
  // Folder mode hands over all its work here and then only looks for results, at its own interval.
  // In print mode the ticks do the converting, so the 100 ms is merely the pause between two
  // documents.
  if (FAutoConversion) {
    SetCaption(Fmt("Nog te converteren: %d", int(FList.size())));
    CopyDocs();
    tmrConvertToPdf->setInterval(FolderTickMs);
  } else {
    tmrConvertToPdf->setInterval(100);
  }
  tmrConvertToPdf->start();
}

// Resets the state of a former run as well, because the same dialog object can be used for several
// subjects. It raises when the temporary folder is not set or not empty, before any document has
// been touched.
void TfrmPDFCreator::ReadConversionSettings(int SubjectID, int ProdukttypeNr) {
  FErrorOccurred = false;
  FSubjectID = SubjectID;
  FProdukttypeNr = ProdukttypeNr;
  const int gebied = modDataParent->GetGebiedID(SubjectID);
  FBasePath = modDataParent->GetSubjectPath(SubjectID);
  FTempPath = Setting(QStringLiteral("pdfcreatie_temp_directory"), gebied);
  FTempPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
  // Paths are made by plain joining, so the slash at the end is required: "D:\tmp" becomes
  // "D:/tmp/". An empty setting must raise, as file names would otherwise be looked up in the
  // current folder.
  if (!FTempPath.isEmpty() && !FTempPath.endsWith(QLatin1Char('/'))) FTempPath += QLatin1Char('/');
  if (FTempPath.isEmpty())
    throw Exception(QStringLiteral("De instelling pdfcreatie_temp_directory is leeg; vul de map voor de conversie in."));
  CheckTempDir();
  FPDFCreator = Setting(QStringLiteral("conversietool"), gebied);
  // The setting chooses the mode, ignoring case. For any other value FPDFCreator is overwritten
  // with the program's location, which may stay empty; IsLibreOffice takes empty to mean
  // LibreOffice.
  FAutoConversion = FPDFCreator.toLower() == QLatin1String("pdf-xchange");
  if (!FAutoConversion) FPDFCreator = Setting(QStringLiteral("locatie_pdfcreator"), gebied);
  // Starts the waiting clock of folder mode. The limit is in seconds and grows when the user
  // agrees to wait longer.
  FLastSuccess = Now();
  FMaxWachttijd = 30;
  FKeepOriginal = TmodZavIniFile::InstellingIsJa(QStringLiteral("pdfcreatie_bewaar_origineel"), gebied);
  FContinue = true;
  FSeenSizes.clear();
}

// The folder must start empty, because results are recognised by name alone: a leftover
// "brief.pdf" would be taken for the PDF of this run's "brief.rtf".
void TfrmPDFCreator::CheckTempDir() {
  QDir().mkpath(FTempPath);
  if (!IsFolderEmpty(FTempPath))
    throw Exception(Fmt("Map %s is niet leeg. Maak deze leeg en start de conversie opnieuw.", FTempPath) +
                    QStringLiteral("\r\nLet op! Als er PDF-bestanden in staan die nog niet naar het juiste dossier "
                                   "verplaatst zijn, doe dit dan alsnog handmatig."));
}

// Takes the subject's documents of this product type or of none, and fills one of the two lists
// depending on the mode. A missing file is reported and skipped, but a file in use raises and ends
// the run before anything is converted.
void TfrmPDFCreator::FillListOrQueue() {
  FList.clear();
  FDeleteList.clear();
  FQueue.clear();
  SetCaption(QStringLiteral("Te converteren bestanden verzamelen."));
  TDataSetPtr q = ZavDatabase->OpenQuery(
      Fmt("SELECT DOCUMENTID, PAD FROM DOCUMENT WHERE SUBJECTNR = %d AND (PRODUKTTYPENR = %d OR PRODUKTTYPENR IS NULL)",
          FSubjectID, FProdukttypeNr));
  for (; !q->Eof(); q->Next()) {
    const QString pad = FieldText(*q, QStringLiteral("PAD"));
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Doc: %s"), {pad});
    const QString extension = ExtensionOf(pad);
    // The bars make this a comparison of whole extensions: ".do" becomes "|.do|" and is not found,
    // though ".do" itself occurs in the list.
    if (extension.isEmpty() || !QStringLiteral("|.rtf|.doc|.docx|").contains(QLatin1Char('|') + extension + QLatin1Char('|'))) {
      LogDebug(QStringLiteral("Geen rtf, doc of docx."));
      continue;
    }
    // Only the name in PAD counts; the folder is always the subject's own, whatever path the row
    // holds.
    const QString file = FBasePath + FilePart(pad);
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Trying %s"), {file});
    if (!QFileInfo::exists(file)) {
      ShowError(Fmt("Bestand %s bestaat niet. Dit zal worden overgeslagen.", file));
      continue;
    }
    if (!modDataParent->DocIsAccessible(file))
      throw Exception(Fmt("Bestand %s is waarschijnlijk in gebruik. Sluit het af en probeer het nog een keer.", file));
    const TPair pair(FieldIntDef(*q, QStringLiteral("DOCUMENTID"), 0), FilePart(pad));
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Adding (id: %d; name: %s)"), {pair.first, pair.second});
    (FAutoConversion ? FList : FQueue).append(pair);
  }
}

// The originals stay where they are; the copies in the temporary folder are what DeleteDocs clears
// away afterwards.
void TfrmPDFCreator::CopyDocs() {
  SetCaption(QStringLiteral("Bestanden kopiëren."));
  for (const TPair& pair : FList) {
    if (CopyFileWithMessage(FBasePath + pair.second, FTempPath + pair.second))
      GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Gekopieerd: %s naar %s"),
                           {FBasePath + pair.second, FTempPath + pair.second});
  }
}

void TfrmPDFCreator::tmrConvertToPdfTimer() {
  LogDebug(QStringLiteral("TfrmPDFCreator.tmrConvertToPdfTimer(Sender: TObject)"));
  // Another screen's unit opened meanwhile: the conversion's commits would
  // carry its work, so it waits for the timer's next tick.
  if (UnitOpenSince(*ZavDatabase, FUnitsAsked)) return;
  if (FAutoConversion)
    ProcessList();
  else
    ProcessQueue();
}

// FRunning goes off before done, so that closeEvent and reject no longer hold the dialog open.
void TfrmPDFCreator::Finish() {
  tmrConvertToPdf->stop();
  FRunning = false;
  done(mrOk);
}

// --- Print mode ------------------------------------------------------------------------------

void TfrmPDFCreator::ProcessQueue() {
  // The timer stands still during the step, because SetCaption handles events and a message box
  // runs its own event loop; a tick in there would begin a second document halfway through the
  // first.
  tmrConvertToPdf->stop();
  try {
    // An exception ends the whole run and empties the queue. A step that merely returns false
    // drops only its own document, and the next tick goes on with the rest.
    if (FContinue && !FQueue.isEmpty()) DoNextInQueue();
  } catch (...) {
    FContinue = false;
    ShowError(Fmt("De conversie is mislukt. Probeer het nog een keer als het probleem opgelost is. De oorspronkelijke "
                  "foutmelding was: %s",
                  ExceptionMessage(std::current_exception())));
  }
  if (FContinue && !FQueue.isEmpty()) {
    tmrConvertToPdf->start();
  } else {
    FQueue.clear();
    Finish();
  }
}

// The document leaves the queue before the work starts, so a failing one is not tried again. A
// file that has vanished since the collecting raises and thereby stops the run.
void TfrmPDFCreator::DoNextInQueue() {
  const TPair pair = FQueue.takeFirst();
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Next: %s"), {pair.second});
  if (!QFileInfo::exists(FBasePath + pair.second)) {
    const QString text = Fmt("Bestand %s niet gevonden, hoewel het eerder wel bestond.", pair.second);
    GlobalLog->AddLog(ltError, text);
    throw Exception(text);
  }
  QString pdf = GetOutFile(pair.second);
  SetCaption(Fmt("Converteer %s naar %s", pair.second, pdf));
  if (!FContinue) return;
  QString produced;
  // The steps run from left to right and stop at the first that fails. MoveToBase may change pdf
  // to another free name, so the steps after it must use that value. The original goes last, once
  // the rows have been updated.
  if (ConvertToPdf(pair.second) && WaitForFile(pair.second, produced) && MoveToBase(produced, pdf) &&
      FinalConversionCheck(pair.second, pdf) && UpdateDatabase(pair.first, pair.second, pdf))
    DeleteOriginalIfSoDesired(pair.second, pdf);
}

// An empty setting counts as LibreOffice. Otherwise only the program's own name decides, not its
// folder: "D:\Office\soffice.exe" becomes "soffice" and matches, while "D:\LibreOffice\print.exe"
// becomes "print" and does not.
bool TfrmPDFCreator::IsLibreOffice(const QString& Program) {
  if (Program.trimmed().isEmpty()) return true;
  QString name = FilePart(Program.trimmed()).toLower();
  if (name.endsWith(QLatin1String(".exe"))) name.chop(4);
  return name == QLatin1String("soffice") || name == QLatin1String("soffice.bin") ||
         name.startsWith(QLatin1String("libreoffice"));
}

bool TfrmPDFCreator::ConvertToPdf(const QString& FileName) {
  return IsLibreOffice(FPDFCreator) ? ConvertWithLibreOffice(FileName) : PrintWithTool(FileName);
}

// True means only that the tool ended in time; its exit code is not read. Whether a PDF really
// came is settled by WaitForFile.
bool TfrmPDFCreator::PrintWithTool(const QString& FileName) {
  const QString document = FBasePath + FileName;
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Executing: %s"),
                       {Fmt("\"%s\" /PrintFile=\"%s%s\"", FPDFCreator, FBasePath, FileName)});
  TChildProcess process;
  process.setWorkingDirectory(FBasePath);
  process.setProgram(FPDFCreator);
  // The quotes stand only in the log line. Here the option and path go over as one argument, so
  // spaces in the path need no quoting.
  process.setArguments({QStringLiteral("/PrintFile=") + document});
  // The tool gets no input to wait for, and its output is dropped.
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
  process.start();
  bool result = false;
  if (!process.waitForStarted()) {
    ShowError(Fmt("De conversie van %s is om onbekende redenen waarschijnlijk niet uitgevoerd. ", FileName) +
              QStringLiteral("Het programma gaat verder met eventuele andere bestanden."));
  } else if (process.waitForFinished(PrintToolTimeoutMs)) {
    result = true;
  } else {
    // A tool that hangs is not left behind this run.
    process.kill();
    process.waitForFinished(5000);
    ShowError(Fmt("Na %d seconden is PDFCreator nog niet klaar met %s. ", PrintToolTimeoutMs / 1000, FileName) +
              QStringLiteral("De conversie is waarschijnlijk mislukt. ") +
              QStringLiteral("Het programma gaat verder met eventuele andere bestanden."));
  }
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("TfrmPDFCreator.ConvertToPdf(InputFile: %s): %s"),
                       {FileName, BooleanToTrueFalse(result)});
  return result;
}

// The first document of a run converts the queue along with it, so LibreOffice need not start for
// each one. With brief.rtf, brief.docx and nota.doc, the first call converts brief.rtf and
// nota.doc. On its turn nota.doc finds its PDF ready, while brief.docx gets a call of its own once
// the first brief.pdf has been moved away.
bool TfrmPDFCreator::ConvertWithLibreOffice(const QString& FileName) {
  // Converted already by an earlier call together with another document.
  bool result = AnyExists(OutputCandidates(FTempPath, FileName));
  if (!result) {
    // This document and every queued one whose base name no other document
    // of the call has: equal base names would write the same PDF.
    QStringList files = {FBasePath + FileName};
    // Compared in lower case, because "Brief.pdf" and "brief.pdf" are one file on file systems
    // that ignore case.
    QStringList bases = {QFileInfo(FileName).completeBaseName().toLower()};
    for (const TPair& pair : FQueue) {
      const QString base = QFileInfo(pair.second).completeBaseName().toLower();
      if (bases.contains(base)) continue;
      bases.append(base);
      files.append(FBasePath + pair.second);
    }
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Executing: %s"), {files.join(QStringLiteral(", "))});
    // Must live until Convert has returned. Available is asked inside this scope too, so it tests
    // the area's program and not the one set before.
    const TProgramScope program(FPDFCreator);
    if (!TOfficeConverter::Available())
      throw Exception(Fmt("LibreOffice (%s) is niet gevonden; installeer het of vul de instelling locatie_pdfcreator in.",
                          FPDFCreator.isEmpty() ? QStringLiteral("soffice") : FPDFCreator));
    try {
      TOfficeConverter::Convert(files, QStringLiteral("pdf"), FTempPath);
    } catch (const EOfficeError& e) {
      // Some outputs may be there; each document finds out on its turn.
      GlobalLog->AddLog(ltError, e.Message());
    }
    // The file itself decides, not the outcome of Convert: a call that raised may still have made
    // this document's PDF.
    result = AnyExists(OutputCandidates(FTempPath, FileName));
    if (!result)
      ShowError(Fmt("De conversie van %s is om onbekende redenen waarschijnlijk niet uitgevoerd. ", FileName) +
                QStringLiteral("Het programma gaat verder met eventuele andere bestanden."));
  }
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("TfrmPDFCreator.ConvertToPdf(InputFile: %s): %s"),
                       {FileName, BooleanToTrueFalse(result)});
  return result;
}

// Looks at most 100 times with 100 ms between, so about ten seconds, and blocks the thread
// meanwhile. A PDF that is there already costs no wait. Produced receives the full path in the
// temporary folder and stays empty on failure.
bool TfrmPDFCreator::WaitForFile(const QString& FileName, QString& Produced) {
  const QStringList candidates = OutputCandidates(FTempPath, FileName);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Expecting output: %s, %s, %s, or %s"),
                       {candidates[0], candidates[1], candidates[2], candidates[3]});
  int rounds = 0;
  Produced.clear();
  while (rounds < 100) {
    for (const QString& candidate : candidates)
      if (QFileInfo::exists(candidate)) {
        Produced = candidate;
        break;
      }
    if (!Produced.isEmpty()) break;
    QThread::msleep(100);
    ++rounds;
  }
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Waited %d ms."), {rounds * 100});
  if (Produced.isEmpty()) {
    const QString text =
        Fmt("Doelbestand bij bestand %s niet gevonden. Het programma gaat verder met eventuele andere bestanden.", FileName);
    GlobalLog->AddLog(ltError, text);
    ::ShowError(text);
    return false;
  }
  return true;
}

// Returns a bare name, because the callers put FBasePath in front again. It is only a proposal:
// nothing is reserved yet, and MoveToBase may end up with another name.
QString TfrmPDFCreator::GetOutFile(const QString& FileName) const {
  const QString unique = UniqueFileNameForExtensions(
      FBasePath + WithExtension(FileName, QStringLiteral(".pdf")),
      {QStringLiteral(".doc"), QStringLiteral(".docx"), QStringLiteral(".msg"), QStringLiteral(".pdf"),
       QStringLiteral(".rtf"), QStringLiteral(".txt")},
      true);
  return QFileInfo(unique).fileName();
}

bool TfrmPDFCreator::MoveToBase(const QString& Source, QString& Target) {
  // Under the free name or, when a file took it meanwhile, the next one:
  // no file in the folder is replaced. The converted file goes only once
  // its copy is whole; a failed copy (a full disk) keeps it where it is.
  // What an earlier store left undecided is decided first. The copy is
  // noted before its name exists: a copy whose rows never came goes at the
  // next store.
  RuimOnafgemaakteToevoegingenOp();
  QString message;
  QString written = ClaimMetNotitie(FNotitie, FBasePath + Target, QFileInfo(Source).size(), message);
  // The claimed file exists already when the copying starts, so a failed copy must take away both
  // that file and its note. Emptying written then sends this case through the same message as a
  // failed claim.
  if (!written.isEmpty() && !CopyFileIntoClaimed(Source, written, message)) {
    TryDeleteFile(written);
    FNotitie.Weg();
    written.clear();
  }
  if (written.isEmpty()) {
    ShowError(message);
    // Read only by CheckConversions, which then drops the document instead of trying the move
    // again at every tick.
    FMoveFailed = true;
    return false;
  }
  if (!QFile::remove(Source)) {
    // Not moved after all: the copy goes, the converted file stays.
    TryDeleteFile(written);
    FNotitie.Weg();
    ShowError(Fmt("Bestand %s kan niet verwijderd worden.", Source));
    FMoveFailed = true;
    return false;
  }
  // Hands back the name really used, which the later checks and the rows must have.
  Target = QFileInfo(written).fileName();
  return true;
}

// The last look before the rows change: the original must still be there and the PDF must have
// arrived under its final name.
bool TfrmPDFCreator::FinalConversionCheck(const QString& Source, const QString& Pdf) {
  // No rows come for the PDF when this fails: its note is left (unlocked)
  // for the next store to decide.
  if (!QFileInfo::exists(FBasePath + Source)) {
    FNotitie.Laat();
    ShowError(Fmt("RTF %s na conversie niet gevonden in %s.", Source, FBasePath));
    return false;
  }
  if (!QFileInfo::exists(FBasePath + Pdf)) {
    FNotitie.Laat();
    ShowError(Fmt("PDF %s na conversie niet gevonden in %s.", Pdf, FBasePath));
    return false;
  }
  return true;
}

// The handler for an unknown commit must stay ahead of the general one. The general handler
// deletes the PDF, and after a commit that did go through, the rows would then name a file that is
// gone.
bool TfrmPDFCreator::UpdateDatabase(int DocumentID, const QString& Source, const QString& Pdf) {
  try {
    ZavDatabase->CommitRetaining();
    // The PDF's rows are written in the transaction from here on.
    FNotitie.Eenheid();
    CommitAsOneUnit(*ZavDatabase, [&] {
      UpdateDocumentRow(DocumentID, Pdf);
      const int zaak = ZavDatabase->GetInteger(Fmt("select zaaknr from document where documentid = %d", DocumentID), -1);
      // These tables hold a file name of their own and must change in the same unit as the
      // document row, or they would keep naming an original that is about to be deleted. They move
      // to the PDF also when the original is kept. Without a positive zaaknr only the document row
      // changes.
      if (zaak > 0) {
        UpdatePadInTable(QStringLiteral("aanhangsel"), zaak, Source, Pdf);
        UpdateBibob(zaak, Source, Pdf);
        UpdatePadInTable(QStringLiteral("ontheffing"), zaak, Source, Pdf);
        UpdatePadInTable(QStringLiteral("vergunning"), zaak, Source, Pdf);
      }
    });
  } catch (const ECommitUitkomstOnbekend&) {
    // Perhaps committed: the PDF and its note stay until the database says.
    FNotitie.Laat();
    ShowError(Fmt("Updaten database is mislukt. De oorspronkelijke foutmelding was: %s",
                  ExceptionMessage(std::current_exception())));
    return false;
  } catch (...) {
    // No row names the PDF: the copy this run made goes.
    if (FNotitie.Geschreven()) TryDeleteFile(FBasePath + Pdf);
    FNotitie.Weg();
    ShowError(Fmt("Updaten database is mislukt. De oorspronkelijke foutmelding was: %s",
                  ExceptionMessage(std::current_exception())));
    return false;
  }
  // Asked inside a screen's unit, the commit joined it: the note goes with
  // that unit's commit, and a cancel of the unit takes the PDF along.
  const QString notitie = FNotitie.Pad();
  FNotitie.Vergeet();
  BestandNaEenheid(TBestandEffect::Notitie, notitie, TNaEenheid::NaEigenCommit);
  return true;
}

// When originals are kept, the old row stays and a copy of it under a new id names the PDF.
// Otherwise the row itself moves to the PDF, and its checksum is cleared because it belonged to
// the old file.
void TfrmPDFCreator::UpdateDocumentRow(int DocumentID, const QString& Pdf) {
  if (FKeepOriginal) {
    const int id = ZavDatabase->GetAnyID(QStringLiteral("gen_documentid"));
    ZavDatabase->ExecuteSQLStatement(
        Fmt("insert into document (documentid, pad, stapnr, procesnr, beschrijving, documentnummer, naam, datum, "
            "subjectnr, produkttypenr, zaaknr) select %d, '%s', stapnr, procesnr, beschrijving, documentnummer, naam, "
            "datum, subjectnr, produkttypenr, zaaknr from document where documentid = %d",
            id, SqlEscape(Pdf), DocumentID));
  } else {
    ZavDatabase->ExecuteSQLStatement(
        Fmt("update document set pad='%s', md5checksum=NULL where documentid=%d", SqlEscape(Pdf), DocumentID));
  }
}

// The table's name also yields its key column. For "vergunning", zaaknr 12 and type 3 the query is
// "select vergunningid, pad from vergunning where zaaknr = 12 and produkttypenr = 3". More than
// one row raises, which makes UpdateDatabase fail for this document; no row at all is fine.
void TfrmPDFCreator::UpdatePadInTable(const QString& Table, int ZaakID, const QString& Source, const QString& Pdf) {
  const bool vergunning = Table == QLatin1String("vergunning");
  const QString filter = vergunning ? Fmt(" and produkttypenr = %d", FProdukttypeNr) : QString();
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt("select %sid, pad from %s where zaaknr = %d%s", Table, Table, ZaakID, filter));
  if (q->RecordCount() > 1)
    throw Exception(Fmt("Meerdere rijen gevonden in tabel %s voor zaak %d%s.", Table, ZaakID,
                        vergunning ? Fmt(" en produkttypenr %d", FProdukttypeNr) : QString()));
  if (q->Eof()) return;
  const QString pad = FieldText(*q, QStringLiteral("PAD"));
  // The key is read by position, because its column name differs per table; it must stay first in
  // the select.
  const int id = q->Fields(0).AsInteger();
  q.reset();
  // A row that names a different file is left alone, and folders in the stored path are ignored in
  // the comparison.
  if (!pad.isEmpty() && FilePart(pad) == Source)
    ZavDatabase->ExecuteSQLStatement(Fmt("update %s set pad='%s' where %sid=%d", Table, SqlEscape(Pdf), Table, id));
}

// Runs through the company's rows in date order and keeps the values of the last one, so only the
// row with the latest date is considered. It changes only when its document is the file just
// converted; earlier rows stay as they are.
void TfrmPDFCreator::UpdateBibob(int ZaakID, const QString& Source, const QString& Pdf) {
  const int bedrijf = modDataParent->GetBedrijfIDFromZaakID(ZaakID);
  TDataSetPtr q = ZavDatabase->OpenQuery(Fmt("SELECT * FROM BIBOB WHERE BEDRIJFNR = %d ORDER BY DATUM", bedrijf));
  int id = -1;
  QString document;
  for (; !q->Eof(); q->Next()) {
    id = FieldIntDef(*q, QStringLiteral("BIBOBID"), -1);
    document = FieldText(*q, QStringLiteral("DOCUMENT"));
  }
  q.reset();
  if (id != -1 && !document.isEmpty() && FilePart(document) == Source)
    ZavDatabase->ExecuteSQLStatement(Fmt("UPDATE BIBOB SET DOCUMENT='%s' WHERE BIBOBID=%d", SqlEscape(Pdf), id));
}

// Keeping the original counts as success, since CheckConversion passes this result on as "document
// finished".
bool TfrmPDFCreator::DeleteOriginalIfSoDesired(const QString& Source, const QString&) {
  if (FKeepOriginal) {
    LogDebug(QStringLiteral("Originelen moeten bewaard blijven."));
    return true;
  }
  // Inside a screen's unit the rows naming the PDF are not committed yet: the
  // original goes with that unit's commit, so its cancel leaves the rows
  // pointing at a file that is still there.
  if (!BestandNaEenheid(TBestandEffect::Weg, FBasePath + Source, TNaEenheid::NaEigenCommit)) {
    ShowError(Fmt("Wissen originele file (%s) niet gelukt.", Source));
    return false;
  }
  return true;
}

// --- Folder mode -------------------------------------------------------------------------------

void TfrmPDFCreator::ProcessList() {
  // Stopped for the same reason as in ProcessQueue: the work below handles events and can show
  // messages. It starts again only while documents remain and the user still wants to wait; in all
  // other cases, errors included, the copies on the delete list are cleared away and the dialog
  // closes.
  tmrConvertToPdf->stop();
  try {
    CheckConversions();
    // With an empty list there is nothing to wait for, so the user is not asked anything.
    if (!FList.isEmpty()) FContinue = ContinueWaiting();
  } catch (...) {
    FContinue = false;
    ShowError(Fmt("De conversie is mislukt. Probeer het nog een keer als het probleem opgelost is. De oorspronkelijke "
                  "foutmelding was: %s",
                  ExceptionMessage(std::current_exception())));
  }
  if (FContinue && !FList.isEmpty()) {
    tmrConvertToPdf->start();
    return;
  }
  DeleteDocs();
  FList.clear();
  FDeleteList.clear();
  Finish();
}

void TfrmPDFCreator::CheckConversions() {
  if (!FContinue) return;
  bool any = false;
  // Goes backwards because removeAt shifts the later entries. After removing entry 2 of four, the
  // old entry 3 stands at 2, but it has been handled already and the loop goes on with 1.
  for (qsizetype i = FList.size() - 1; i >= 0; --i) {
    FMoveFailed = false;
    if (!CheckConversion(FList[i])) {
      // A PDF that could not be moved (said once) stays in the temporary
      // folder and is not tried again at every tick; the document's copy
      // there goes.
      if (FMoveFailed) {
        FDeleteList.append(FList[i].second);
        FList.removeAt(i);
        SetCaption(Fmt("Nog te converteren: %d", int(FList.size())));
      }
      continue;
    }
    FDeleteList.append(FList[i].second);
    FList.removeAt(i);
    SetCaption(Fmt("Nog te converteren: %d", int(FList.size())));
    any = true;
  }
  // The waiting clock starts again only when a document was finished; one dropped because its PDF
  // could not be moved does not count.
  if (any) FLastSuccess = Now();
}

// The same chain as in DoNextInQueue, but it begins with a look in the folder instead of a
// conversion. False from that first step is the ordinary "not there yet" and gives no message.
bool TfrmPDFCreator::CheckConversion(const TPair& Pair) {
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("TfrmPDFCreator.CheckConversion(APair: (%d, %s))"),
                       {Pair.first, Pair.second});
  QString pdf = GetOutFile(Pair.second);
  GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Check conversie %s naar %s"), {Pair.second, pdf});
  QString produced;
  return ConvertedToPdf(Pair.second, produced) && MoveToBase(produced, pdf) && FinalConversionCheck(Pair.second, pdf) &&
         UpdateDatabase(Pair.first, Pair.second, pdf) && DeleteOriginalIfSoDesired(Pair.second, pdf);
}

// Expects only the two names in which the extension was replaced, unlike the four of print mode.
bool TfrmPDFCreator::ConvertedToPdf(const QString& FileName, QString& Produced) {
  Produced.clear();
  for (const QString& candidate : {FTempPath + WithExtension(FileName, QStringLiteral(".pdf")),
                                   FTempPath + NoBrackets(WithExtension(FileName, QStringLiteral(".pdf")))}) {
    GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Possible output: %s"), {candidate});
    if (!QFileInfo::exists(candidate)) continue;
    // A PDF the converter still writes grows between two ticks: taken only
    // once its size stayed the same.
    const qint64 size = QFileInfo(candidate).size();
    // Seen at 40000 bytes, then at 90000, then at 90000 again: the first two ticks return false
    // and the third takes the file. An empty file is never taken, however long it stays that size.
    const bool steady = FSeenSizes.contains(candidate) && FSeenSizes.value(candidate) == size && size > 0;
    FSeenSizes.insert(candidate, size);
    if (!steady) return false;
    Produced = candidate;
    return true;
  }
  return false;
}

// The limit counts from the last finished document. With the limit at 30 and the question coming
// after 31 seconds, a yes raises it to 61, so the next question is 30 seconds away. The higher
// limit stays for the rest of the run, also for DeleteDocs. A no reports the documents still
// waiting and ends the run.
bool TfrmPDFCreator::ContinueWaiting() {
  const qint64 elapsed = SecondsSince(FLastSuccess);
  if (elapsed < FMaxWachttijd) return true;
  if (MessageDlg(Fmt("Er is al meer dan %d seconden geen bestand meer geconverteerd. Wilt u nog langer wachten?",
                     int(FMaxWachttijd)),
                 mtConfirmation, MsgButtons({mbYes, mbNo})) == mrYes) {
    FMaxWachttijd = elapsed + 30;
    return true;
  }
  QStringList names;
  for (const TPair& pair : FList) names.append(pair.second);
  ShowError(Fmt("%d bestanden zijn na %d seconden nog niet geconverteerd. Het gaat om %s.", int(FList.size()),
                int(elapsed), JoinNames(names)));
  return false;
}

// Tries again every 100 ms and blocks the thread while it does. Each round that deletes something
// restarts the clock. That clock is the one of the conversions, so after a long fruitless wait a
// file that cannot be deleted may be given up in the first round.
void TfrmPDFCreator::DeleteDocs() {
  SetCaption(QStringLiteral("Tijdelijke bestanden wissen."));
  // Copies a converter may still hold; given up after the waiting limit.
  for (;;) {
    bool any = false;
    for (qsizetype i = FDeleteList.size() - 1; i >= 0; --i) {
      const QString file = FTempPath + FDeleteList[i];
      // A file that has gone by other means is struck off too, but without counting as progress.
      // One that cannot be removed yet stays on the list for the next round.
      if (QFileInfo::exists(file) && QFile::remove(file)) {
        GlobalLog->AddLogFmt(ltDebug, QStringLiteral("Deleted %s"), {FDeleteList[i]});
        FDeleteList.removeAt(i);
        any = true;
      } else if (!QFileInfo::exists(file)) {
        FDeleteList.removeAt(i);
      }
    }
    if (any) FLastSuccess = Now();
    if (FDeleteList.isEmpty()) return;
    const qint64 elapsed = SecondsSince(FLastSuccess);
    if (elapsed > FMaxWachttijd) {
      const QString text = Fmt("%d tijdelijke bestanden zijn na %d seconden nog niet gewist. Het gaat om %s in map %s. "
                               "Probeer deze handmatig te wissen.",
                               int(FDeleteList.size()), int(elapsed), JoinNames(FDeleteList), FTempPath);
      GlobalLog->AddLog(ltError, text);
      ShowWarning(text);
      return;
    }
    QThread::msleep(100);
  }
}

// While Start runs the dialog is not visible yet, so only the text is set and no events are
// handled.
void TfrmPDFCreator::SetCaption(const QString& Text) {
  pnlMain->setText(Text);
  // Repaint without handling input; the timer is stopped while a tick works.
  if (isVisible()) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Hides the global function of the same name within this class and adds the log line and the error
// flag. The leading colons in the last call are essential: without them it would call itself
// without end.
void TfrmPDFCreator::ShowError(const QString& Text) {
  FErrorOccurred = true;
  GlobalLog->AddLog(ltError, Text);
  ::ShowError(Text);
}
