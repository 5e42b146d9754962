#pragma once
// "Creëer PDF": converts the word-processing documents of one subject and
// product type to PDF, puts each PDF in the subject's folder and repoints
// the rows that referred to the source file.
//
// Two ways, by the area's "conversietool": "pdf-xchange" waits for a
// converter that watches the temporary folder (folder mode); anything else
// runs the program of "locatie_pdfcreator" for each document and waits for
// its PDF in the temporary folder (print mode). LibreOffice (the setting
// empty, or naming soffice or libreoffice) is run headless into the
// temporary folder; it takes seconds to start, so one call converts every
// queued document whose base name no other document of that call shares,
// and the later documents find their PDF waiting. Any other program is a
// print-to-PDF tool, started in the subject's folder with
// "/PrintFile=<document>" and given a minute per document.
#include <QDialog>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "uCompat.h"
#include "uOpslagNotitie.h"

class QLabel;
class QTimer;

class TfrmPDFCreator : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmPDFCreator(QWidget* parent = nullptr);
  ~TfrmPDFCreator() override;

  // Converts the subject's documents of the product type, modally; returns
  // when the dialog has closed. Failures are shown, never raised.
  void ConvertRtfToPdf(int SubjectID, int ProdukttypeNr);
  // Whether any error was shown during the last run.
  bool ErrorOccurred() const { return FErrorOccurred; }
  // The seconds without progress before folder mode asks to wait longer.
  qint64 MaxWachttijd() const { return FMaxWachttijd; }
  // For tests: milliseconds between the ticks of folder mode (1000).
  int FolderTickMs = 1000;
  // For tests: how long print mode waits for a print-to-PDF tool (60 s).
  int PrintToolTimeoutMs = 60000;
  // Whether print mode's program is LibreOffice: empty (soffice on the
  // PATH), or a program named soffice, soffice.bin or libreoffice (with or
  // without a version after it, or ".exe").
  static bool IsLibreOffice(const QString& Program);

  QLabel* pnlMain;
  QTimer* tmrConvertToPdf;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  using TPair = QPair<int, QString>;

  void Start(int SubjectID, int ProdukttypeNr);
  void ReadConversionSettings(int SubjectID, int ProdukttypeNr);
  void CheckTempDir();
  void FillListOrQueue();
  void CopyDocs();
  void tmrConvertToPdfTimer();
  void ProcessQueue();
  void DoNextInQueue();
  bool ConvertToPdf(const QString& FileName);
  bool ConvertWithLibreOffice(const QString& FileName);
  bool PrintWithTool(const QString& FileName);
  bool WaitForFile(const QString& FileName, QString& Produced);
  QString GetOutFile(const QString& FileName) const;
  // Copies the produced PDF into the base folder under Target or, when a
  // file took that name meanwhile, the next free one (Target then names it),
  // and then removes the produced file. False when the copy failed or the
  // produced file could not be removed (shown): the produced file is kept
  // and no copy is left. The copy is noted (FNotitie) until UpdateDatabase
  // has decided its rows.
  bool MoveToBase(const QString& Source, QString& Target);
  bool FinalConversionCheck(const QString& Source, const QString& Pdf);
  bool UpdateDatabase(int DocumentID, const QString& Source, const QString& Pdf);
  void UpdateDocumentRow(int DocumentID, const QString& Pdf);
  void UpdatePadInTable(const QString& Table, int ZaakID, const QString& Source, const QString& Pdf);
  void UpdateBibob(int ZaakID, const QString& Source, const QString& Pdf);
  bool DeleteOriginalIfSoDesired(const QString& Source, const QString& Pdf);
  void ProcessList();
  void CheckConversions();
  bool CheckConversion(const TPair& Pair);
  bool ConvertedToPdf(const QString& FileName, QString& Produced);
  bool ContinueWaiting();
  void DeleteDocs();
  void SetCaption(const QString& Text);
  void ShowError(const QString& Text);
  void Finish();

  int FSubjectID = 0;
  // The units open when the conversion was asked: its asker's, which it joins.
  quint64 FUnitsAsked = 0;
  int FProdukttypeNr = 0;
  QString FBasePath;
  QString FTempPath;
  QString FPDFCreator;
  bool FAutoConversion = false;
  QList<TPair> FQueue;
  QList<TPair> FList;
  QStringList FDeleteList;
  bool FContinue = false;
  bool FKeepOriginal = false;
  TDateTime FLastSuccess = 0;
  qint64 FMaxWachttijd = 30;
  bool FErrorOccurred = false;
  bool FMoveFailed = false;
  // The note of the PDF copied into the dossier whose rows are not yet
  // committed: a run stopped before, or a commit without an answer, leaves
  // it for the next store to decide.
  TToevoegNotitie FNotitie;
  // Folder mode: the size of each PDF at the previous tick; a PDF is taken
  // only when its size did not change since.
  QHash<QString, qint64> FSeenSizes;
  bool FRunning = false;
};

// The converter of the run; set by the main block, which owns it.
extern TfrmPDFCreator* frmPDFCreator;
