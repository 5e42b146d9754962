#pragma once
// The settings screen's page "Beschrijving documenten": the letter templates
// of an area's template folder ("bronbestanden"), registered per area with a
// description, a subject line and a product type. The first showing
// registers the folder's new files and sorts them to a product type by
// their names, as part of the screen's unsaved work; the page lists a product type's templates, edits their
// description and subject, opens a template and deletes one with its file
// (the file goes after the screen's next commit).
#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QTreeWidget;

class TsfmBeschrijvingDocumentLijst : public QWidget {
  Q_OBJECT

 public:
  explicit TsfmBeschrijvingDocumentLijst(QWidget* parent = nullptr);

  // The first call fills the product box; the first call since the screen's
  // work was last undone registers and sorts the folder's templates, without
  // committing; every call refills the list.
  void Initialize();
  // Refills the list for the chosen product type, the area and the sort
  // column.
  void UpdateDocumentLijst();
  // The screen's work was rolled back: registers again at the next showing
  // and lists what is stored now.
  void AfterRollback();
  void Finalize();
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }
  bool Initialized() const { return FInitialized; }

  void lstvDocumentenColumnClick(int Column);
  void mnuOpenDocumentClick();
  void mnuDeleteDocumentClick();
  void txtBeschrijvingExit();
  void txtOnderwerpExit();

  QComboBox* cbxProduktType;
  QTreeWidget* lstvDocumenten;
  QLabel* lblDocument;
  QLineEdit* txtBeschrijving;
  QLineEdit* txtOnderwerp;
  QMenu* pMenu;
  QAction* mnuDeleteDocument;
  QAction* mnuOpenDocument;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString Folder() const;
  void RegistreerBestanden();
  void ShowSelection();
  // The template's file: NAAM, else a name of the same stem with ".rtf",
  // else ".docx", found ignoring case; empty when none exists. Path is the
  // first form tried when none exists.
  QString FindFile(const QString& Naam, QString& Path) const;
  void WriteColumn(const QString& Column, int Index, const QString& Text);

  bool FInitialized = false;
  bool FGeregistreerd = false;
  int FSortKolom = 0;
  int FLastItemIndex = -1;
  int FHuidigGebied = 1;
};
