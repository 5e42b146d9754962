#pragma once
// One dossier snapshot of a company, read-only: the company with its
// addresses, opening hours, documents, premises, terraces, permits, persons
// in charge, remarks, gaming machines, penalty orders and extra
// information, all from the snapshot tables. Made per use by the dossier
// frame that owns it, shown without modality and deleted when closed.
#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>

class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class TDossierListView;
class TsfmDocumentenLijst;

class TfrmBedrijfHistory : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmBedrijfHistory(QWidget* parent = nullptr);
  ~TfrmBedrijfHistory() override;

  int SubjectID() const { return FSubjectID; }
  void SetSubjectID(int Value) { FSubjectID = Value; }
  int GesBedrijfID() const { return FGesBedrijfID; }
  void SetGesBedrijfID(int Value) { FGesBedrijfID = Value; }
  int HuidigGebied() const { return FHuidigGebied; }
  void SetHuidigGebied(int Value) { FHuidigGebied = Value; }

  // Fills every page from the snapshot; the host sets the area first and
  // shows the window after.
  void UpdateUI();

  void FormShow();
  void cbxRolChange();
  void lbxChaptersClick();
  void PageControlChange();
  // Opens the terrace window on the chosen terrace of the snapshot.
  void lstvTerrassenDblClick();
  // Opens the chosen permit's document; raises when it is not found.
  void lstvVergunningenDblClick();

  // --- the pages' fillers, in the order UpdateUI runs them ------------------------------
  void UpdateUIBedrijf();
  void UpdateUIOpeningstijden();
  void UpdateUILokaliteiten();
  void UpdateUITerrassen();
  void UpdateUIVergunningen();
  void UpdateUIWerknemers();
  void UpdateUIAutomaten();
  void UpdateUILOD();
  void UpdateUIExtraInfo();
  void UpdateUIDocumenten();

  // The company panel.
  QLabel* lblHandelsnaam;
  QLabel* lblRechtspersoon;
  QLabel* lblContactpersoon;
  QLabel* lblKadaster;
  QLabel* lblFax;
  QLabel* lblEmail;
  QLabel* lblWebPagina;
  QLabel* lblKvkNummer;
  QLabel* lblKvkDatum;
  QLabel* lblRechtsvorm;
  QLabel* lblOndernemingsvorm;
  QLabel* lblOndernemingstype;
  // The external case number: its caption, value and explanation.
  QLabel* lblExternNummerCaption;
  QLabel* lblExternNummer;
  QLabel* lblExternUitleg;
  QWidget* pnlBedrijf;
  QTabWidget* pgcAdres;
  // Business address, postal address, post box: street, postcode, place.
  QLabel* lblAdres[3][3];

  QTabWidget* PageControl;
  QWidget* tabOpeningstijden;
  QWidget* tabDocumenten;
  QWidget* tabLokaliteiten;
  QWidget* tabTerrassen;
  QWidget* tabVergunningen;
  QWidget* tabLeidinggevenden;
  QWidget* tabBijzonderheden;
  QWidget* tabAutomaten;
  QWidget* tabLeges;
  QWidget* tabLOD;
  QWidget* tabExtraInfo;
  QTableWidget* sgrdOpeningstijden;
  QLabel* lblKoopzondag;
  TsfmDocumentenLijst* sfmDocumentenLijst1;
  QTableWidget* sgrdOppervlakte;
  TDossierListView* lstvTerrassen;
  TDossierListView* lstvVergunningen;
  QComboBox* cbxRol;
  QTableWidget* sgrdWerknemers;
  QPlainTextEdit* memBijzonderheden;
  TDossierListView* lstvAutomaat;
  TDossierListView* lstvLOD;
  QListWidget* lbxChapters;
  QListWidget* lbxParts;

 protected:
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FormResize();

  int FSubjectID = -1;
  int FGesBedrijfID = -1;
  int FHuidigGebied = 1;
  // Each extra-information part with the index of its chapter.
  QList<QPair<QString, int>> FExtraInfoList;
};
