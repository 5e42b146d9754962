#pragma once
// The letters that letter production could not finish: each left a
// production data file (".prn") in the area-1 target folder. The window
// lists them, produces a letter again from its file, or deletes the file.
#include <QDialog>
#include <QString>
#include <QStringList>

class QListWidget;
class QPushButton;
class QTimer;

class TfrmFailedDocs : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmFailedDocs(QWidget* parent = nullptr);

  // Fills the list from the ".prn" files of the setting "doelbestanden" of
  // area 1. A file too short to name its template is listed by its file
  // name.
  void VulDocumentenLijst();
  void UpdateKnoppen();
  void FormShow();
  // Asks, then deletes the selected entry's file and fills the list again.
  void cmdDeleteClick();
  // Produces the selected entry's letter again; the file stays.
  void cmdPrintClick();
  // Produces the letter of one file again. Raises "Gevonden bestand lijkt
  // niet goed te zijn, ..." for a file that lacks lines, the subject or the
  // template name; the run-wide signals and extra documents it sets are
  // cleared again whatever production does.
  void ProduceerOpnieuw(const QString& FileName);

  // The full path of each listed file, in list order.
  const QStringList& FileList() const { return FFileList; }
  // The text of the entry of a file's lines (for the list and its tests).
  static QString EntryText(const QString& FileName, const QStringList& Regels);

  QListWidget* lbxDocuments;
  QPushButton* cmdPrint;
  QPushButton* cmdDelete;
  QTimer* tmrClose;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  QStringList FFileList;
};

// The program's failed-documents window; set by the main block, which owns
// it.
extern TfrmFailedDocs* frmFailedDocs;

// The main window's "Opnieuw afdrukken..." opens frmFailedDocs.
void RegisterFailedDocs();
void UnregisterFailedDocs();
