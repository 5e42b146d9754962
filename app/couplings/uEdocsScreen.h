#pragma once
// Moves every stored document file of one subject into the external
// document system, the ZS-DMS or the document store: permit, appendix and
// exemption files, the person documents of its persons and its dossier
// documents. Each file is uploaded (or, with an external id, added as a new
// version), its row gets the external id, the row is committed and then
// the local file is deleted, unless another row sharing that file still
// lacks an external id. The batch runs from a timer while the small modal
// window shows which group is being sent.
#include <QDialog>
#include <QHash>
#include <QSet>
#include <QString>
#include <memory>

#include "uCompat.h"
#include "uExternDocument.h"

class QLabel;
class QTimer;
class TZsDmsClient;
class TeDocsClient;

class TfrmEDocsScreen : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmEDocsScreen(QWidget* parent = nullptr);
  ~TfrmEDocsScreen() override;

  // Moves the subject's documents; returns when the batch has closed the
  // window. A failure is shown and logged, never raised.
  void MoveAllToDms(int SubjectID);
  // Fetches a document of the subject from its area's document store into
  // the per-user folder "zavedocs"; FileName is that file (the fetch's own
  // result is not checked).
  void GetFile(int SubjectId, const QString& ExternID, QString& FileName, const QString& OriginalName);

  // The batch of one MoveAllToDms: an error of InitDms goes on to the
  // caller (the program's error handler), after the window was closed.
  void tmrMoveToDmsTimer();

  QLabel* pnlMain;
  QTimer* tmrMoveToDms;

 private:
  void InitDms();
  void SluitDms();
  void SetCaption(const QString& Value);

  void MoveVergunningToDms();
  void MoveAanhangselToDms();
  void MoveOntheffingToDms();
  void MoveDocPersonenToDms();
  void MoveDocumentToDms();

  // Same-file movers: the subject's other rows of a group that hold the
  // file and have no external id yet.
  void MoveDocumentFileToDms(const QString& FileName);
  void MoveVergunningFileToDms(const QString& FileName);
  void MoveOntheffingFileToDms(const QString& FileName);
  void MoveAanhangselFileToDms(const QString& FileName);

  void MoveFileToDms(int ZaakID, int RowID, const QString& FileName, const QString& Beschrijving,
                     const QString& Tabel, const QString& Auteur, const QString& Titel, TDateTime Creatiedatum,
                     TDocumentType DocType, QString& ExternID, bool DeleteLocal, bool Spread);
  // True when a row of the subject that holds the file has no external id.
  bool FileStillNeeded(const QString& FileName);
  QString GetOstvZaakID(int ZaakID);
  // The file of a row: the subject's folder and the file-name part of PAD.
  QString SubjectFile(const QString& Pad) const;
  // Marks a row as moved in this batch, so the group loop, reading rows
  // fetched before a same-file mover moved them, never sends it twice.
  static QString RowKey(const QString& Tabel, int RowID);

  QString FBasePath;
  std::unique_ptr<TeDocsClient> FeDocsClient;
  QString FDmsName = QStringLiteral("DMS");
  int FSubjectID = -1;
  // The units open when the move was asked: its asker's, which it joins.
  quint64 FUnitsAsked = 0;
  bool FUseEDocs = false;
  bool FUseZsDms = false;
  QHash<int, QString> FZaakNummerCache;
  std::unique_ptr<TZsDmsClient> FZsDmsClient;
  QSet<QString> FVerplaatst;
};

// The program's upload window; set by the main block, which owns it.
extern TfrmEDocsScreen* frmEDocsScreen;
