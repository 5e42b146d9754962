#pragma once
// The person details window: the person's data ("Persoon"), children
// ("Kinderen"), bye-law fields ("APV"), documents ("Documenten", table
// DOCUMENTP) and, for users with the right, the subjects and cases the
// person was involved in ("Historie").
#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class QStackedWidget;
class QTabBar;
class QTreeWidget;
class TsfmAPVInfo;
class TsfmKindLijst;
class TsfmPersoonHistorie;
class TsfmPersoonInfo;

// The file or address to open for a person's document: the stored path,
// else the file of that name in the person's folder, else (with a document
// system on and an external id) the document fetched from the document
// store or the ZS-DMS system, or its ZS-DMS link. Raises "Het bestand ...
// niet gevonden" when there is nothing to open.
QString PersoonDocumentDoel(int GebiedID, int PersoonID, int SubjectID, int DocumentPID, const QString& Pad);
// Copies the file into the person's folder under a free name and registers
// it in DOCUMENTP; with "knip_externe_documenten" the source is deleted
// afterwards. A failed copy is shown, registers nothing and keeps the
// source: false. No commit.
bool VoegPersoonDocumentToe(int GebiedID, int PersoonID, const QString& Bestand, const QString& Beschrijving);

class TfrmShowPersoon : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmShowPersoon(QWidget* parent = nullptr);

  enum TPagina { pgPersoon, pgKinderen, pgAPV, pgDocumenten, pgHistorie, pgCount };
  enum { colNaam, colDatum, colPad, colID, colCount };

  int PersoonID() const { return FPersoonID; }
  void SetPersoonID(int Value) { FPersoonID = Value; }
  int SubjectID() const { return FSubjectID; }
  // Adding and removing documents need a subject; the area is the
  // subject's (1 without one).
  void SetSubjectID(int Value);
  int ProduktTypeNR() const { return FProduktTypeNR; }
  void SetProduktTypeNR(int Value) { FProduktTypeNR = Value; }
  bool IsInkijk() const { return FIsInkijk; }
  // View-only: no documents added.
  void SetIsInkijk(bool Value) { FIsInkijk = Value; }
  // The user's code that guards adding and removing documents; the buttons
  // show it as the caller read it, each press reads it again. Empty: the
  // view-only flag decides.
  void SetRechtCode(const QString& Value) { FRechtCode = Value; }
  int HuidigGebied() const { return FHuidigGebied; }
  bool IsRechtsPersoon() const { return FIsRechtsPersoon; }

  // Shows the window modally on "Persoon".
  int ShowModal();
  // Shows the window modally on the children, without the tabs "Persoon"
  // and "Kinderen".
  int ShowAlleenKinderen();

  // The page shown and whether its tab is offered.
  TPagina Pagina() const;
  void SetPagina(TPagina Pagina);
  bool TabZichtbaar(TPagina Pagina) const;

  // The documents list, in the current order.
  void VulDocumenten();
  void lstvDocumentenColumnClick(int Column);
  void lstvDocumentenDblClick();
  void cmdAddDocumentClick();
  void cmdRemoveDocumentClick();

  QTabBar* tbPaginas;
  QStackedWidget* pgcPersoon;
  TsfmPersoonInfo* sfmPersoonInfo1;
  QLabel* lblKinderenVan;
  TsfmKindLijst* sfmKindLijst1;
  TsfmAPVInfo* sfmAPVInfo1;
  QTreeWidget* lstvDocumenten;
  QPushButton* cmdAddDocument;
  QPushButton* cmdRemoveDocument;
  TsfmPersoonHistorie* sfmPersoonHistorie1;
  QPushButton* cmdSluiten;

 protected:
  void showEvent(QShowEvent* event) override;
  void done(int Result) override;

 private:
  // Raises WeigeringOnderdeel() unless the code, as stored now, gives full
  // rights.
  void ControleerRecht() const;
  void FormShow();
  void PaginaGewijzigd();
  void UpdateRemoveEnabled();

  int FPersoonID = -1;
  int FSubjectID = -1;
  int FProduktTypeNR = 1;
  bool FIsInkijk = false;
  QString FRechtCode;
  int FHuidigGebied = 1;
  bool FAlleenKinderen = false;
  bool FIsRechtsPersoon = false;
  QString FDocumentSortering;
};

// The program's one person details window; null until the program makes it.
extern TfrmShowPersoon* frmShowPersoon;
