#pragma once
// The picker "Open file": chooses one or more files from the disk to add to
// a dossier, previews the file under the cursor (a PDF, an image, or
// nothing), and asks for a document type, a description and the process the
// documents belong to. The caller copies and registers the chosen files.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariant>

class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QStackedWidget;
class TPdfPreview;
class QTreeView;

class TfrmOpenPreviewDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmOpenPreviewDialog(QWidget* parent = nullptr);
  ~TfrmOpenPreviewDialog() override;

  // The folder shown; writing it moves the folder tree and the file list.
  QString StartDirectory() const { return FStartDirectory; }
  void SetStartDirectory(const QString& Value);
  // The process lines offered, each with its object; fill before showing.
  void SetProceslijst(const QStringList& Items, const QVariantList& Objects);
  QStringList Proceslijst() const;
  // The chosen process line; -1 when none.
  int ProceslijstItemIndex() const;
  QVariant ProceslijstObject() const;
  // OK then requires a process line.
  void SetForceerProdukttype(bool Value) { FForceerProdukttype = Value; }
  QString CurrentFileName() const { return FCurrentFileName; }
  QString CurrentBeschrijving() const;
  void SetCurrentBeschrijving(const QString& Value);
  // The document type chosen.
  QString DocType() const;

  int FileNameCount() const;
  // The full path of the Index-th selected file (list order); empty when
  // there is none.
  QString FileName(int Index) const;
  // The typed description when fewer than two files are selected, else the
  // file's own name.
  QString Beschrijving(int Index) const;

  // Selects the files of the shown folder (for callers and tests), the
  // first one current, and refreshes the preview.
  void SelectFiles(const QStringList& Names);
  // Which preview page shows: 0 image, 1 PDF, 2 none.
  int PreviewPage() const;
  // The PDF viewer while a PDF is previewed; null otherwise.
  TPdfPreview* PdfViewer() const { return FPdf; }

  QComboBox* cbxDrives;
  QTreeView* tvFolders;
  QListWidget* lvFiles;
  QComboBox* cbxDocTypes;
  QComboBox* cbxProceslijst;
  QLineEdit* txtAltName;
  QStackedWidget* pgPreview;
  QLabel* imgPreview;
  QWidget* pnlPdf;
  QLabel* lblGeenVoorbeeld;
  QPushButton* btnOK;
  QPushButton* btnAnnuleren;

 protected:
  void showEvent(QShowEvent* event) override;
  void reject() override;

 private:
  void FolderChanged(const QString& Path);
  void RefreshPreview();
  // Lets go of the previewed file: clears the current entry, frees the PDF
  // viewer and its document, and shows the empty page.
  void ClosePreview();
  void ClosePreviewPdf();
  void OKClick();
  QStringList SelectedPaths() const;

  QFileSystemModel* FFolders;
  QString FStartDirectory;
  QString FShownFolder;
  QString FCurrentFileName;
  bool FForceerProdukttype = false;
  TPdfPreview* FPdf = nullptr;
  QString FImageFile;
};
